#include "records/vtCrdTxans.h"

#include "platform/Formats.h"

namespace qrec {

QREC_DEFINE_COLUMNS(TCrdTxans, QREC_TCRDTXANS_COLUMNS)

void TCrdTxans::Prepare() {
  ResetColumns();
  PreviousPost = OtherIncome = TallyClaim = FreeStockGRV = "N";
}

std::string TCrdTxans::GenerateSQL() {
  Begin();
  Checks checks(Order::LastFailure);
  checks.Blank(CO, "1", "Company Code is Blank");
  checks.Blank(Branch, "2", "Branch Code is Blank");
  checks.Blank(Account, "3", "Account Code is Blank");
  checks.Blank(TranDate, "4", "Transaction Date is Blank");
  checks.Blank(TxTp, "5", "Transaction Type is Blank");
  checks.Blank(DrCr, "7", "Debit/Credit Indicator is Blank");
  // Goods received free of charge carry no amount.
  checks.Test(Amount == 0 && FreeStockGRV == "N", "8", "Amount is Zero");
  checks.Blank(DocNo, "6", "Document Number is Blank");
  checks.Blank(DTODate, "96", "TimeStamp Date is Blank");
  checks.Blank(DTOTime, "97", "TimeStamp Time is Blank");
  checks.Blank(DTOUser, "98", "TimeStamp User Code Blank");
  checks.Blank(DTOMacID, "99", "TimeStamp MacID is Blank");

  if (qplat::Trim(OrigPayDate).empty()) OrigPayDate = PaymentDue;
  if (qplat::Trim(PostingDate).empty()) PostingDate = PaymentDue;
  if (qplat::Trim(VATCode).empty()) VATCode = VATAmount == 0 ? "Z" : "S";
  // The rate is always derived from the amounts (Amount includes the tax).
  // A document that is all tax has no exclusive amount to take a rate of: 0.
  VATRate = 0;
  if (VATAmount > 0 && Amount != VATAmount)
    VATRate = qplat::RoundHalfEven(2, VATAmount / (Amount - VATAmount) * 100);

  if (checks.Failed()) return Fail(checks);
  return Succeed(InsertSQL("CRDTXANS"));
}

}  // namespace qrec
