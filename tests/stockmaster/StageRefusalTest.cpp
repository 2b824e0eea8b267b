// A mirror stage that HQ refuses part-way leaves HQ's rows as they were: the
// replacement's delete and every batch of the new rows commit together. Each
// case delivers the branch rows, changes them at the branch, delivers them
// again while HQ refuses one row of a later batch, then once more with the
// refusal lifted.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "support/ServerFixture.h"

namespace {

// n rows of branch 001 into table, items I0001.. in warehouse W1, with
// extra columns and values (each list starting with ", ").
std::string NumberedRows(int n, const std::string& table, const std::string& columns, const std::string& values) {
  return "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<" + std::to_string(n) +
         ") INSERT INTO " + table + " (CO, Branch, StockCode" + columns + ") SELECT '01', '001', printf('I%04d', i)" +
         values + " FROM n";
}

std::string Refusal(const std::string& when, const std::string& table, const std::string& stockCode) {
  return "CREATE TRIGGER RefuseRow BEFORE " + when + " ON " + table + " WHEN NEW.StockCode = '" + stockCode +
         "' BEGIN SELECT RAISE(ABORT, 'row refused'); END;";
}

struct Case {
  std::string name;
  std::string txTp;
  std::map<std::string, std::string> fields;  // of the trigger
  std::function<void(qtest::ServerFixture&)> seed;
  std::string change;      // at the branch, between the deliveries
  std::string refusal;     // at HQ, for the second delivery
  std::string mirrored;    // the rows compared, the same SELECT at HQ and at the branch
  std::string failedStep;  // how the refused delivery's message starts
  std::string kept = "";   // the refused stage's rows at HQ, when not all of mirrored
};

std::vector<Case> Cases() {
  const std::string balanceCols = ", LinkCode, WH, Onhand, LastGRVNo, DTODate";
  const std::string balanceVals = ", 'L' || i, 'W1', i + 0.5, i, '2024/02/10'";
  return {
      {"BranchBalances",
       "STKBAL",
       {},
       [=](qtest::ServerFixture& f) {
         f.Branch(NumberedRows(450, "STKBalance", balanceCols, balanceVals));
         f.HqInsert("STKBalance", {{"CO", "01"}, {"Branch", "001"}, {"StockCode", "GONE"}, {"WH", "W1"}});
       },
       "UPDATE STKBalance SET Onhand = Onhand + 1000",
       Refusal("INSERT", "STKBalance", "I0420"),
       "SELECT StockCode, WH, quote(Onhand), LastGRVNo FROM STKBalance ORDER BY StockCode, WH",
       "[SysSTKBalance] Failed to write new records. (400/450). "},
      {"BalanceHistory",
       "STKBLH",
       {},
       [=](qtest::ServerFixture& f) {
         f.Branch(NumberedRows(450, "STKBalHist", balanceCols + ", AP", balanceVals + ", 100"));
       },
       "UPDATE STKBalHist SET Onhand = Onhand + 1000",
       Refusal("INSERT", "STKBalHist", "I0250"),
       "SELECT StockCode, AP, quote(Onhand), DTODate FROM STKBalHist ORDER BY StockCode",
       "[SysSTKBalHist] Failed to write new records. (400/450) - "},
      {"DailyStatistics",
       "STKDST",
       {},
       [](qtest::ServerFixture& f) {
         f.Branch(NumberedRows(450, "STKDailyStats", ", LinkCode, Period, DayNo, SaleQty, Units",
                               ", 'L' || i, 100, 1 + i % 7, i + 0.25, i"));
       },
       "UPDATE STKDailyStats SET SaleQty = SaleQty + 1000",
       Refusal("INSERT", "STKDailyStats", "I0420"),
       "SELECT StockCode, Period, DayNo, quote(SaleQty), Units FROM STKDailyStats ORDER BY StockCode",
       "[STKDailyStats] Failed to write new records. (400/450) - "},
      {"BalancesByDate",
       "STKBDT",
       {{"StockCode", "2024/02/10"}},
       [=](qtest::ServerFixture& f) { f.Branch(NumberedRows(450, "STKBalance", balanceCols, balanceVals)); },
       "UPDATE STKBalance SET Onhand = Onhand + 1000",
       Refusal("UPDATE", "STKBalance", "I0420"),
       "SELECT StockCode, WH, quote(Onhand), LastGRVNo FROM STKBalance ORDER BY StockCode, WH",
       "[SysSTKBalByDTO] Failed to write new records. (400/450) - "},
  };
}

// Item costs and daily costs of 450 items; the daily costs are sent 100 rows
// to a batch.
void SeedCosts(qtest::ServerFixture& f) {
  const std::string items = NumberedRows(450, "STKMaster", ", LinkCode, StockType, Status, LastCostExcl, AvgCostIncl",
                                         ", 'L' || i, 'S', 'A', i + 0.5, i + 0.75");
  f.Branch(items);
  f.Hq(items);
  f.Branch(NumberedRows(450, "STKDailyCosts", ", LinkCode, Period, Description2, LastCost01",
                        ", '', 100, 'D' || i, i + 0.5"));
}

std::vector<Case> CostCases() {
  const std::string change =
      "UPDATE STKMaster SET LastCostExcl = LastCostExcl + 1000, AvgCostIncl = AvgCostIncl + 1000; "
      "UPDATE STKDailyCosts SET LastCost01 = LastCost01 + 1000";
  const std::string mirrored =
      "SELECT StockCode, quote(LastCostExcl), quote(AvgCostIncl) FROM STKMaster UNION ALL "
      "SELECT StockCode, Description2, quote(LastCost01) FROM STKDailyCosts ORDER BY 1, 2";
  return {
      {"ItemCosts", "STKCOS", {}, SeedCosts, change, Refusal("UPDATE", "STKMaster", "I0420"), mirrored,
       "[SysSTKCostPrices - scos_WriteCosts] Failed to update costs. (400/450) - "},
      // The item costs, a stage of their own, are in before the daily costs are refused.
      {"DailyCosts", "STKCOS", {}, SeedCosts, change, Refusal("INSERT", "STKDailyCosts", "I0350"), mirrored,
       "[SysSTKCostPrices - scos_Write_STKDailyCosts] Failed to write daily costs. (400/450) - ",
       "SELECT StockCode, Description2, quote(LastCost01) FROM STKDailyCosts ORDER BY StockCode"},
  };
}

void RunCase(const Case& c) {
  SCOPED_TRACE(c.name);
  qtest::ServerFixture f;
  c.seed(f);
  const auto id = f.AddTrigger(c.txTp, c.fields);
  f.RunCycle();
  ASSERT_EQ(f.Status(id), "9") << f.Message(id);
  ASSERT_EQ(f.HqRows(c.mirrored), f.BranchRows(c.mirrored));
  const std::string kept = c.kept.empty() ? c.mirrored : c.kept;
  const qtest::Rows first = f.HqRows(kept);

  f.Branch(c.change);
  qtest::ExecRaw(f.hqPath, c.refusal);
  f.Branch("UPDATE SvrTrig SET Status = '0' WHERE RecID = " + std::to_string(id));
  f.RunCycle();
  EXPECT_EQ(f.Status(id), "5");
  EXPECT_EQ(f.Message(id).rfind(c.failedStep, 0), 0u) << f.Message(id);
  EXPECT_NE(f.Message(id).find("row refused"), std::string::npos) << f.Message(id);
  EXPECT_EQ(f.HqRows(kept), first);

  qtest::ExecRaw(f.hqPath, "DROP TRIGGER RefuseRow");
  f.Branch("UPDATE SvrTrig SET Status = '0' WHERE RecID = " + std::to_string(id));
  f.RunCycle();
  EXPECT_EQ(f.Status(id), "9") << f.Message(id);
  EXPECT_EQ(f.Message(id), "Transaction Successfull");
  EXPECT_EQ(f.HqRows(c.mirrored), f.BranchRows(c.mirrored));
}

TEST(StageRefusal, ARefusedReplacementKeepsHqsRowsAndTheNextDeliveryReplacesThemOnce) {
  for (const auto& c : Cases()) RunCase(c);
}

TEST(StageRefusal, ARefusedCostStageKeepsThatStagesRows) {
  for (const auto& c : CostCases()) RunCase(c);
}

}  // namespace
