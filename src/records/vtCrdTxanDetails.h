#pragma once
// One allocation of a creditor document (a payment, claim or credit note) to
// the document it settles. One row: the creditors ledger keeps no mirror.
#include <string>

#include "records/RecordClass.h"

namespace qrec {

// Columns in statement order: name as written, property, kind, cut, value written.
// clang-format off
#define QREC_TCRDTXANDETAILS_COLUMNS(C)                        \
  C("CO",            CO,            Text,    0,    AsIs)       \
  C("Branch",        Branch,        Text,    0,    AsIs)       \
  C("Account",       Account,       Text,    0,    AsIs)       \
  C("SubAccount",    SubAccount,    Text,    0,    AsIs)       \
  C("SourceBranch",  SourceBranch,  Text,    0,    AsIs)       \
  C("SourceTxTp",    SourceTxTp,    Text,    0,    AsIs)       \
  C("SourceDocNo",   SourceDocNo,   Text,    0,    AsIs)       \
  C("SourceTxNo",    SourceTxNo,    Integer, 0,    AsIs)       \
  C("TranDate",      TranDate,      Text,    0,    AsIs)       \
  C("Txno",          TxNo,          Integer, 0,    AsIs)       \
  C("TxTp",          TxTp,          Text,    0,    AsIs)       \
  C("DocNo",         DocNo,         Text,    0,    AsIs)       \
  C("Reference",     Reference,     Text,    0,    AsIs)       \
  C("Details",       Details,       Text,    0,    AsIs)       \
  C("Amount",        Amount,        Float,   0,    AsIs)       \
  C("VATAmount",     VATAmount,     Float,   0,    AsIs)       \
  C("Discount",      Discount,      Float,   0,    AsIs)       \
  C("DiscVATAmount", DiscVATAmount, Float,   0,    AsIs)       \
  C("DrCr",          DrCr,          Text,    0,    AsIs)       \
  C("PayType",       PayType,       Text,    0,    AsIs)       \
  C("Status",        Status,        Text,    0,    AsIs)       \
  C("Gltrace",       GLTrace,       Integer, 0,    AsIs)       \
  C("DTODate",       DTODate,       Text,    0,    AsIs)       \
  C("DTOTime",       DTOTime,       Text,    0,    AsIs)       \
  C("DTOUser",       DTOUser,       Text,    0,    AsIs)       \
  C("DTOMacID",      DTOMacID,      Text,    0,    AsIs)       \
  C("SuppDocNo",     SuppDocNo,     Text,    0,    AsIs)       \
  C("DocDate",       DocDate,       Text,    0,    AsIs)       \
  C("PostDetails",   PostDetails,   Text,    0,    NotWritten)
// clang-format on

class TCrdTxanDetails : public Record<TCrdTxanDetails> {
 public:
  QREC_PROPERTIES(TCrdTxanDetails, QREC_TCRDTXANDETAILS_COLUMNS)

  void Prepare();
  // Every test runs and the last failure is reported; a blank stamp date and
  // time are filled, a blank stamp user or machine id fails.
  [[nodiscard]] std::string GenerateSQL();
};

}  // namespace qrec
