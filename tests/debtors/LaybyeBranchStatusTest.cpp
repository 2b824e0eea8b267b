// A laybye whose header reaches HQ carrying the branch's own "E" (expired) or
// "X" (refunded): the header is the branch's copy, so its Status says what the
// branch did. The expiry still releases the goods at HQ and the expired
// laybye's refund still debits the debtor, each exactly once, whatever copy
// of the header came first and however often a trigger comes again.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "debtors/LaybyeScenario.h"

using laybyetest::LaybyeFixture;

namespace {

struct BranchStatusFixture : LaybyeFixture {
  BranchStatusFixture() {
    Items();
    LaybyeAccount();
    Header(400, 600, "LB100", 25);
    StockLine(1, "A1", 2);
    LedgerRow("POSLBS", "2024/03/01", "LAYBYE DEPOSIT", 400, "C");
    Hq("INSERT INTO STKBalance (CO, Branch, StockCode, WH, Onhand, Laybye) VALUES ('01','001','A1','01',5,2),"
       "('01','001','D1','01',4,1.5)");
  }

  int64_t Sale() { return AddTrigger("POSLBS", {{"Account", "LB100"}, {"DocNo", "5001"}}); }
  // The expiry and both refunds name the laybye account DLB1 and pass the customer and laybye
  // number in Text1 and Text2. The added item passes its line in Text3.
  int64_t Expiry() {
    return AddTrigger("POSLEX", {{"Account", "DLB1"}, {"DocNo", "X1"}, {"Text1", "LB100"}, {"Text2", "5001"}});
  }
  int64_t ExpiredRefund() {
    return AddTrigger("POSLER", {{"Account", "DLB1"}, {"DocNo", "ER1"}, {"Text1", "LB100"}, {"Text2", "5001"}});
  }
  int64_t AddedItem(int lineNo) {
    return AddTrigger("POSLIA",
                      {{"Account", "LB100"}, {"DocNo", "5001"}, {"Text3", std::to_string(lineNo)}, {"StockCode", "D1"}});
  }

  // The branch expires the laybye, then refunds it: its header says so.
  void BranchExpires() { Branch("UPDATE POSLBHead SET Status = 'E'"); }
  // This also writes refund document ER1 for 375 at the branch, which the POSLER trigger reads.
  void BranchRefunds() {
    Branch("UPDATE POSLBHead SET Status = 'X', Paid = 0, Balance = 0");
    RefundDocument("POSLER", "ER1", 375);
  }

  std::string Outcome(int64_t id) const { return Status(id) + " " + Message(id); }
  // Each entry is StockCode:Laybye:Onhand. For example, "A1:0.0:5.0" after expiry means A1's
  // laybye went from 2 to 0 while on hand stayed at 5.
  std::string Laybye() const {
    return HqScalar("SELECT GROUP_CONCAT(StockCode || ':' || Laybye || ':' || Onhand, ' ') FROM (SELECT * FROM "
                    "STKBalance ORDER BY StockCode, WH)");
  }
  int64_t ExpiryRows() const { return HqCount("POSLBTXAN", "TxTp = 'POSLEX' AND Details = 'LAYBYE EXPIRY'"); }
  std::string Refund() const {
    return HqScalar("SELECT (SELECT COUNT(*) FROM DOCHeader WHERE TxTp = 'POSLER' AND DocNo = 'ER1') || '|' || "
                    "(SELECT GROUP_CONCAT(TxTp || ':' || DrCr || ':' || Amount, ' ') FROM (SELECT * FROM DEBTxan "
                    "WHERE DocNo = 'ER1' ORDER BY RecID))");
  }
  // One snapshot over the HQ rows, the stock rows and the refund, used to show that a repeated
  // trigger changes nothing.
  std::string Everything() const { return HqRows() + " " + Laybye() + " " + Refund(); }
};

}  // namespace

// The sale copies the branch's "E" header into HQ. An "E" copied in this way must not stop the
// expiry from releasing stock.
TEST(LaybyeBranchStatus, ALaybyeTheBranchExpiredBeforeHqSawItsSaleIsExpiredOnce) {
  BranchStatusFixture f;
  f.BranchExpires();
  auto id = f.Sale();
  f.RunCycle();
  ASSERT_EQ(f.Outcome(id), "9 Transaction Successfull");
  ASSERT_EQ(f.HqScalar("SELECT Status FROM POSLBHead"), "E");

  id = f.Expiry();
  f.RunCycle();
  EXPECT_EQ(f.Outcome(id), "9 Transaction Successfull");
  EXPECT_EQ(f.ExpiryRows(), 1);
  // A1 drops from 2 to 0. D1 keeps 1.5 because this laybye has no D1 line at the branch.
  EXPECT_EQ(f.Laybye(), "A1:0.0:5.0 D1:1.5:4.0");
  // DTOUser is now HQSVR, so the expiry rewrote the header's stamp even though its Status was
  // already "E".
  EXPECT_EQ(f.HqScalar("SELECT Status || '|' || DTOUser FROM POSLBHead"), "E|HQSVR");
  qtest::ExpectRedeliveryChangesNothing(f, id);

  // The sale and the expiry come once more: HQ's expiry row tells the second.
  const std::string before = f.Everything();
  const auto sale = f.Sale();
  const auto expiry = f.Expiry();
  f.RunCycle();
  EXPECT_EQ(f.Outcome(sale), "9 Transaction Successfull");
  EXPECT_EQ(f.Outcome(expiry), "9 Laybye Already Expired");
  EXPECT_EQ(f.ExpiryRows(), 1);
  EXPECT_EQ(f.Laybye(), "A1:0.0:5.0 D1:1.5:4.0");
  EXPECT_EQ(f.Everything(), before);
}

