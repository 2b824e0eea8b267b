// Branch cost prices, daily statistics and end-of-day item changes, end to end.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

#include "platform/Clock.h"
#include "support/CrashAtCommit.h"
#include "support/ServerFixture.h"

namespace {

// This is the same raw SQLite helper as in the balance tests: a separate connection for adding
// refusing triggers to the HQ file.
void RawExec(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  char* err = nullptr;
  const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
  sqlite3_close(db);
  ASSERT_EQ(rc, SQLITE_OK) << (err ? err : "");
}

// Builds one STKMaster row and writes it to the branch or to HQ. The costs are made by appending
// digits to cost, so each origin is recognisable: cost "12" gives 12, 121 and 122, while cost "1"
// gives 1, 11 and 12. MinQty, MaxQty and the rebate are the same on both sides.
void AddItem(const qtest::ServerFixture& f, bool branch, const std::string& code, const std::string& link,
             const std::string& type, const std::string& status, const std::string& cost) {
  const std::map<std::string, std::string> row = {
      {"CO", "01"},          {"Branch", "001"},       {"StockCode", code},      {"LinkCode", link},
      {"StockType", type},   {"Status", status},      {"LastCostExcl", cost},   {"AvgCostIncl", cost + "1"},
      {"ListCostIncl", cost + "2"}, {"MinQty", "3"},  {"MaxQty", "30"},         {"RebateLastExcl", "0.25"}};
  if (branch)
    f.BranchInsert("STKMaster", row);
  else
    f.HqInsert("STKMaster", row);
}

// n daily-cost rows of branch 001 for a period.
std::string DailyCostRows(int n, int period) {
  // Builds rows I0001..In of one period, all with blank LinkCode. For i = 150, Description2 is
  // D150 and LastCost01 is 150.5; RebAvg31 is 0.125 on every row.
  return "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<" + std::to_string(n) +
         ") INSERT INTO STKDailyCosts (CO, Branch, StockCode, LinkCode, Period, Description2, LastCost01, "
         "RebAvg31) SELECT '01', '001', printf('I%04d', i), '', " + std::to_string(period) +
         ", 'D' || i, i + 0.5, 0.125 FROM n";
}

TEST(BranchCosts, CopiesCostsOfEveryItemButConsignmentAndDeletedAndReplacesDailyCosts) {
  qtest::ServerFixture f;
  // Each item is added to both sides, the branch with base cost 12 and HQ with 1. So a copied cost
  // reads 12 and an uncopied one reads 1.
  for (bool branch : {true, false}) {
    const std::string base = branch ? "12" : "1";
    AddItem(f, branch, "A", "LA", "S", "A", base);
    AddItem(f, branch, "C", "LC", "C", "A", base);
    AddItem(f, branch, "X", "LX", "S", "X", base);
  }
  AddItem(f, true, "NEW", "LN", "S", "A", "5");  // not held at HQ: nothing happens
  f.Branch(DailyCostRows(150, 100));
  f.Branch(DailyCostRows(2, 99));
  f.HqInsert("STKDailyCosts", {{"CO", "01"}, {"Branch", "001"}, {"StockCode", "GONE"}, {"Period", "100"}});
  f.HqInsert("STKDailyCosts", {{"CO", "01"}, {"Branch", "001"}, {"StockCode", "KEPT"}, {"Period", "99"}});
  const auto id = f.AddTrigger("STKCOS");
  f.RunCycle();

  EXPECT_EQ(f.Status(id), "9");
  EXPECT_EQ(f.Message(id), "Transaction Successfull");
  // Only A, of type S and status A, takes the branch's costs and the HQ stamps. C (type C) and X
  // (status X) keep HQ's 1, 11 and 12 and blank stamps. NEW, held only at the branch, does not
  // appear, so costs update HQ rows and add none.
  EXPECT_EQ(f.HqRows("SELECT StockCode, quote(LastCostExcl), quote(AvgCostIncl), quote(ListCostIncl), quote(MaxQty), "
                     "quote(RebateLastExcl), DTODate, DTOUser FROM STKMaster ORDER BY StockCode"),
            (qtest::Rows{{"A", "12.0", "121.0", "122.0", "30.0", "0.25", "2024/03/07", "HQSVR"},
                         {"C", "1.0", "11.0", "12.0", "30.0", "0.25", "", ""},
                         {"X", "1.0", "11.0", "12.0", "30.0", "0.25", "", ""}}));
  // Period 100 holds the branch's 150 rows. GONE, in that period, was deleted, while KEPT in
  // period 99 survives and the branch's period-99 rows are not copied.
  EXPECT_EQ(f.HqCount("STKDailyCosts", "Period = 100"), 150);
  EXPECT_EQ(f.HqRows("SELECT Description2, quote(LastCost01), quote(RebAvg31) FROM STKDailyCosts "
                     "WHERE StockCode = 'I0150'"),
            (qtest::Rows{{"D150", "150.5", "0.125"}}));
  EXPECT_EQ(f.HqCount("STKDailyCosts", "StockCode IN ('GONE', 'KEPT')"), 1);
  // Logging 100 of 150 means daily costs go in batches of 100.
  EXPECT_TRUE(f.ui.Logged("[SysSTKCostPrices] STKDailyCosts Processed : 100/150 Records "));
  qtest::ExpectRedeliveryChangesNothing(f, id, {"RecID"});
}

// The server killed after the items' costs commit, before the daily costs:
// the next delivery writes both as one clean run does, nothing doubled.
TEST(BranchCosts, KilledAfterAnyCommitTheNextDeliveryCompletesIt) {
  // The seed gives A and B distinct costs on each side and a stale GONE daily row. So a run cut
  // short at any commit leaves a visible difference from a whole run.
  qtest::ExpectCompleteAfterACrashAtEveryCommit([](qtest::ServerFixture& f) {
    for (bool branch : {true, false}) {
      AddItem(f, branch, "A", "LA", "S", "A", branch ? "12" : "1");
      AddItem(f, branch, "B", "LB", "S", "A", branch ? "14" : "2");
    }
    f.Branch(DailyCostRows(150, 100));
    f.HqInsert("STKDailyCosts", {{"CO", "01"}, {"Branch", "001"}, {"StockCode", "GONE"}, {"Period", "100"}});
    return qtest::CrashRun::OwnBranch(f, f.AddTrigger("STKCOS"));
  });
}

TEST(BranchCosts, OnTheFirstOfTheMonthThePreviousPeriodIsReplaced) {
  qtest::ServerFixture f;
  // On the first of the month the previous period, 99, is replaced from the branch's 3 rows, and
  // its 4 rows of period 100 are ignored.
  qplat::Clock::Instance().SetFixed("2024/03/01", "08:00:00");
  AddItem(f, true, "A", "LA", "S", "A", "2");
  f.Branch(DailyCostRows(3, 99));
  f.Branch(DailyCostRows(4, 100));
  const auto id = f.AddTrigger("STKCOS");
  f.RunCycle();
  EXPECT_EQ(f.Status(id), "9");
  EXPECT_EQ(f.HqRows("SELECT Period, COUNT(*) FROM STKDailyCosts GROUP BY Period"), (qtest::Rows{{"99", "3"}}));
}

TEST(BranchCosts, NoDailyRowsStillCopiesTheCostsAndFails) {
  qtest::ServerFixture f;
  AddItem(f, true, "A", "LA", "S", "A", "7");
  AddItem(f, false, "A", "LA", "S", "A", "1");
  f.HqInsert("STKDailyCosts", {{"CO", "01"}, {"Branch", "001"}, {"StockCode", "OLD"}, {"Period", "100"}});
  const auto id = f.AddTrigger("STKCOS");
  f.RunCycle();
  // The item costs are written before the daily costs are looked for. LastCostExcl becomes 7 even
  // though the run fails, and the old daily row stays. The message names company-branch and the
  // period.
  EXPECT_EQ(f.Status(id), "5");
  EXPECT_EQ(f.Message(id), "NO STKDailyCosts Records Found: 01-001 [100]");
  EXPECT_EQ(f.HqScalar("SELECT quote(LastCostExcl) FROM STKMaster"), "7.0");
  EXPECT_EQ(f.HqCount("STKDailyCosts"), 1);
}

TEST(BranchCosts, ExactlyOneFullDailyBatch) {
  qtest::ServerFixture f;
  AddItem(f, true, "A", "LA", "S", "A", "7");
  // 100 rows fill exactly one daily batch; the run still completes and logs 100/100.
  f.Branch(DailyCostRows(100, 100));
  const auto id = f.AddTrigger("STKCOS");
  f.RunCycle();
  EXPECT_EQ(f.Status(id), "9");
  EXPECT_EQ(f.HqCount("STKDailyCosts"), 100);
  EXPECT_TRUE(f.ui.Logged("[SysSTKCostPrices] STKDailyCosts Processed : 100/100 Records "));
}

void AddStats(const qtest::ServerFixture& f, bool branch, const std::string& code, const std::string& period,
              const std::string& day) {
  // GRVRebAmnt holds 9.75 rather than zero, so a copy that zeroes it shows.
  const std::map<std::string, std::string> row = {
      {"CO", "01"},       {"Branch", "001"},     {"StockCode", code},     {"LinkCode", "L" + code},
      {"Period", period}, {"DayNo", day},        {"SaleQty", "2.5"},      {"GRVRebAmnt", "9.75"},
      {"Units", "3"}};
  if (branch)
    f.BranchInsert("STKDailyStats", row);
  else
    f.HqInsert("STKDailyStats", row);
}

TEST(BranchDailyStats, ReplacesThePeriodWithoutTheReceiptRebate) {
  // A blank code means the current period (100); otherwise the code names it.
  for (const std::string code : {"", "   ", " 99 "}) {
    SCOPED_TRACE("[" + code + "]");
    // " 99 " is trimmed to period 99; the empty and all-space codes both mean period 100.
    const std::string period = code == " 99 " ? "99" : "100";
    qtest::ServerFixture f;
    AddStats(f, true, "A", period, "1");
    AddStats(f, true, "A", period, "2");
    AddStats(f, true, "B", "98", "1");
    AddStats(f, false, "GONE", period, "5");
    AddStats(f, false, "KEPT", "98", "1");
    const auto id = f.AddTrigger("STKDST", {{"StockCode", code}});
    f.RunCycle();
    EXPECT_EQ(f.Status(id), "9");
    EXPECT_EQ(f.Message(id), "Transaction Successfull");
    // The branch's A rows of the chosen period arrive with GRVRebAmnt 0.0, and B of period 98 is
    // not copied. GONE, in that period, is deleted, and KEPT of period 98 keeps its 9.75.
    EXPECT_EQ(f.HqRows("SELECT StockCode, LinkCode, Period, DayNo, quote(SaleQty), quote(GRVRebAmnt), Units "
                       "FROM STKDailyStats ORDER BY StockCode, DayNo"),
              (qtest::Rows{{"A", "LA", period, "1", "2.5", "0.0", "3"},
                           {"A", "LA", period, "2", "2.5", "0.0", "3"},
                           {"KEPT", "LKEPT", "98", "1", "2.5", "9.75", "3"}}));
    qtest::ExpectRedeliveryChangesNothing(f, id, {"RecID"});
  }
}

TEST(BranchDailyStats, RefusalsDeleteNothing) {
  struct Case {
    std::string code, message;
  };
  // "12x" is rejected as a period. "97" is valid and HQ holds a row of it, but the branch has
  // none, and that HQ row must not be deleted.
  for (const auto& c : {Case{"12x", "[SysSTKDailyStats - sdays_Process] Invalid Period : 12x"},
                        Case{"97", "NO STKDailyStats Records Found"}}) {
    SCOPED_TRACE(c.code);
    qtest::ServerFixture f;
    AddStats(f, true, "A", "100", "1");
    AddStats(f, false, "A", "100", "1");
    AddStats(f, false, "A", "97", "1");
    const auto id = f.AddTrigger("STKDST", {{"StockCode", c.code}});
    f.RunCycle();
    EXPECT_EQ(f.Status(id), "5");
    EXPECT_EQ(f.Message(id), c.message);
    EXPECT_EQ(f.HqCount("STKDailyStats"), 2);
  }
}

TEST(BranchDailyStats, AFailedDeleteStopsBeforeAnyInsert) {
  qtest::ServerFixture f;
  AddStats(f, true, "A", "100", "1");
  AddStats(f, false, "A", "100", "1");
  // SQLite table names are case-insensitive, so this trigger on STKDAILYSTATS guards
  // STKDailyStats.
  RawExec(f.hqPath, "CREATE TRIGGER KeepStats BEFORE DELETE ON STKDAILYSTATS "
                    "BEGIN SELECT RAISE(ABORT, 'delete refused'); END;");
  const auto id = f.AddTrigger("STKDST");
  f.RunCycle();
  EXPECT_EQ(f.Status(id), "5");
  EXPECT_NE(f.Message(id).find("delete refused"), std::string::npos) << f.Message(id);
  // HQ keeps its single row and gains none, so after the failed delete no insert was made.
  EXPECT_EQ(f.HqCount("STKDailyStats"), 1);
}

TEST(EndOfDay, ArchiveCopiesTheStatusAndEndsForced) {
  qtest::ServerFixture f;
  // The branch's A/LA has status X, and HQ holds A under LA and LB. Only the LA row takes status
  // X, and the run still ends with status 9 and the forced message.
  AddItem(f, true, "A", "LA", "S", "X", "1");
  AddItem(f, false, "A", "LA", "S", "A", "1");
  AddItem(f, false, "A", "LB", "S", "A", "1");
  const auto id = f.AddTrigger("EODMSX", {{"StockCode", "A"}, {"LinkCode", "LA"}});
  f.RunCycle();
  EXPECT_EQ(f.Status(id), "9");
  EXPECT_EQ(f.Message(id), "TxTp NOT Catered for in Service - Forced Status 9");
  EXPECT_EQ(f.HqRows("SELECT LinkCode, Status FROM STKMaster ORDER BY LinkCode"),
            (qtest::Rows{{"LA", "X"}, {"LB", "A"}}));
}

TEST(EndOfDay, ArchiveOfAnItemTheBranchNoLongerHasFails) {
  qtest::ServerFixture f;
  // Without the item at the branch there is no status to copy, so the archive fails.
  AddItem(f, false, "A", "LA", "S", "A", "1");
  const auto id = f.AddTrigger("EODMSX", {{"StockCode", "A"}, {"LinkCode", "LA"}});
  f.RunCycle();
  EXPECT_EQ(f.Status(id), "5");
  EXPECT_EQ(f.Message(id), "[eodstk_ArchiveItems] NO STKMaster Record Found");
}

TEST(EndOfDay, DeletesTheItemOfItsLinkCodeOrItsBalancesInEveryWarehouse) {
  struct Case {
    std::string txTp;
    qtest::Rows items, balances;
  };
  // Each case lists the STKMaster and STKBalance rows left after a delivery for A/LA. EODMSD
  // deletes only the A/LA item. EODMSB deletes A's balances in both warehouses and keeps the
  // items. EODMSZ and the lower-case EODMSd change nothing, though both still end with status 9.
  for (const auto& c :
       {Case{"EODMSD", {{"A", "LB"}, {"B", "LA"}}, {{"A", "W1"}, {"A", "W2"}, {"B", "W1"}}},
        Case{"EODMSB", {{"A", "LA"}, {"A", "LB"}, {"B", "LA"}}, {{"B", "W1"}}},
        Case{"EODMSZ", {{"A", "LA"}, {"A", "LB"}, {"B", "LA"}}, {{"A", "W1"}, {"A", "W2"}, {"B", "W1"}}},
        Case{"EODMSd", {{"A", "LA"}, {"A", "LB"}, {"B", "LA"}}, {{"A", "W1"}, {"A", "W2"}, {"B", "W1"}}}}) {
    SCOPED_TRACE(c.txTp);
    qtest::ServerFixture f;
    AddItem(f, false, "A", "LA", "S", "A", "1");
    AddItem(f, false, "A", "LB", "S", "A", "1");
    AddItem(f, false, "B", "LA", "S", "A", "1");
    for (const auto& [code, wh] : {std::pair<std::string, std::string>{"A", "W1"}, {"A", "W2"}, {"B", "W1"}})
      f.HqInsert("STKBalance", {{"CO", "01"}, {"Branch", "001"}, {"StockCode", code}, {"WH", wh}});
    const auto id = f.AddTrigger(c.txTp, {{"StockCode", "A"}, {"LinkCode", "LA"}});
    f.RunCycle();
    EXPECT_EQ(f.Status(id), "9");
    EXPECT_EQ(f.HqRows("SELECT StockCode, LinkCode FROM STKMaster ORDER BY StockCode, LinkCode"), c.items);
    EXPECT_EQ(f.HqRows("SELECT StockCode, WH FROM STKBalance ORDER BY StockCode, WH"), c.balances);
  }
}

TEST(EndOfDay, AFailedExecutionFails) {
  qtest::ServerFixture f;
  AddItem(f, false, "A", "LA", "S", "A", "1");
  // Every delete from HQ's STKMaster is refused, so EODMSD fails with SQLite's message and the
  // item stays.
  RawExec(f.hqPath, "CREATE TRIGGER KeepItems BEFORE DELETE ON STKMaster "
                    "BEGIN SELECT RAISE(ABORT, 'delete refused'); END;");
  const auto id = f.AddTrigger("EODMSD", {{"StockCode", "A"}, {"LinkCode", "LA"}});
  f.RunCycle();
  EXPECT_EQ(f.Status(id), "5");
  EXPECT_NE(f.Message(id).find("delete refused"), std::string::npos) << f.Message(id);
  EXPECT_EQ(f.HqCount("STKMaster"), 1);
}

}  // namespace
