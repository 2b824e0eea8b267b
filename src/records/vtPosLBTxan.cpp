/*
 * Checks one laybye ledger row and, when its checks pass, gives a bare-named INSERT into POSLBTXAN
 * with every listed column.
 */
#include "records/vtPosLBTxan.h"

namespace qrec {

QREC_DEFINE_COLUMNS(TPosLBTxan, QREC_TPOSLBTXAN_COLUMNS)

void TPosLBTxan::Prepare() { ResetColumns(); }

std::string TPosLBTxan::GenerateSQL() {
  Begin();
  // All seven checks run before the result is taken; code "7" is never given, and an accounting
  // period of 0 counts as blank.
  Checks checks(Order::LastFailure);
  checks.Blank(CO, "1", "Company Code is Blank");
  checks.Blank(Branch, "2", "Branch Code is Blank");
  checks.Blank(LBCustNo, "3", "Laybye Customer Account is Blank");
  checks.Blank(LBNo, "4", "Laybye Number is Blank");
  checks.Blank(TxTp, "5", "Transaction Type is Blank");
  checks.Blank(TxanDate, "6", "Transaction Date is Blank");
  checks.Test(AP == 0, "8", "Accounting Period is Blank");
  if (checks.Failed()) return Fail(checks);
  return Succeed(InsertSQL("POSLBTXAN", Names::Bare));
}

}  // namespace qrec
