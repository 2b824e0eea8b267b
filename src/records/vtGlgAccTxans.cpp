/*
 * Validates a ledger line under eight message codes. When none fails, it returns the line's insert
 * into [GLGAccTxans]; on a failure it returns Fail's result built from the checks instead.
 */
#include "records/vtGlgAccTxans.h"

namespace qrec {

QREC_DEFINE_COLUMNS(TGlgAccTxans, QREC_TGLGACCTXANS_COLUMNS)

void TGlgAccTxans::Prepare() { ResetColumns(); }

std::string TGlgAccTxans::GenerateSQL() {
  Begin();
  ClearStatement();
  Checks checks(Order::LastFailure);
  checks.Blank(CO, "1", "Company Code is Blank");
  // GLAccNo and AP are integers, so zero stands for blank.
  checks.Test(GLAccNo == 0, "2", "GL Account Number is Blank");
  checks.Test(AP == 0, "3", "Accounting Period is Blank");
  checks.Blank(TxTp, "4", "Transaction Type is Blank");
  checks.Blank(TranDate, "5", "Transaction Date is Blank");
  // Debit and Credit are not looked at: the leg's amount is what counts.
  checks.Zero(Amount, "6", "Amount is Blank");
  checks.Blank(DrCr, "7", "Debit/Credit Indicator is Blank");
  // All four timestamp tests share code 8. Under LastFailure, a blank DTODate together with a
  // blank DTOMacID reports only the MacID message.
  checks.Blank(DTODate, "8", "TimeStamp : Date is Blank");
  checks.Blank(DTOTime, "8", "TimeStamp : Time is Blank");
  checks.Blank(DTOUser, "8", "TimeStamp : User Code is Blank");
  checks.Blank(DTOMacID, "8", "TimeStamp : MacID is Blank");
  if (checks.Failed()) return Fail(checks);
  return Succeed(InsertSQL("[GLGAccTxans]"));
}

}  // namespace qrec
