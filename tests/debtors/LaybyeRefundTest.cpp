// A laybye's full refund end to end: ledger rows, the refund document, the
// debtor rows and the release of the goods, all or nothing.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "debtors/LaybyeScenario.h"
#include "support/CrashAtCommit.h"

using laybyetest::LaybyeFixture;

namespace {

// A laybye of six lines, every kind of item among them, and its full refund
// of 400 at the branch.
void SeedRefund(laybyetest::LaybyeSeeds& s, double levy) {
  s.Items();
  s.LaybyeAccount();
  s.Header(400, 600, "LB100", levy);
  s.StockLine(1, "A1", 2.5);      // 2 at no decimals, half to even
  s.StockLine(2, "KIT", 2);       // C1: 6 x 1.5 x 2 = 18; C2 is of type "m"
  s.StockLine(3, "D1", 2.25);     // 2.2 at one decimal
  s.StockLine(4, "NOTE", 1, "01", "H");
  s.StockLine(5, "KIT0", 1);      // a kit without components
  s.StockLine(6, "SVC", 1);       // a non-stock item
  s.RefundDocument("POSLBR", "R1", 400);
  s.fx.Hq("INSERT INTO STKBalance (CO, Branch, StockCode, WH, Onhand, Laybye) VALUES ('01','001','A1','01',5,2.5)");
}

int64_t AddRefundTrigger(qtest::ServerFixture& f) {
  return f.AddTrigger("POSLBR", {{"Account", "DLB1"}, {"DocNo", "R1"}, {"Text1", "LB100"}, {"Text2", "5001"}});
}

struct RefundFixture : LaybyeFixture {
  explicit RefundFixture(double levy) { SeedRefund(*this, levy); }
  int64_t Trigger() { return AddRefundTrigger(*this); }
};

}  // namespace

TEST(LaybyeRefund, WritesLedgerDocumentDebtorRowsAndReleasesTheGoods) {
  RefundFixture f(25);
  auto id = f.Trigger();
  f.RunCycle();
  EXPECT_EQ(f.Status(id), "9");
  EXPECT_EQ(f.Message(id), "Transaction Successfull");
  qtest::ExpectRedeliveryChangesNothing(f, id, {"DEBBalance.RecID"});
  EXPECT_EQ(f.HqScalar("SELECT GROUP_CONCAT(TXTP || ':' || DETAILS || ':' || DRCR || ':' || AMOUNT || ':' || BRANCH "
                       "|| ':' || AP, ' ') FROM (SELECT * FROM POSLBTXAN ORDER BY RecID)"),
            "POSLBR:FULL LAYBYE REFUND:D:400.0:001:100 POSLBR:REFUND LEVY CHARGED:C:25.0:001:100 "
            "POSLBC:LAYBYE CREDIT NOTE:C:1000.0:001:100");
  // The document, filed under the debtor-sharing branch, without the branch's processing columns.
  EXPECT_EQ(f.HqScalar("SELECT COUNT(*) || '|' || Branch || '|' || TotalIncl || '|' || Supervisor || '|' || ScanUser "
                       "|| '|' || Status FROM DOCHeader"),
            "1|001|400.0|||P");
  EXPECT_EQ(f.HqScalar("SELECT GROUP_CONCAT(TxTp || ':' || DrCr || ':' || Details || ':' || Amount || ':' || DCurr "
                       "|| ':' || Gltrace || ':' || BaseDocType, ' ') FROM (SELECT * FROM DEBTxan ORDER BY RecID)"),
            "DEBPMR:D:LAYBYE FULL REFUND:400.0:400.0:0:POSLBS DEBPMR:D:PAYMENT REFUND LEVY:25.0:400.0:0:POSLBS");
  EXPECT_EQ(f.HqScalar("SELECT GROUP_CONCAT(StockCode || ':' || WH || ':' || Laybye || ':' || Onhand || ':' || "
                       "LastInvoiceNo, ' ') FROM (SELECT * FROM STKBalance ORDER BY StockCode)"),
            "A1:01:0.5:5.0:5001 C1:01:-18.0:0.0:5001 D1:01:-2.2:0.0:5001");
  // Nothing of the refund touches the ledger or the laybye's header; the
  // debtor's balances follow its rows.
  EXPECT_EQ(f.HqCount("GLGAccTxans") + f.HqCount("POSLBHead"), 0);
  EXPECT_EQ(f.HqScalar("SELECT DCurr || '|' || BCurr FROM DEBBalance WHERE Account = 'DLB1' AND AP = 100"),
            "425.0|0.0");
  qtest::ExpectBalancesAsRecalculated(f, "DEBBalance");

  const std::string before = f.HqRows() + f.HqScalar("SELECT GROUP_CONCAT(Laybye) FROM STKBalance");
  id = f.Trigger();
  f.RunCycle();
  EXPECT_EQ(f.Status(id), "9");
  EXPECT_EQ(f.Message(id), "Laybye Refund Already Processed");
  EXPECT_EQ(f.HqRows() + f.HqScalar("SELECT GROUP_CONCAT(Laybye) FROM STKBalance"), before);
}