// Here the resent sale brings in the branch's "X" header after HQ has already copied the open one.
TEST(LaybyeBranchStatus, ASaleSentAgainAfterTheBranchRefundedLeavesTheExpiryAndTheRefundToBePostedOnce) {
  BranchStatusFixture f;
  const auto sale = f.Sale();
  f.RunCycle();
  ASSERT_EQ(f.Outcome(sale), "9 Transaction Successfull");
  f.BranchExpires();
  f.BranchRefunds();
  const auto resent = f.Sale();
  f.RunCycle();
  ASSERT_EQ(f.Outcome(resent), "9 Transaction Successfull");
  ASSERT_EQ(f.HqScalar("SELECT Status FROM POSLBHead"), "X");

  auto id = f.Expiry();
  f.RunCycle();
  EXPECT_EQ(f.Outcome(id), "9 Transaction Successfull");
  EXPECT_EQ(f.ExpiryRows(), 1);
  EXPECT_EQ(f.Laybye(), "A1:0.0:5.0 D1:1.5:4.0");
  // The expiry does not set a refunded header back to "E".
  EXPECT_EQ(f.HqScalar("SELECT Status FROM POSLBHead"), "X");
  qtest::ExpectRedeliveryChangesNothing(f, id);

  id = f.ExpiredRefund();
  f.RunCycle();
  EXPECT_EQ(f.Outcome(id), "9 Transaction Successfull");
  // Two debits to the debtor: 375 from the document and the levy of 25 from the header. Together
  // they make the 400 deposit.
  EXPECT_EQ(f.Refund(), "1|DEBPMR:D:375.0 DEBPMR:D:25.0");
  EXPECT_EQ(f.HqScalar("SELECT Status || '|' || Paid || '|' || Balance FROM POSLBHead"), "X|0.0|0.0");
  // One refund row, one levy row and one credit-note row.
  EXPECT_EQ(f.HqCount("POSLBTXAN", "TxTp IN ('POSLER', 'POSLBC')"), 3);
  // DEBBalance RecIDs are left out of the comparison because the aged-balance rows are rebuilt and
  // may get new ids.
  qtest::ExpectRedeliveryChangesNothing(f, id, {"DEBBalance.RecID"});

  const std::string before = f.Everything();
  const auto expiry = f.Expiry();
  const auto refund = f.ExpiredRefund();
  f.RunCycle();
  EXPECT_EQ(f.Outcome(expiry), "9 Laybye Already Expired");
  EXPECT_EQ(f.Outcome(refund), "9 Laybye Refund Already Processed");
  EXPECT_EQ(f.Everything(), before);
}

TEST(LaybyeBranchStatus, AnAddedItemCarryingTheBranchRefundInTheSameCycleAsTheExpiryAndTheRefund) {
  BranchStatusFixture f;
  const auto sale = f.Sale();
  f.RunCycle();
  ASSERT_EQ(f.Outcome(sale), "9 Transaction Successfull");
  f.StockLine(2, "D1", 1.5);
  f.BranchExpires();
  f.BranchRefunds();

  const auto item = f.AddedItem(2);
  const auto expiry = f.Expiry();
  const auto refund = f.ExpiredRefund();
  f.RunCycle();
  EXPECT_EQ(f.Outcome(item), "9 Transaction Successfull");
  EXPECT_EQ(f.Outcome(expiry), "9 Transaction Successfull");
  EXPECT_EQ(f.Outcome(refund), "9 Transaction Successfull");
  EXPECT_EQ(f.ExpiryRows(), 1);
  EXPECT_EQ(f.Laybye(), "A1:0.0:5.0 D1:0.0:4.0");
  EXPECT_EQ(f.Refund(), "1|DEBPMR:D:375.0 DEBPMR:D:25.0");
  EXPECT_EQ(f.HqScalar("SELECT Status FROM POSLBHead"), "X");

  // Every trigger delivered once more, in one cycle: nothing doubled.
  const std::string before = f.Everything();
  const auto items = f.AddedItem(2);
  const auto expiries = f.Expiry();
  const auto refunds = f.ExpiredRefund();
  f.RunCycle();
  // Each repeat is recognised by the row its first run wrote, so none of the three posts again.
  EXPECT_EQ(f.Outcome(items), "9 Laybye Item Already Processed");
  EXPECT_EQ(f.Outcome(expiries), "9 Laybye Already Expired");
  EXPECT_EQ(f.Outcome(refunds), "9 Laybye Refund Already Processed");
  EXPECT_EQ(f.Everything(), before);
}
