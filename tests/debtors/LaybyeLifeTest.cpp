// A laybye's life end to end at branch 001, one trigger after the other as
// the branch sends them, and the refund of an expired laybye and the reversal
// of a payment on their own.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "debtors/LaybyeScenario.h"
#include "support/CrashAtCommit.h"

using laybyetest::LaybyeFixture;

namespace {

std::map<std::string, std::string> DocTrigger(const std::string& docNo, const std::string& lbCustNo = "LB100") {
  return {{"Account", "DLB1"}, {"DocNo", docNo}, {"Text1", lbCustNo}, {"Text2", "5001"}};
}

// HQ's items and laybye account, the ledger on.
void SeedLife(laybyetest::LaybyeSeeds& s) {
  s.Items();
  s.LaybyeAccount();
  s.fx.ctx.ParamTables.par_CO[20] = "Y";
  s.fx.Hq("INSERT INTO STKMaster (CO, Branch, StockCode, LinkCode, StockType) VALUES ('01','001','B2','','S'),"
          "('01','001','C3','','S')");
}

struct LifeFixture : LaybyeFixture {
  LifeFixture() { SeedLife(*this); }
  // Runs one trigger and gives its outcome; a trigger that did its work is
  // run again as if its write-back had been lost, which must change nothing.
  std::string Run(const std::string& txTp, const std::map<std::string, std::string>& fields) {
    const auto id = AddTrigger(txTp, fields);
    RunCycle();
    const std::string outcome = Status(id) + " " + Message(id);
    if (outcome == "9 Transaction Successfull") qtest::ExpectRedeliveryChangesNothing(*this, id, {"DEBBalance.RecID"});
    return outcome;
  }
};

}  // namespace

TEST(LaybyeLife, CustomerSaleItemPaymentReversalAndRefund) {
  LifeFixture f;
  f.Customer();
  f.Header(400, 600, "LB100", 10);
  f.Line(1, "A1", 1, 700);
  f.Line(2, "B2", 2, 300);
  f.LedgerRow("POSLBS", "2024/03/01", "LAYBYE DEPOSIT", 400, "C");
  EXPECT_EQ(f.Run("POSLBC", {{"Account", "LB100"}}), "9 Transaction Successfull");
  EXPECT_EQ(f.Run("POSLBS", {{"Account", "LB100"}, {"DocNo", "5001"}}), "9 Transaction Successfull");
  f.Line(3, "C3", 1, 149.99);
  EXPECT_EQ(f.Run("POSLIA", {{"Account", "LB100"}, {"DocNo", "5001"}, {"Text3", "3"}}), "9 Transaction Successfull");
  f.PaymentDocument("P1", 100);
  EXPECT_EQ(f.Run("POSLPM", DocTrigger("P1")), "9 Transaction Successfull");

  f.RefundDocument("POSLPR", "PR1", 150);
  EXPECT_EQ(f.Run("POSLPR", DocTrigger("PR1", "IGNORED")), "9 Transaction Successfull");
  EXPECT_EQ(f.HqScalar("SELECT Paid || '|' || Balance || '|' || Levy FROM POSLBHead"), "250.0|750.0|20.0");
  EXPECT_EQ(f.HqScalar("SELECT GROUP_CONCAT(DETAILS || ':' || DRCR || ':' || AMOUNT || ':' || REFERENCE || ':' || "
                       "LBCUSTNO, ' ') FROM (SELECT * FROM POSLBTXAN WHERE TXTP = 'POSLPR' ORDER BY RecID)"),
            "LAYBYE PAYMENT REVERSAL:D:150.0:LB100:LB100 PAYMENT REVERSAL LEVY CHARGED:C:10.0:LB100:LB100");
  EXPECT_EQ(f.HqCount("DOCHeader", "TxTp = 'POSLPR'"), 1);
  // The posting "DEBPMR" of the laybye account, no contra.
  EXPECT_EQ(f.HqScalar("SELECT GROUP_CONCAT(GLAccNo || ':' || DrCr || ':' || Amount || ':' || Account || ':' || "
                       "Details, ' ') FROM (SELECT * FROM GLGAccTxans WHERE TxTp = 'DEBPMR' ORDER BY GLAccNo)"),
            "1100:D:150.0:LAYBYE:Laybye Payment: [LAYBYE] LB100 8400:C:150.0:LAYBYE:Laybye Payment: [LAYBYE] LB100");
  EXPECT_EQ(f.HqScalar("SELECT TxTp || '|' || DrCr || '|' || Details || '|' || Amount || '|' || (Gltrace = (SELECT "
                       "GLTrace FROM GLGAccTxans WHERE TxTp = 'DEBPMR' LIMIT 1)) FROM DEBTxan WHERE DocNo = 'PR1'"),
            "DEBPMR|D|Laybye Payment Reversal|150.0|1");
  const std::string before = f.HqRows() + f.HqScalar("SELECT Paid FROM POSLBHead");
  EXPECT_EQ(f.Run("POSLPR", DocTrigger("PR1")), "9 Laybye Payment Reversal Already Processed");
  EXPECT_EQ(f.HqRows() + f.HqScalar("SELECT Paid FROM POSLBHead"), before);

  f.Branch("UPDATE POSLBDetail SET LinkQty = Quantity");
  f.RefundDocument("POSLBR", "R1", 250);
  EXPECT_EQ(f.Run("POSLBR", DocTrigger("R1")), "9 Transaction Successfull");
  EXPECT_EQ(f.HqScalar("SELECT GROUP_CONCAT(StockCode || ':' || Laybye, ' ') FROM (SELECT * FROM STKBalance ORDER BY "
                       "StockCode)"),
            "A1:-1.0 B2:-2.0 C3:-1.0");
  EXPECT_EQ(f.HqScalar("SELECT GROUP_CONCAT(TxTp || ':' || DrCr || ':' || Amount, ' ') FROM (SELECT * FROM DEBTxan "
                       "ORDER BY RecID)"),
            "DEBPMT:C:100.0 DEBPMR:D:150.0 DEBPMR:D:250.0 DEBPMR:D:10.0");
  // The full refund leaves HQ's header as it stood.
  EXPECT_EQ(f.HqScalar("SELECT Paid || '|' || Balance || '|' || Status FROM POSLBHead"), "250.0|750.0|O");
}

