// An item added to a laybye end to end: the HQ header refreshed, the line
// inserted whole, one "LAYBYE: Add Item" ledger row.
#include <gtest/gtest.h>

#include "debtors/LaybyeScenario.h"

using laybyetest::LaybyeFixture;

namespace {

// The laybye at HQ as the sale left it, and line 3 added at the branch with
// the header's totals moved on.
struct AddItemFixture : LaybyeFixture {
  AddItemFixture() {
    Sale();
    const auto id = AddTrigger("POSLBS", {{"Account", "LB100"}, {"DocNo", "5001"}});
    RunCycle();
    EXPECT_EQ(Status(id), "9");
    Line(3, "C3", 1, 149.99, "pat@example.com");
    Branch("UPDATE POSLBHead SET OpenBalance = 1149.99, Balance = 749.99, DetailLines = 3, DTOTime = '12:00:00'");
  }
  // Text3 carries the line number as text. The tests vary its spelling ("03", "3", "x", "-3", "")
  // to show how it is read.
  int64_t AddTrigger3(const std::string& text3) {
    return AddTrigger("POSLIA", {{"Account", "LB100"}, {"DocNo", "5001"}, {"Text3", text3}, {"StockCode", "C3"}});
  }
};

}  // namespace

TEST(LaybyeAddItem, RefreshesTheHeaderInsertsTheLineAndAddsOneLedgerRow) {
  AddItemFixture f;
  auto id = f.AddTrigger3("03");
  f.RunCycle();
  EXPECT_EQ(f.Status(id), "9");
  EXPECT_EQ(f.Message(id), "Transaction Successfull");
  qtest::ExpectRedeliveryChangesNothing(f, id);
  // These totals are the ones the branch's update wrote in the fixture, so the HQ header was
  // refreshed from the branch row.
  EXPECT_EQ(f.HqScalar("SELECT COUNT(*) || '|' || OpenBalance || '|' || Balance || '|' || DetailLines || '|' || "
                       "DTOTime FROM POSLBHead"),
            "1|1149.99|749.99|3|12:00:00");
  // All 136 columns travel, the ones the sale leaves out included.
  EXPECT_EQ(f.HqScalar("SELECT StockCode || '|' || LineTotalIncl || '|' || Text3 || '|' || POReqQty || '|' || EMail "
                       "FROM POSLBDetail WHERE LineNo = 3"),
            "C3|149.99|t3|2.5|pat@example.com");
  EXPECT_EQ(f.HqScalar("SELECT CO || '|' || BRANCH || '|' || LBCUSTNO || '|' || LBNO || '|' || TXTP || '|' || "
                       "TXANDATE || '|' || DETAILS || '|' || REFERENCE || '|' || AMOUNT || '|' || DRCR || '|' || AP || "
                       "'|' || DTODATE || '|' || DTOTIME || '|' || DTOUSER || '|' || DTOMACID FROM POSLBTXAN WHERE "
                       "TXTP = 'POSLAI'"),
            "01|001|LB100|5001|POSLAI|2024/03/07|LAYBYE: Add Item||149.99|D|100|2024/03/07|09:05:03|HQSVR|1A2B3C4D");

  // "3" names the same line as "03" did, so this second trigger is seen as a repeat and leaves
  // every HQ row as it was.
  const std::string before = f.HqRows();
  id = f.AddTrigger3("3");
  f.RunCycle();
  EXPECT_EQ(f.Status(id), "9");
  EXPECT_EQ(f.Message(id), "Laybye Item Already Processed");
  EXPECT_EQ(f.HqRows(), before);
}

// With HQ's header deleted, the add still writes the line and the ledger row, and it does not
// create a header.
TEST(LaybyeAddItem, WithoutAnHqHeaderTheLineAndLedgerRowAreStillWritten) {
  AddItemFixture f;
  f.Hq("DELETE FROM POSLBHead");
  const auto id = f.AddTrigger3("3");
  f.RunCycle();
  EXPECT_EQ(f.Status(id), "9");
  EXPECT_EQ(f.HqCount("POSLBHead"), 0);
  EXPECT_EQ(f.HqCount("POSLBDetail", "LineNo = 3"), 1);
  EXPECT_EQ(f.HqCount("POSLBTXAN", "TXTP = 'POSLAI'"), 1);
}

TEST(LaybyeAddItem, TriggersThatNameNoLineAtTheBranchFailAndWriteNothing) {
  struct Case {
    const char* text3;
    const char* message;
  };
  // "x", "" and "-3" fail as line numbers. "4" is a whole number, but the branch has no such line,
  // so it fails with a different message. Each case builds a fresh fixture, so one case cannot see
  // another's rows.
  for (const Case& c : {Case{"x", "Laybye Item Line Number Invalid : 5001 - \"x\" is not a whole number"},
                        Case{"", "Laybye Item Line Number Invalid : 5001 - \"\" is not a whole number"},
                        Case{"-3", "Laybye Item Line Number Invalid : 5001 - \"-3\" is not a whole number"},
                        Case{"4", "POSLBDetail NOT FOUND : [POSLIA] - 5001"}}) {
    SCOPED_TRACE(c.text3);
    AddItemFixture f;
    // This snapshot shows that a failed trigger writes nothing at HQ.
    const std::string before = f.HqRows();
    const auto id = f.AddTrigger3(c.text3);
    f.RunCycle();
    EXPECT_EQ(f.Status(id), "5");
    EXPECT_EQ(f.Message(id), c.message);
    EXPECT_EQ(f.HqRows(), before);
  }
}
