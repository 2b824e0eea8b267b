// POS daily-statistics upload end to end.
#include <gtest/gtest.h>

#include "support/ServerFixture.h"

using qtest::ServerFixture;

// The trigger carries only CreateDate, and the branch row is looked up by that date: the "no row
// of that day" case below moves TranDate to the day before and finds nothing. quote() shows how HQ
// stores each value, so Slipcnt 3 reads back as 3.0.
TEST(PosDailyStats, FirstTriggerInsertsLaterOnesOverwrite) {
  ServerFixture f;
  f.Branch("INSERT INTO PosDailyStats (CO, Branch, TranDate, Trantime, Salesexcl, Salesincl, Slipcnt, Retnprft) "
           "VALUES ('01','001','2024/03/07','10:00:00',100.25,115.29,3,0.5)");
  const auto first = f.AddTrigger("POSDST", {{"CreateDate", "2024/03/07"}});
  f.RunCycle();
  EXPECT_EQ(f.Status(first), "9");
  EXPECT_EQ(f.Message(first), "Transaction Successfull");
  ASSERT_EQ(f.HqCount("PosDailyStats"), 1);
  EXPECT_EQ(f.HqScalar("SELECT Trantime || '|' || quote(Salesexcl) || '|' || quote(Salesincl) || '|' || "
                       "quote(Slipcnt) || '|' || quote(Retnprft) FROM PosDailyStats"),
            "10:00:00|100.25|115.29|3.0|0.5");

  // The same branch row is changed and a second trigger for the same day is added, so the upload
  // has to replace HQ's row rather than add a second one.
  f.Branch("UPDATE PosDailyStats SET Trantime = '17:30:00', Salesexcl = 250, Slipcnt = 7, Retnprft = 0");
  const auto second = f.AddTrigger("POSDST", {{"CreateDate", "2024/03/07"}});
  f.RunCycle();
  EXPECT_EQ(f.Status(second), "9");
  ASSERT_EQ(f.HqCount("PosDailyStats"), 1);
  // Replaced, not added to.
  EXPECT_EQ(f.HqScalar("SELECT Trantime || '|' || quote(Salesexcl) || '|' || quote(Slipcnt) || '|' || "
                       "quote(Retnprft) FROM PosDailyStats"),
            "17:30:00|250.0|7.0|0.0");
  // Unlike cheques, the daily statistics queue no SvrTrig copies for other branches.
  EXPECT_EQ(f.HqCount("SvrTrig"), 0);  // not passed on
}

TEST(PosDailyStats, RunAgainChangesNothing) {
  ServerFixture f;
  // Only the key columns and Salesexcl are given; the other columns take the branch table's
  // defaults.
  f.BranchInsert("PosDailyStats", {{"CO", "01"}, {"Branch", "001"}, {"TranDate", "2024/03/07"}, {"Salesexcl", "100.25"}});
  const auto id = f.AddTrigger("POSDST", {{"CreateDate", "2024/03/07"}});
  f.RunCycle();
  ASSERT_EQ(f.Status(id), "9");
  EXPECT_EQ(f.HqRows("SELECT Branch, TranDate, quote(Salesexcl) FROM PosDailyStats"),
            (qtest::Rows{{"001", "2024/03/07", "100.25"}}));
  // The same trigger delivered again must leave HQ exactly as the first run left it.
  qtest::ExpectRedeliveryChangesNothing(f, id);
}

TEST(PosDailyStats, MissingRowAndFailures) {
  struct Case {
    const char* name;
    const char* hqSql;
    const char* branchSql;
    const char* message;
  };
  // Each case breaks one side before the cycle. The HQ case drops the Charity column, so the
  // branch row no longer fits HQ's table and the write fails.
  const Case cases[] = {
      {"no row of that day", "", "UPDATE PosDailyStats SET TranDate = '2024/03/06'", "NO PosDailyStats Record Found"},
      {"branch read", "", "DROP TABLE PosDailyStats",
       "[SysUpPosDailyStats - sud_ReadSourceRec] Error Reading PosDailyStats - "},
      {"HQ batch", "ALTER TABLE PosDailyStats DROP COLUMN Charity", "",
       "[SysUpPosDailyStats - sud_WriteTargetData] Error Writing PosDailyStats - "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ServerFixture f;
    f.Branch("INSERT INTO PosDailyStats (CO, Branch, TranDate, Salesexcl) VALUES ('01','001','2024/03/07',10)");
    if (*c.hqSql) f.Hq(c.hqSql);
    if (*c.branchSql) f.Branch(c.branchSql);
    const auto id = f.AddTrigger("POSDST", {{"CreateDate", "2024/03/07"}});
    f.RunCycle();
    EXPECT_EQ(f.Status(id), "5");
    EXPECT_EQ(f.Message(id).rfind(c.message, 0), 0u) << f.Message(id);
    // Every failure, including the missing row, leaves HQ's table empty.
    EXPECT_EQ(f.HqCount("PosDailyStats"), 0);
  }
}
