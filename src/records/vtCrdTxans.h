#pragma once
// One row of the creditors ledger: an invoice, credit note, payment, claim or
// rebate of one supplier account, with its tax, ageing, terms, ledger trace
// and rebate and claim details.
#include <string>

#include "db/DbConnection.h"
#include "records/RecordClass.h"

namespace qrec {

// Columns in statement order: name as written, property, kind, cut, value written.
// FreeStockGRV marks goods received free of charge: tested, never written.
// clang-format off
#define QREC_TCRDTXANS_COLUMNS(C)                              \
  C("CO",            CO,            Text,    0,    AsIs)       \
  C("Branch",        Branch,        Text,    0,    AsIs)       \
  C("Account",       Account,       Text,    0,    AsIs)       \
  C("SubAccount",    SubAccount,    Text,    0,    AsIs)       \
  C("SourceBranch",  SourceBranch,  Text,    0,    AsIs)       \
  C("TxNo",          TxNo,          Integer, 0,    AsIs)       \
  C("TranDate",      TranDate,      Text,    0,    AsIs)       \
  C("TxTp",          TxTp,          Text,    0,    AsIs)       \
  C("DocNo",         DocNo,         Text,    0,    AsIs)       \
  C("BaseDocType",   BaseDocType,   Text,    0,    AsIs)       \
  C("BaseDocNo",     BaseDocNo,     Text,    0,    AsIs)       \
  C("BaseDocDate",   BaseDocDate,   Text,    0,    AsIs)       \
  C("AP",            AP,            Integer, 0,    AsIs)       \
  C("GRVNo",         GRVNo,         Integer, 0,    AsIs)       \
  C("GrvDate",       GRVDate,       Text,    0,    AsIs)       \
  C("Reference",     Reference,     Text,    0,    AsIs)       \
  C("Details",       Details,       Text,    0,    AsIs)       \
  C("Amount",        Amount,        Float,   0,    AsIs)       \
  C("DrCr",          DrCr,          Text,    0,    AsIs)       \
  C("VATAmount",     VATAmount,     Float,   0,    AsIs)       \
  C("VATCode",       VATCode,       Text,    0,    AsIs)       \
  C("VATRate",       VATRate,       Float,   0,    AsIs)       \
  C("Discount",      Discount,      Float,   0,    AsIs)       \
  C("DiscVATRate",   DiscVATRate,   Float,   0,    AsIs)       \
  C("DiscVATAmount", DiscVATAmount, Float,   0,    AsIs)       \
  C("TermCode",      TermCode,      Text,    0,    AsIs)       \
  C("PaymentDue",    PaymentDue,    Text,    0,    AsIs)       \
  C("PaymentMethod", PaymentMethod, Text,    0,    AsIs)       \
  C("PaymentRef",    PaymentRef,    Text,    0,    AsIs)       \
  C("PaymentBank",   PaymentBank,   Text,    0,    AsIs)       \
  C("DCurr",         DCurr,         Float,   0,    AsIs)       \
  C("D030",          D030,          Float,   0,    AsIs)       \
  C("D060",          D060,          Float,   0,    AsIs)       \
  C("D090",          D090,          Float,   0,    AsIs)       \
  C("D120",          D120,          Float,   0,    AsIs)       \
  C("D150",          D150,          Float,   0,    AsIs)       \
  C("D180",          D180,          Float,   0,    AsIs)       \
  C("DOver",         DOver,         Float,   0,    AsIs)       \
  C("Balance",       Balance,       Float,   0,    AsIs)       \
  C("PaidAmount",    PaidAmount,    Float,   0,    AsIs)       \
  C("PaymentStatus", PaymentStatus, Text,    0,    AsIs)       \
  C("PreviousPost",  PreviousPost,  Text,    0,    AsIs)       \
  C("GLTrace",       GLTrace,       Integer, 0,    AsIs)       \
  C("TargetDocType", TargetDocType, Text,    0,    AsIs)       \
  C("TargetDocNo",   TargetDocNo,   Text,    0,    AsIs)       \
  C("DTODate",       DTODate,       Text,    0,    AsIs)       \
  C("DTOTime",       DTOTime,       Text,    0,    AsIs)       \
  C("DTOUser",       DTOUser,       Text,    0,    AsIs)       \
  C("DTOMacID",      DTOMacID,      Text,    0,    AsIs)       \
  C("Notepad",       NotePad,       Text,    0,    AsIs)       \
  C("RebateCode",    RebateCode,    Text,    0,    AsIs)       \
  C("RebatePerc",    RebatePerc,    Float,   0,    AsIs)       \
  C("ClaimCode",     ClaimCode,     Text,    0,    AsIs)       \
  C("OtherIncome",   OtherIncome,   Text,    0,    AsIs)       \
  C("OrigPayDate",   OrigPayDate,   Text,    0,    AsIs)       \
  C("ReconNo",       ReconNo,       Integer, 0,    AsIs)       \
  C("RebateNo",      RebateNo,      Integer, 0,    AsIs)       \
  C("TallyClaim",    TallyClaim,    Text,    0,    AsIs)       \
  C("PostingDate",   PostingDate,   Text,    0,    AsIs)       \
  C("FreeStockGRV",  FreeStockGRV,  Text,    0,    NotWritten)
// clang-format on

class TCrdTxans : public Record<TCrdTxans> {
 public:
  // Takes the HQ connection like the other creditor records; it reads nothing.
  explicit TCrdTxans(qdb::DbConnection& xDatabase) : zDatabase(&xDatabase) {}

  QREC_PROPERTIES(TCrdTxans, QREC_TCRDTXANS_COLUMNS)

  void Prepare();
  // Every test runs and the last failure is reported. Either way it fills
  // OrigPayDate and PostingDate from PaymentDue when blank, a blank VATCode
  // ("S", or "Z" without tax) and always derives VATRate from the amounts.
  [[nodiscard]] std::string GenerateSQL();

 private:
  [[maybe_unused]] qdb::DbConnection* zDatabase;
};

}  // namespace qrec
