#include "records/vtDebMaster.h"

#include "platform/Clock.h"

namespace qrec {

QREC_DEFINE_COLUMNS(TDebMaster, QREC_TDEBMASTER_COLUMNS)

void TDebMaster::Prepare() {
  ResetColumns();
  BEESInd = "N";
}

std::string TDebMaster::GenerateSQL() {
  Begin();
  Checks checks(Order::LastFailure);
  checks.Blank(CO, "1", "Company Code is Blank");
  checks.Blank(Branch, "2", "Branch Code is Blank");
  checks.Blank(Account, "3", "Debtor Account Code is Blank");
  checks.Blank(Name, "4", "Debtors Name is Blank");
  // The change stamp is filled whether or not a test failed; the create
  // stamp is the branch's and is written as given.
  const qplat::DateTime now = qplat::Clock::Instance().Now();
  if (qplat::Trim(DTODate).empty()) DTODate = now.DateText();
  if (qplat::Trim(DTOTime).empty()) DTOTime = now.TimeText();
  if (qplat::Trim(DTOUser).empty()) DTOUser = "SYSTEM";
  if (qplat::Trim(DTOMacID).empty()) DTOMacID = "SYSTEM";
  if (checks.Failed()) return Fail(checks);
  return Succeed(InsertSQL("DEBMaster"));
}

}  // namespace qrec
