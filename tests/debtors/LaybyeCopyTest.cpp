// The laybye customer and sale copies end to end: branch rows, a trigger, one
// cycle, the HQ rows.
#include <gtest/gtest.h>

#include "debtors/LaybyeScenario.h"

using laybyetest::LaybyeFixture;

namespace {

// The default customer LB100 is the one the seeded header carries. RowsSharingAKey passes it
// explicitly against a header that names LB777.
std::map<std::string, std::string> SaleTrigger(const std::string& account = "LB100") {
  return {{"Account", account}, {"DocNo", "5001"}};
}

}  // namespace

// A resend has to update the existing HQ customer row, not add a second one.
TEST(LaybyeCustomer, CopiesTheBranchRowAndReplacesItWhenSentAgain) {
  LaybyeFixture f;
  f.Customer();
  auto id = f.AddTrigger("POSLBC", {{"Account", "LB100"}});
  f.RunCycle();
  EXPECT_EQ(f.Status(id), "9");
  EXPECT_EQ(f.Message(id), "Transaction Successfull");
  qtest::ExpectRedeliveryChangesNothing(f, id);
  EXPECT_EQ(f.HqScalar("SELECT CO || '|' || Branch || '|' || LBCustNo || '|' || Name || '|' || Address1 || '|' || "
                       "CellPhone || '|' || IDNo || '|' || DTODate || '|' || DTOTime || '|' || DTOUser || '|' || "
                       "DTOMacID FROM POSLBCust"),
            "01|001|LB100|O'Brien|1 Long St|0821234567|8001015009087|2024/03/01|08:15:00|TILL1|TILLMAC");
  // This RecID is kept so the test can show that the resend updates the same row rather than
  // deleting it and inserting a new one.
  const std::string recId = f.HqScalar("SELECT RecID FROM POSLBCust");

  f.Branch("UPDATE POSLBCust SET Name = 'O''Brien-Smith', DTOTime = '11:00:00'");
  id = f.AddTrigger("POSLBC", {{"Account", "LB100"}});
  f.RunCycle();
  EXPECT_EQ(f.Status(id), "9");
  EXPECT_EQ(f.HqCount("POSLBCust"), 1);
  EXPECT_EQ(f.HqScalar("SELECT RecID || '|' || Name || '|' || DTOTime FROM POSLBCust"),
            recId + "|O'Brien-Smith|11:00:00");
}

// The branch has no LB999, so the trigger fails and HQ gets no customer row.
TEST(LaybyeCustomer, ACustomerTheBranchDoesNotHoldFails) {
  LaybyeFixture f;
  f.Customer();
  const auto id = f.AddTrigger("POSLBC", {{"Account", "LB999"}});
  f.RunCycle();
  EXPECT_EQ(f.Status(id), "5");
  EXPECT_EQ(f.Message(id), "Laybye Customer NOT FOUND at Branch : LB999");
  EXPECT_EQ(f.HqCount("POSLBCust"), 0);
}

TEST(LaybyeSale, CopiesHeaderLinesAndLedgerTogetherAndReplacesThemWhenSentAgain) {
  LaybyeFixture f;
  f.Sale();
  // A second ledger row for the same laybye, so the copy has to bring over every ledger row, not
  // only the deposit.
  f.LedgerRow("POSLPM", "2024/03/04", "LAYBYE PAYMENT", 100, "C");
  auto id = f.AddTrigger("POSLBS", SaleTrigger());
  f.RunCycle();
  EXPECT_EQ(f.Status(id), "9");
  EXPECT_EQ(f.Message(id), "Transaction Successfull");
  qtest::ExpectRedeliveryChangesNothing(f, id);
  // HqRows lists a row count per HQ table. Two ledger rows arrive, and no document, debtor,
  // ledger-posting or stock rows are written.
  EXPECT_EQ(f.HqRows(),
            "POSLBCust:0 POSLBHead:1 POSLBDetail:2 POSLBTXAN:2 DOCHeader:0 DOCPayments:0 DEBTxan:0 GLGAccTxans:0 "
            "STKBalance:0");
  EXPECT_EQ(f.HqScalar("SELECT LBCustNo || '|' || OpenBalance || '|' || Paid || '|' || Balance || '|' || AP || '|' "
                       "|| DetailLines || '|' || Notes || '|' || DTOUser FROM POSLBHead"),
            "LB100|1000.0|400.0|600.0|100|2|Hold at counter|TILL1");
  // Both lines arrive with SourceBranch set to 001.
  EXPECT_EQ(f.HqScalar("SELECT GROUP_CONCAT(StockCode || ':' || LineNo || ':' || LineTotalIncl || ':' || "
                       "SourceBranch, ' ') FROM (SELECT * FROM POSLBDetail ORDER BY LineNo)"),
            "A1:1:700.0:001 B2:2:300.0:001");
  // The columns the sale does not carry keep their defaults.
  EXPECT_EQ(f.HqScalar("SELECT GROUP_CONCAT(Text3 || ':' || POReqQty || ':' || EMail, ' ') FROM POSLBDetail"),
            ":0.0: :0.0:");
  EXPECT_EQ(f.HqScalar("SELECT GROUP_CONCAT(BRANCH || ':' || TXTP || ':' || DETAILS || ':' || AMOUNT || ':' || DRCR "
                       "|| ':' || DTOUSER, ' ') FROM (SELECT * FROM POSLBTXAN ORDER BY TXANDATE)"),
            "001:POSLBS:LAYBYE DEPOSIT:400.0:C:TILL1 001:POSLPM:LAYBYE PAYMENT:100.0:C:TILL1");
  // These ids are compared after the resend to show that header, lines and ledger rows are updated
  // in place.
  const std::string ids = f.HqScalar(
      "SELECT (SELECT GROUP_CONCAT(RecID) FROM POSLBHead) || '/' || (SELECT GROUP_CONCAT(RecID) FROM POSLBDetail) "
      "|| '/' || (SELECT GROUP_CONCAT(RecID) FROM POSLBTXAN)");

  // One change in each of the three tables, so the resend has to refresh all three.
  f.Branch("UPDATE POSLBHead SET Paid = 500, Balance = 500; UPDATE POSLBDetail SET Quantity = 3 WHERE LineNo = 2;"
           "UPDATE POSLBTxan SET Amount = 200 WHERE TxTp = 'POSLPM'");
  id = f.AddTrigger("POSLBS", SaleTrigger());
  f.RunCycle();
  EXPECT_EQ(f.Status(id), "9");
  EXPECT_EQ(f.HqScalar("SELECT (SELECT GROUP_CONCAT(RecID) FROM POSLBHead) || '/' || (SELECT GROUP_CONCAT(RecID) "
                       "FROM POSLBDetail) || '/' || (SELECT GROUP_CONCAT(RecID) FROM POSLBTXAN)"),
            ids);
  EXPECT_EQ(f.HqScalar("SELECT Paid || '|' || Balance FROM POSLBHead"), "500.0|500.0");
  EXPECT_EQ(f.HqScalar("SELECT Quantity FROM POSLBDetail WHERE LineNo = 2"), "3");
  EXPECT_EQ(f.HqScalar("SELECT AMOUNT FROM POSLBTXAN WHERE TXTP = 'POSLPM'"), "200");
}