TEST(LaybyeLife, AnExpiredLaybyeIsRefundedOnce) {
  LifeFixture f;
  f.Header(400, 600, "LB100", 25);
  f.HqHeader("O", 400, 600, 10);
  f.StockLine(1, "A1", 1);
  EXPECT_EQ(f.Run("POSLEX", DocTrigger("X1")), "9 Transaction Successfull");
  EXPECT_EQ(f.HqScalar("SELECT Status FROM POSLBHead"), "E");

  f.RefundDocument("POSLER", "ER1", 375);
  EXPECT_EQ(f.Run("POSLER", DocTrigger("ER1", "IGNORED")), "9 Transaction Successfull");
  EXPECT_EQ(f.HqScalar("SELECT Status || '|' || Paid || '|' || Balance || '|' || Levy FROM POSLBHead"),
            "X|0.0|0.0|35.0");
  EXPECT_EQ(f.HqScalar("SELECT GROUP_CONCAT(TXTP || ':' || DETAILS || ':' || DRCR || ':' || AMOUNT || ':' || "
                       "REFERENCE, ' ') FROM (SELECT * FROM POSLBTXAN WHERE TXTP <> 'POSLEX' ORDER BY RecID)"),
            "POSLER:LAYBYE EXPIRE REFUND:D:375.0:LB100 POSLER:REFUND LEVY CHARGED:D:25.0:LB100 "
            "POSLBC:LAYBYE CREDIT NOTE:C:1000.0:LB100");
  EXPECT_EQ(f.HqCount("DOCHeader", "TxTp = 'POSLER' AND DocNo = 'ER1'"), 1);
  EXPECT_EQ(f.HqScalar("SELECT GROUP_CONCAT(Details || ':' || DrCr || ':' || Amount, ' ') FROM (SELECT * FROM "
                       "DEBTxan ORDER BY RecID)"),
            "Laybye refund:D:375.0 PAYMENT REFUND LEVY:D:25.0");
  EXPECT_EQ(f.HqCount("GLGAccTxans"), 0);

  const std::string before = f.HqRows();
  EXPECT_EQ(f.Run("POSLER", DocTrigger("ER1")), "9 Laybye Refund Already Processed");
  EXPECT_EQ(f.HqRows(), before);
}

