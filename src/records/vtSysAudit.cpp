/*
 * Checks the key columns of an audit row and returns its INSERT into SYSAUDIT, filling blank
 * stamps from the clock and with fixed user and MAC values first.
 */
#include "records/vtSysAudit.h"

#include "platform/Clock.h"

namespace qrec {

QREC_DEFINE_COLUMNS(TSysAudit, QREC_TSYSAUDIT_COLUMNS)

void TSysAudit::Prepare() { ResetColumns(); }

std::string TSysAudit::GenerateSQL() {
  Begin();
  // All three tests run; when every key is blank, the reported code is 3.
  Checks checks(Order::LastFailure);
  checks.Blank(CO, "1", "Company Code is Blank");
  checks.Blank(Branch, "2", "Branch Code is Blank");
  checks.Blank(MODCode, "3", "Module Code is Blank");
  // Blank stamps are filled whether or not a test failed.
  const qplat::DateTime now = qplat::Clock::Instance().Now();
  if (qplat::Trim(DTODate).empty()) DTODate = now.DateText();
  if (qplat::Trim(DTOTime).empty()) DTOTime = now.TimeText();
  if (qplat::Trim(DTOUser).empty()) DTOUser = "raVADaDor";
  if (qplat::Trim(DTOMACID).empty()) DTOMACID = "00-00-00-00";
  if (checks.Failed()) return Fail(checks);
  return Succeed(InsertSQL("SYSAUDIT"));
}

}  // namespace qrec
