/*
 * Builds one SvrTrig INSERT, or a batch of them. Prepare puts the mode fields back to
 * single-branch defaults, and a caller switches to all-branches mode by setting AllBranches to
 * anything other than "N". In that mode the company's trading branches are read from HQ in branch
 * order. A copy of the record is then pointed at each branch, leaving out SkipBranches and
 * ExcludeBranch.
 */
#include "records/vtSvrTrig.h"

#include "db/DbError.h"
#include "platform/Clock.h"
#include "records/TradingBranches.h"

namespace qrec {

QREC_DEFINE_COLUMNS(TSvrTrig, QREC_TSVRTRIG_COLUMNS)

using qplat::Trim;

void TSvrTrig::Prepare() {
  ResetColumns();
  AllBranches = "N";
  ExcludeBranch.clear();
  SkipBranches.clear();
  Priority = 9;
}

std::string TSvrTrig::GenerateSQL() {
  Begin();
  ClearStatement();
  Checks checks(Order::LastFailure);
  checks.Blank(CO, "1", "[vtSvrTrig]-Company Code is Blank");
  checks.Blank(Branch, "2", "[vtSvrTrig]-Branch Code is Blank");
  checks.Blank(TxTp, "3", "[vtSvrTrig]-Transaction Type is Blank");
  // Whatever the checks gave.
  if (AllBranches == "N") ExcludeBranch.clear();
  const qplat::DateTime now = qplat::Clock::Instance().Now();
  // Blank create stamps take the clock's date and time and fixed user and MAC values. This happens
  // before the failure check, so a refused record keeps them.
  if (Trim(CreateDate).empty()) CreateDate = now.DateText();
  if (Trim(CreateTime).empty()) CreateTime = now.TimeText();
  if (Trim(CreateUser).empty()) CreateUser = "raVADaDor";
  if (Trim(CreateMacID).empty()) CreateMacID = "00-00-00-00";
  if (checks.Failed()) return Fail(checks);

  if (AllBranches == "N") return Succeed(SkipBranches.count(Branch) ? "" : InsertSQL("SvrTrig"));

  qdb::ResultSet branches;
  try {
    branches = zDatabase->Query(TradingBranchesQuery(CO) + " ORDER BY [Branch]");
  } catch (const qdb::DbError& e) {
    return Fail("9", std::string("SQL Error on Table: SYSBranch:-") + "\r" + e.what());
  }
  // Each INSERT names its target branch; the record's own Branch only has to be set.
  TSvrTrig target = *this;
  std::string out;
  for (; !branches.Eof(); branches.Next()) {
    target.Branch = branches.FieldByName("Branch").AsString();
    // A branch in SkipBranches is skipped even when it is not ExcludeBranch.
    if (SkipBranches.count(target.Branch)) continue;
    if (Trim(ExcludeBranch).empty() || target.Branch != ExcludeBranch) out += target.InsertSQL("SvrTrig") + " ;";
  }
  return Succeed(std::move(out));
}

}  // namespace qrec