// Without HQ's header the reversal and the expired refund still write their
// other rows; no header row changes.
TEST(LaybyeLife, WithoutAnHqHeaderTheOtherRowsAreStillWritten) {
  for (const char* txTp : {"POSLPR", "POSLER"}) {
    SCOPED_TRACE(txTp);
    LifeFixture f;
    f.Header(400, 600, "LB100", 5);
    f.Hq("INSERT INTO POSLBHead (CO, Branch, LBCustNo, LBNo, Paid, Status) VALUES ('01','001','LB100','5999',1,'E')");
    f.RefundDocument(txTp, "D1", 50);
    EXPECT_EQ(f.Run(txTp, DocTrigger("D1")), "9 Transaction Successfull");
    EXPECT_EQ(f.HqScalar("SELECT Paid || '|' || Status FROM POSLBHead"), "1.0|E");
    EXPECT_EQ(f.HqCount("POSLBTXAN"), std::string(txTp) == "POSLPR" ? 2 : 3);
    EXPECT_EQ(f.HqCount("DOCHeader"), 1);
    EXPECT_GE(f.HqCount("DEBTxan"), 1);
  }
}

TEST(LaybyeLife, FailedRefundsAndReversalsWriteNothing) {
  struct Case {
    const char* name;
    const char* txTp;
    std::function<void(LifeFixture&)> arrange;
    const char* message;  // the start of it
  };
  const std::vector<Case> cases = {
      {"reversal, laybye account missing", "POSLPR", [](LifeFixture& f) { f.Hq("DELETE FROM DEBMaster"); },
       "DEFAULT LAYBYE ACCOUNT NOT FOUND"},
      {"expired refund, laybye account missing", "POSLER", [](LifeFixture& f) { f.Hq("DELETE FROM DEBMaster"); },
       "DEFAULT LAYBYE ACCOUNT NOT FOUND"},
      {"reversal in a closed period", "POSLPR", [](LifeFixture& f) { f.Hq("UPDATE SysAP SET APOpen = 'N'"); },
       "Error Posting GL Txans : D1 - 99 - Account Period : 100 IS CLOSED"},
      {"reversal, branch header missing", "POSLPR", [](LifeFixture& f) { f.Branch("DELETE FROM POSLBHead"); },
       "System Error : Laybye Header not found for : 5001"},
      {"expired refund, document missing", "POSLER", [](LifeFixture& f) { f.Branch("DELETE FROM DOCHeader"); },
       "DOCHeader NOT FOUND : [POSLER] - D1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LifeFixture f;
    f.Header(400, 600, "LB100", 5);
    f.HqHeader("E");
    f.Hq("UPDATE SysAP SET APActive = 'Y', APOpen = 'Y'");
    f.RefundDocument(c.txTp, "D1", 50);
    c.arrange(f);
    const std::string before = f.HqRows() + f.HqScalar("SELECT Status || Paid || Levy FROM POSLBHead");
    const auto id = f.AddTrigger(c.txTp, DocTrigger("D1"));
    f.RunCycle();
    EXPECT_EQ(f.Status(id), "5");
    EXPECT_EQ(f.Message(id).substr(0, std::string(c.message).size()), c.message) << f.Message(id);
    EXPECT_EQ(f.HqRows() + f.HqScalar("SELECT Status || Paid || Levy FROM POSLBHead"), before);
  }
}

// The server killed after any commit of an expired laybye's refund or a
// payment reversal (the reversal's ledger trace number and posting, the
// document with its debtor and laybye rows and HQ's header, the aged-balance
// rebuild, the write-back): the next delivery leaves HQ as one clean run does.
TEST(LaybyeLife, KilledAfterAnyCommitTheNextDeliveryCompletesIt) {
  struct Case {
    const char* name;
    const char* txTp;
    const char* hqStatus;  // of HQ's header
  };
  const Case cases[] = {
      {"expired laybye's refund", "POSLER", "E"},
      {"payment reversal, posted to the ledger", "POSLPR", "O"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A debtor row names its ledger trace, drawn from a counter as GLTrace is.
    const std::set<std::string> drawn = {"DEBTxan.Gltrace"};
    qtest::ExpectCompleteAfterACrashAtEveryCommit(
        [&c](qtest::ServerFixture& f) {
          laybyetest::LaybyeSeeds laybye(f);
          SeedLife(laybye);
          laybye.Header(400, 600, "LB100", 25);
          laybye.HqHeader(c.hqStatus, 400, 600, 10);
          laybye.StockLine(1, "A1", 1);
          laybye.RefundDocument(c.txTp, "D1", 150);
          return qtest::CrashRun::OwnBranch(f, f.AddTrigger(c.txTp, DocTrigger("D1")));
        },
        drawn);
  }
}
