#include "records/vtDebBalance.h"

#include "db/DbError.h"
#include "platform/Clock.h"

namespace qrec {

QREC_DEFINE_COLUMNS(TDebBalance, QREC_TDEBBALANCE_COLUMNS)

namespace {
constexpr std::string_view kPrefix = "[vtDebBalance]-";
}  // namespace

void TDebBalance::Prepare() {
  ResetColumns();
  zRecID = 0;
}

std::string TDebBalance::GenerateSQL() {
  Begin();
  const std::string prefix(kPrefix);
  Checks checks(Order::LastFailure);
  checks.Blank(CO, "1", prefix + "Company Code is Blank");
  checks.Blank(Branch, "2", prefix + "Branch Code is Blank");
  checks.Blank(Account, "3", prefix + "Debtors Account Number is Blank");
  checks.Test(AP == 0, "4", prefix + "Accounting Period is Blank");
  const qplat::DateTime now = qplat::Clock::Instance().Now();
  if (qplat::Trim(DebtorType).empty()) DebtorType = "D";
  if (qplat::Trim(DTODate).empty()) DTODate = now.DateText();
  if (qplat::Trim(DTOTime).empty()) DTOTime = now.TimeText();
  if (qplat::Trim(DTOUser).empty()) DTOUser = "SYSTEM";
  if (qplat::Trim(DTOMacID).empty()) DTOMacID = "0000000000";
  if (checks.Failed()) return Fail(checks);

  // The row as stored now: a statement built earlier into a batch that has
  // not run yet is not seen (callers run that batch first).
  zRecID = 0;
  try {
    const qdb::ResultSet rs =
        zDatabase->Query(std::string("SELECT [RecID] FROM DEBBalance WITH (NOLOCK) ") + " WHERE [CO] = " +
                         Value("CO") + " AND [Branch] = " + Value("Branch") + " AND [Account] = " +
                         Value("Account") + " AND [AP] = " + Value("AP"));
    if (!rs.Eof()) zRecID = rs.FieldByName("RecID").AsInteger();
  } catch (const qdb::DbError& e) {
    return Fail("99", prefix + "SQL Error Reading DEBBalance - " + e.what());
  }

  std::string sql;
  if (zRecID != 0) {
    // The figures are added to the stored ones, those without a change left
    // out; the stamps replace the stored ones, the user and machine id
    // written whole here, cut in the INSERT.
    const std::string added = Assignments({{"DCURR = DCURR + ", "DCurr", Omit::WhenZero},
                                           {"D030 = D030 + ", "D030", Omit::WhenZero},
                                           {"D060 = D060 + ", "D060", Omit::WhenZero},
                                           {"D090 = D090 + ", "D090", Omit::WhenZero},
                                           {"D120 = D120 + ", "D120", Omit::WhenZero},
                                           {"D150 = D150 + ", "D150", Omit::WhenZero},
                                           {"D180 = D180 + ", "D180", Omit::WhenZero},
                                           {"DOVER = DOVER + ", "DOver", Omit::WhenZero},
                                           {"PDC = PDC + ", "PDC", Omit::WhenZero}});
    const std::string stamped = Assignments({{"DTODATE = ", "DTODate"}, {"DTOTIME = ", "DTOTime"}});
    sql = "UPDATE DEBBalance SET " + added + (added.empty() ? "" : ",") + stamped + ",DTOUSER = " +
          qplat::Q(DTOUser) + ",DTOMACID = " + qplat::Q(DTOMacID) + " WHERE RECID = " + qplat::QI(zRecID);
  } else {
    sql = InsertSQL("DEBBalance");
  }
  return Succeed(sql + "\r\n");
}

}  // namespace qrec
