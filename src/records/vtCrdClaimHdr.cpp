/*
 * Prepare resets the claim header's columns and defaults UnAlloc to "N". GenerateSQL tests the
 * required fields and returns either the failure or the INSERT into CRDClaimHdr.
 */
#include "records/vtCrdClaimHdr.h"

namespace qrec {

QREC_DEFINE_COLUMNS(TCrdClaimHdr, QREC_TCRDCLAIMHDR_COLUMNS)

void TCrdClaimHdr::Prepare() {
  ResetColumns();
  // Set after ResetColumns so that the reset cannot overwrite the default.
  UnAlloc = "N";
}

std::string TCrdClaimHdr::GenerateSQL() {
  Begin();
  // With LastFailure every test runs. A header missing both CO and DTOMacID fails with code "99",
  // not "1".
  Checks checks(Order::LastFailure);
  checks.Blank(CO, "1", "Company Code is Blank");
  checks.Blank(Branch, "2", "Branch Code is Blank");
  checks.Blank(Account, "3", "Account Code is Blank");
  checks.Test(ClaimNo == 0, "4", "Claim Number is Blank");
  checks.Blank(ClaimDate, "5", "Claim Date is Blank");
  // Both totals report the same text.
  checks.Zero(TotalExcl, "8", "Exclusive Amount is Zero");
  checks.Zero(TotalIncl, "8", "Exclusive Amount is Zero");
  checks.Blank(DTODate, "96", "TimeStamp Date is Blank");
  checks.Blank(DTOTime, "97", "TimeStamp Time is Blank");
  checks.Blank(DTOUser, "98", "TimeStamp User Code Blank");
  checks.Blank(DTOMacID, "99", "TimeStamp MacID is Blank");
  if (checks.Failed()) return Fail(checks);
  return Succeed(InsertSQL("CRDClaimHdr"));
}

}  // namespace qrec
