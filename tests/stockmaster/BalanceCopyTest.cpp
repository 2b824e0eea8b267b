// The branch balance copies end to end: the replacement of a branch's
// balances and of its balance history, and the dated refresh of balances.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

#include "platform/Clock.h"
#include "support/ServerFixture.h"

namespace {

// Runs raw SQL on a database file through its own SQLite connection, so a test can add triggers to
// the HQ file that the fixture does not manage. The connection is closed before the result is
// checked, so a failing statement does not leave it open. A failed ASSERT here returns only from
// this helper; the test goes on, marked failed.
void RawExec(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  char* err = nullptr;
  const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
  sqlite3_close(db);
  ASSERT_EQ(rc, SQLITE_OK) << (err ? err : "");
}

// n branch balance rows of branch 001, items I0001.. in warehouse wh.
std::string BalanceRows(int n, const std::string& table, const std::string& wh, const std::string& extraCols = "",
                        const std::string& extraValues = "") {
  // A recursive CTE yields i = 1..n, one row each. For i = 7 that is StockCode I0007, LinkCode L7,
  // Onhand 7.5 and LastGRVNo 7, with the same Onhand31, Damaged and branch stamps on every row.
  // extraCols and extraValues are spliced in as they are, so each must bring its own leading
  // comma, as ", AP" and ", 99".
  return "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<" + std::to_string(n) +
         ") INSERT INTO " + table +
         " (CO, Branch, StockCode, LinkCode, WH, Onhand, LastGRVNo, Onhand31, Damaged, DTODate, DTOTime, DTOUser, "
         "DTOMacID" + extraCols + ") SELECT '01', '001', printf('I%04d', i), 'L' || i, '" + wh +
         "', i + 0.5, i, 2.25, 1.5, '2024/02/10', '10:00:00', 'CLERK', 'TILL1'" + extraValues + " FROM n";
}

// HQ starts with an extra row of branch 001 (GONE) and one of branch 002. Afterwards branch 001
// holds exactly 450 rows, so GONE went, and the single 002 row shows that other branches are left
// alone.
TEST(BranchBalances, ReplacesEveryRowInBatchesWithHqStampsAndNoLinkCode) {
  qtest::ServerFixture f;
  f.Branch(BalanceRows(450, "STKBalance", "W1"));
  f.HqInsert("STKBalance", {{"CO", "01"}, {"Branch", "001"}, {"StockCode", "GONE"}, {"WH", "W1"}});
  f.HqInsert("STKBalance", {{"CO", "01"}, {"Branch", "002"}, {"StockCode", "I0001"}, {"WH", "W1"}});
  const auto id = f.AddTrigger("STKBAL");
  f.RunCycle();

  EXPECT_EQ(f.Status(id), "9");
  EXPECT_EQ(f.Message(id), "Transaction Successfull");
  EXPECT_EQ(f.HqCount("STKBalance", "Branch = '001'"), 450);
  EXPECT_EQ(f.HqCount("STKBalance", "Branch = '002'"), 1);
  // The branch's I0007 arrives with its quantities (7 + 0.5 = 7.5 on hand, receipt 7), but
  // LinkCode is blank and the branch's CLERK/TILL1 stamps are replaced by the HQ's. quote() shows
  // REAL values in their stored form, so text cannot pass for a number.
  EXPECT_EQ(f.HqRows("SELECT LinkCode, quote(Onhand), LastGRVNo, quote(Onhand31), quote(Damaged), DTODate, DTOTime, "
                     "DTOUser, DTOMacID FROM STKBalance WHERE Branch = '001' AND StockCode = 'I0007'"),
            (qtest::Rows{{"", "7.5", "7", "2.25", "1.5", "2024/03/07", "09:05:03", "HQSVR", "1A2B3C4D"}}));
  // Progress at 200 and 400 of 450 means rows go in batches of 200, with the last 50 in a third
  // batch.
  EXPECT_TRUE(f.ui.Logged("[SysSTKBalance] Processed : 200/450 Records "));
  EXPECT_TRUE(f.ui.Logged("[SysSTKBalance] Processed : 400/450 Records "));
  EXPECT_TRUE(f.ui.Logged("[SysSTKBalance] Writing Records to Head Office...COMPLETE"));
  // RecID is left out of the comparison, so a second full replacement only has to reproduce the
  // rows' contents.
  qtest::ExpectRedeliveryChangesNothing(f, id, {"RecID"});
}

// 400 rows fill exactly two batches of 200. The run must still finish and log completion rather
// than fail on the empty remainder.
TEST(BranchBalances, ExactMultipleOfTheBatchEndsWithAnEmptyBatch) {
  qtest::ServerFixture f;
  f.Branch(BalanceRows(400, "STKBalance", "W1"));
  const auto id = f.AddTrigger("STKBAL");
  f.RunCycle();
  EXPECT_EQ(f.Status(id), "9");
  EXPECT_EQ(f.HqCount("STKBalance"), 400);
  EXPECT_TRUE(f.ui.Logged("[SysSTKBalance] Processed : 400/400 Records "));
  EXPECT_TRUE(f.ui.Logged("[SysSTKBalance] Writing Records to Head Office...COMPLETE"));
}

TEST(BranchBalances, AFailedBatchUndoesTheWholeReplacementAndSaysHowFar) {
  // The refusing row sits in the last (50-row) batch, then in the second full one:
  // either way the count was raised to 400 before the failing batch ran, and
  // HQ keeps the one row it had, none of the batches sent before.
  for (const std::string refused : {"I0420", "I0300"}) {
    SCOPED_TRACE(refused);
    qtest::ServerFixture f;
    f.Branch(BalanceRows(450, "STKBalance", "W1"));
    f.HqInsert("STKBalance", {{"CO", "01"}, {"Branch", "001"}, {"StockCode", "OLD"}, {"WH", "W1"}});
    // HQ aborts the insert of the one chosen item. I0420 falls in rows 401-450 and I0300 in rows
    // 201-400.
    RawExec(f.hqPath, "CREATE TRIGGER RefuseBalance BEFORE INSERT ON STKBalance WHEN NEW.StockCode = '" + refused +
                          "' BEGIN SELECT RAISE(ABORT, 'balance refused'); END;");
    const auto id = f.AddTrigger("STKBAL");
    f.RunCycle();
    EXPECT_EQ(f.Status(id), "5");
    // rfind at position 0 is a prefix test. SQLite's error text follows the prefix and is checked
    // on its own below.
    EXPECT_EQ(f.Message(id).rfind("[SysSTKBalance] Failed to write new records. (400/450). ", 0), 0u) << f.Message(id);
    EXPECT_NE(f.Message(id).find("balance refused"), std::string::npos);
    // Only OLD is left, so the delete of the branch's former rows and every earlier batch were
    // undone together with the failing one.
    EXPECT_EQ(f.HqRows("SELECT StockCode FROM STKBalance"), (qtest::Rows{{"OLD"}}));
  }
}

TEST(BranchBalances, AStockCodeReplacesThatItemInEveryWarehouseOnly) {
  qtest::ServerFixture f;
  f.Branch(BalanceRows(3, "STKBalance", "W1"));
  f.Branch(BalanceRows(3, "STKBalance", "W2"));
  f.HqInsert("STKBalance", {{"CO", "01"}, {"Branch", "001"}, {"StockCode", "I0002"}, {"WH", "W9"}});
  f.HqInsert("STKBalance", {{"CO", "01"}, {"Branch", "001"}, {"StockCode", "I0003"}, {"WH", "W1"}});
  // The branch holds I0001..I0003 in both W1 and W2, and the trigger asks for I0002 with spaces
  // around it.
  const auto id = f.AddTrigger("STKBAL", {{"StockCode", " I0002 "}});
  f.RunCycle();
  EXPECT_EQ(f.Status(id), "9");
  // I0002 in W9 is gone and comes back in W1 and W2. I0003 W1 stays as HQ had it, and the branch's
  // I0001 and I0003 are not copied. So the code is trimmed, and only that item is replaced, in
  // every warehouse.
  EXPECT_EQ(f.HqRows("SELECT StockCode, WH FROM STKBalance ORDER BY StockCode, WH"),
            (qtest::Rows{{"I0002", "W1"}, {"I0002", "W2"}, {"I0003", "W1"}}));
}

// With no rows at the branch the run fails and HQ's one row survives.
TEST(BranchBalances, NoBranchRowsFailsAndKeepsHq) {
  qtest::ServerFixture f;
  f.HqInsert("STKBalance", {{"CO", "01"}, {"Branch", "001"}, {"StockCode", "I0001"}, {"WH", "W1"}});
  const auto id = f.AddTrigger("STKBAL");
  f.RunCycle();
  EXPECT_EQ(f.Status(id), "5");
  EXPECT_EQ(f.Message(id), "[SysSTKBalance.subal_ReadBranchBalance] NO STKBalance Records Found");
  EXPECT_EQ(f.HqCount("STKBalance"), 1);
}

TEST(BalanceHistory, CopiesTheLocalDatesPeriodOrOnTheFirstTheOneBefore) {
  // Period 99 is February 2024, 100 March.
  for (const auto& [date, period] : {std::pair<std::string, std::string>{"2024/03/01", "99"}, {"2024/03/07", "100"}}) {
    SCOPED_TRACE(date);
    qtest::ServerFixture f;
    // On 2024/03/01 the copy takes the branch's 2 rows of period 99. On 2024/03/07 it takes its 3
    // rows of period 100.
    qplat::Clock::Instance().SetFixed(date, "09:05:03");
    f.Branch(BalanceRows(2, "STKBalHist", "W1", ", AP", ", 99"));
    f.Branch(BalanceRows(3, "STKBalHist", "W1", ", AP", ", 100"));
    // OLD sits in the period being copied and must be replaced. OTHER, in period 98, must stay, so
    // exactly one of the two is counted afterwards.
    f.HqInsert("STKBalHist", {{"CO", "01"}, {"Branch", "001"}, {"StockCode", "OLD"}, {"AP", period}});
    f.HqInsert("STKBalHist", {{"CO", "01"}, {"Branch", "001"}, {"StockCode", "OTHER"}, {"AP", "98"}});
    const auto id = f.AddTrigger("STKBLH");
    f.RunCycle();
    EXPECT_EQ(f.Status(id), "9");
    EXPECT_EQ(f.Message(id), "Transaction Successfull");
    EXPECT_EQ(f.HqCount("STKBalHist", "AP = " + period), period == "99" ? 2 : 3);
    EXPECT_EQ(f.HqCount("STKBalHist", "StockCode IN ('OLD', 'OTHER')"), 1);
    // I0002 exists in both branch periods, yet only one HQ row is expected. Unlike the balances,
    // the history keeps the branch's stamps (2024/02/10, CLERK, TILL1); only LinkCode is blanked.
    EXPECT_EQ(f.HqRows("SELECT LinkCode, quote(Damaged), DTODate, DTOUser, DTOMacID FROM STKBalHist "
                       "WHERE StockCode = 'I0002'"),
              (qtest::Rows{{"", "1.5", "2024/02/10", "CLERK", "TILL1"}}));
    qtest::ExpectRedeliveryChangesNothing(f, id, {"RecID"});
  }
}

TEST(BalanceHistory, NoRowsForThePeriodFails) {
  qtest::ServerFixture f;
  f.Branch(BalanceRows(2, "STKBalHist", "W1", ", AP", ", 99"));
  const auto id = f.AddTrigger("STKBLH");
  f.RunCycle();
  EXPECT_EQ(f.Status(id), "5");
  // The branch holds only period 99, while the message shows that period 100 is the one looked
  // for. HQ stays empty.
  EXPECT_EQ(f.Message(id), "NO STKBalHist Records Found for Period : 100");
  EXPECT_EQ(f.HqCount("STKBalHist"), 0);
}

// The date to refresh travels in the trigger's StockCode field. A and B are dated 2024/03/06 and C
// 2024/03/05; HQ already holds A and C.
TEST(BalancesByDate, UpsertsOnlyTheRowsOfThatDate) {
  qtest::ServerFixture f;
  f.BranchInsert("STKBalance", {{"CO", "01"}, {"Branch", "001"}, {"StockCode", "A"}, {"LinkCode", "LA"},
                                {"AP", "100"}, {"WH", "W1"}, {"Onhand", "5.5"}, {"LastGRVNo", "12"},
                                {"Intransit", "8"}, {"BinLoc1", "BR-BIN"}, {"Onhand05", "9"},
                                {"DTODate", "2024/03/06"}, {"DTOTime", "17:00:00"}, {"DTOUser", "CLERK"}});
  f.BranchInsert("STKBalance", {{"CO", "01"}, {"Branch", "001"}, {"StockCode", "B"}, {"LinkCode", "LB"},
                                {"AP", "100"}, {"WH", "W2"}, {"Onhand", "3"}, {"Intransit", "4"},
                                {"DTODate", "2024/03/06"}, {"DTOTime", "17:01:00"}, {"DTOUser", "CLERK"}});
  f.BranchInsert("STKBalance", {{"CO", "01"}, {"Branch", "001"}, {"StockCode", "C"}, {"WH", "W1"},
                                {"Onhand", "7"}, {"DTODate", "2024/03/05"}});
  f.HqInsert("STKBalance", {{"CO", "01"}, {"Branch", "001"}, {"StockCode", "A"}, {"LinkCode", "HQL"}, {"AP", "98"},
                            {"WH", "W1"}, {"Onhand", "1"}, {"Intransit", "2"}, {"BinLoc1", "HQ-BIN"},
                            {"Onhand05", "1"}});
  f.HqInsert("STKBalance", {{"CO", "01"}, {"Branch", "001"}, {"StockCode", "C"}, {"WH", "W1"}, {"Onhand", "1"}});
  const auto id = f.AddTrigger("STKBDT", {{"StockCode", "2024/03/06"}});
  f.RunCycle();

  EXPECT_EQ(f.Status(id), "9");
  EXPECT_EQ(f.Message(id), "Transaction Successfull");
  // A, already at HQ, takes the branch's Onhand, LastGRVNo and stamps, but keeps HQ's LinkCode,
  // AP, Intransit, BinLoc1 and Onhand05. B, new to HQ, is inserted with LinkCode, AP and Intransit
  // from the branch. C, of another date, keeps Onhand 1.
  EXPECT_EQ(f.HqRows("SELECT StockCode, LinkCode, AP, WH, quote(Onhand), LastGRVNo, quote(Intransit), BinLoc1, "
                     "quote(Onhand05), DTODate, DTOTime, DTOUser FROM STKBalance ORDER BY StockCode"),
            (qtest::Rows{{"A", "HQL", "98", "W1", "5.5", "12", "2.0", "HQ-BIN", "1.0", "2024/03/06", "17:00:00",
                          "CLERK"},
                         {"B", "LB", "100", "W2", "3.0", "0", "4.0", "", "0.0", "2024/03/06", "17:01:00", "CLERK"},
                         {"C", "", "0", "W1", "1.0", "0", "0.0", "", "0.0", "", "", ""}}));
  // Unlike the replacement tests, RecID is not excluded from this comparison.
  qtest::ExpectRedeliveryChangesNothing(f, id);
}

TEST(BalancesByDate, ADateWithoutRowsOrInAnotherFormChangesNothing) {
  // A date with no branch rows, and the right day written with dashes, both end with status 9 and
  // a message other than success, and HQ stays empty.
  for (const std::string date : {"2024/03/01", "2024-03-06"}) {
    SCOPED_TRACE(date);
    qtest::ServerFixture f;
    f.BranchInsert("STKBalance", {{"CO", "01"}, {"Branch", "001"}, {"StockCode", "A"}, {"WH", "W1"},
                                  {"DTODate", "2024/03/06"}});
    const auto id = f.AddTrigger("STKBDT", {{"StockCode", date}});
    f.RunCycle();
    EXPECT_EQ(f.Status(id), "9");
    EXPECT_NE(f.Message(id), "Transaction Successfull");
    EXPECT_EQ(f.HqCount("STKBalance"), 0);
  }
}

TEST(BalancesByDate, AFailedBatchFails) {
  qtest::ServerFixture f;
  f.BranchInsert("STKBalance", {{"CO", "01"}, {"Branch", "001"}, {"StockCode", "A"}, {"WH", "W1"},
                                {"DTODate", "2024/03/06"}});
  // The trigger has no WHEN, so every insert into HQ's STKBalance fails, the first batch's
  // included.
  RawExec(f.hqPath, "CREATE TRIGGER RefuseBalance BEFORE INSERT ON STKBalance "
                    "BEGIN SELECT RAISE(ABORT, 'balance refused'); END;");
  const auto id = f.AddTrigger("STKBDT", {{"StockCode", "2024/03/06"}});
  f.RunCycle();
  EXPECT_EQ(f.Status(id), "5");
  EXPECT_NE(f.Message(id).find("balance refused"), std::string::npos) << f.Message(id);
}

}  // namespace