// If the header, the lines or the ledger rows are missing at the branch, the sale fails, and none
// of the three tables at HQ gets a row.
TEST(LaybyeSale, ALaybyeWithAPartMissingAtTheBranchIsNotCopied) {
  struct Case {
    const char* name;
    bool header, lines, ledger;
    const char* message;
  };
  for (const Case& c : {Case{"no header", false, true, true, "Laybye Header NOT FOUND : 5001"},
                        Case{"no lines", true, false, true, "Laybye Detail Lines NOT FOUND : 5001"},
                        Case{"no ledger rows", true, true, false, "Laybye Transactions Lines NOT FOUND : 5001"}}) {
    SCOPED_TRACE(c.name);
    LaybyeFixture f;
    if (c.header) f.Header();
    if (c.lines) f.Line(1, "A1", 1, 700);
    if (c.ledger) f.LedgerRow("POSLBS", "2024/03/01", "LAYBYE DEPOSIT", 400, "C");
    const auto id = f.AddTrigger("POSLBS", SaleTrigger());
    f.RunCycle();
    EXPECT_EQ(f.Status(id), "5");
    EXPECT_EQ(f.Message(id), c.message);
    EXPECT_EQ(f.HqCount("POSLBHead") + f.HqCount("POSLBDetail") + f.HqCount("POSLBTXAN"), 0);
  }
}

// What the copy's keys make of rows that share them: lines by item, ledger
// rows by type and day, the header by the trigger's customer number.
TEST(LaybyeSale, RowsSharingAKeyMeetOneHqRow) {
  LaybyeFixture f;
  // The header names LB777 while the trigger names LB100.
  f.Header(400, 600, "LB777");
  f.Line(1, "A1", 1, 700);
  f.Line(2, "A1", 2, 1400);
  f.LedgerRow("POSLBS", "2024/03/01", "LAYBYE DEPOSIT", 400, "C");
  // Both rows are POSLBS on 2024/03/01, so the top-up of 50 overwrites the deposit of 400.
  f.LedgerRow("POSLBS", "2024/03/01", "LAYBYE DEPOSIT TOP-UP", 50, "C");
  // Sending twice shows that lines and ledger rows stay at one row each, while the header is
  // duplicated.
  for (int send = 1; send <= 2; ++send) {
    const auto id = f.AddTrigger("POSLBS", SaleTrigger("LB100"));
    f.RunCycle();
    EXPECT_EQ(f.Status(id), "9");
  }
  EXPECT_EQ(f.HqScalar("SELECT COUNT(*) || '|' || LineNo || '|' || Quantity FROM POSLBDetail"), "1|2|2.0");
  EXPECT_EQ(f.HqScalar("SELECT COUNT(*) || '|' || DETAILS || '|' || AMOUNT FROM POSLBTXAN"),
            "1|LAYBYE DEPOSIT TOP-UP|50.0");
  // The header's customer is not the trigger's: each send inserts it again.
  EXPECT_EQ(f.HqScalar("SELECT COUNT(*) || '|' || MIN(LBCustNo) FROM POSLBHead"), "2|LB777");
}