TEST(LaybyeRefund, WithoutALevyTwoLedgerRowsAndOneDebtorRow) {
  RefundFixture f(0);
  const auto id = f.Trigger();
  f.RunCycle();
  EXPECT_EQ(f.Status(id), "9");
  EXPECT_EQ(f.HqScalar("SELECT GROUP_CONCAT(DETAILS, ',') FROM POSLBTXAN"), "FULL LAYBYE REFUND,LAYBYE CREDIT NOTE");
  EXPECT_EQ(f.HqCount("DEBTxan"), 1);
}

TEST(LaybyeRefund, FailuresWriteNothing) {
  struct Case {
    const char* name;
    std::function<void(RefundFixture&)> arrange;
    const char* message;  // the start of it
  };
  const std::vector<Case> cases = {
      {"laybye account missing", [](RefundFixture& f) { f.Hq("DELETE FROM DEBMaster"); },
       "DEFAULT LAYBYE ACCOUNT NOT FOUND"},
      {"stock row refused", [](RefundFixture& f) { f.StockLine(7, "A1", 1, ""); },
       "Error Releasing Laybye Stock : 5001 - Error Updating STKBALANCE :\r4 - "},
      {"item missing at HQ", [](RefundFixture& f) { f.StockLine(7, "Z9", 1); },
       "Error Releasing Laybye Stock : 5001 - Error Reading STKMaster Stock Item : Z9, R1"},
      {"kit component missing at HQ",
       [](RefundFixture& f) {
         f.Hq("INSERT INTO STKKitMaster (CO, Branch, StockCode, KitStockCode, KitQty) VALUES ('01','001','KIT','C9',1)");
       },
       "Error Releasing Laybye Stock : 5001 - System Error : Kit Child Item NOT Found"},
      {"branch header missing", [](RefundFixture& f) { f.Branch("DELETE FROM POSLBHead"); },
       "POSLBHead NOT FOUND : [POSLBR] - R1"},
      {"refund document missing", [](RefundFixture& f) { f.Branch("UPDATE DOCHeader SET Branch = '009'"); },
       "DOCHeader NOT FOUND : [POSLBR] - R1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RefundFixture f(25);
    c.arrange(f);
    const std::string before = f.HqRows();
    const auto id = f.Trigger();
    f.RunCycle();
    EXPECT_EQ(f.Status(id), "5");
    EXPECT_EQ(f.Message(id).substr(0, std::string(c.message).size()), c.message) << f.Message(id);
    EXPECT_EQ(f.HqRows(), before);
    EXPECT_EQ(f.HqScalar("SELECT GROUP_CONCAT(Laybye) FROM STKBalance"), "2.5");
  }
}

// The server killed after any commit of a full refund (the refund with its
// goods released, the aged-balance rebuild, the write-back): the next
// delivery leaves HQ as one clean run does.
TEST(LaybyeRefund, KilledAfterAnyCommitTheNextDeliveryCompletesIt) {
  qtest::ExpectCompleteAfterACrashAtEveryCommit([](qtest::ServerFixture& f) {
    laybyetest::LaybyeSeeds laybye(f);
    SeedRefund(laybye, 25);
    return qtest::CrashRun::OwnBranch(f, AddRefundTrigger(f));
  });
}
