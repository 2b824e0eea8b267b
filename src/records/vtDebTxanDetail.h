#pragma once
// One allocation between two debtor documents (a receipt and the sale it
// settles), written as the allocation and its mirror so that the link is
// found from either document.
#include <string>

#include "records/RecordClass.h"

namespace qrec {

// Columns in statement order: name as written, property, kind, cut, value written.
// clang-format off
#define QREC_TDEBTXANDETAIL_COLUMNS(C)                   \
  C("CO",            CO,            Text,    0,    AsIs) \
  C("Branch",        Branch,        Text,    0,    AsIs) \
  C("Account",       Account,       Text,    0,    AsIs) \
  C("SourceBranch",  SourceBranch,  Text,    0,    AsIs) \
  C("TranDate",      TranDate,      Text,    0,    AsIs) \
  C("SourceTxTp",    SourceTxTp,    Text,    0,    AsIs) \
  C("SourceDocNo",   SourceDocNo,   Text,    0,    AsIs) \
  C("TxTp",          TxTp,          Text,    0,    AsIs) \
  C("DocNo",         DocNo,         Text,    0,    AsIs) \
  C("Reference",     Reference,     Text,    0,    AsIs) \
  C("Details",       Details,       Text,    0,    AsIs) \
  C("Amount",        Amount,        Float,   0,    AsIs) \
  C("VATAmount",     VATAmount,     Float,   0,    AsIs) \
  C("Discount",      Discount,      Float,   0,    AsIs) \
  C("DiscVATAmount", DiscVATAmount, Float,   0,    AsIs) \
  C("DrCr",          DrCr,          Text,    0,    AsIs) \
  C("Status",        Status,        Text,    0,    AsIs) \
  C("GLTrace",       GLTrace,       Integer, 0,    AsIs) \
  C("DocDate",       DocDate,       Text,    0,    AsIs) \
  C("DTODate",       DTODate,       Text,    0,    AsIs) \
  C("DTOTime",       DTOTime,       Text,    0,    AsIs) \
  C("DTOUser",       DTOUser,       Text,    0,    AsIs) \
  C("DTOMacID",      DTOMacID,      Text,    0,    AsIs)
// clang-format on

class TDebTxanDetail : public Record<TDebTxanDetail> {
 public:
  QREC_PROPERTIES(TDebTxanDetail, QREC_TDEBTXANDETAIL_COLUMNS)

  void Prepare();
  // Every test runs and the last failure is reported; blank DTO stamps are
  // filled either way. ReturnSQL holds both INSERTs, each ended by ";".
  [[nodiscard]] std::string GenerateSQL();
};

}  // namespace qrec
