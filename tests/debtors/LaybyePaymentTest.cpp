// A laybye payment end to end: the document copied, the ledger posted with
// the branch's cash-on-hand contra, the debtor and the laybye ledger credited.
#include <gtest/gtest.h>

#include "debtors/LaybyeScenario.h"
#include "support/CrashAtCommit.h"

using laybyetest::LaybyeFixture;

namespace {

std::map<std::string, std::string> PaymentTrigger(const std::string& lbNo = "5001") {
  return {{"Account", "DLB1"}, {"DocNo", "P1"}, {"Text1", "LB100"}, {"Text2", lbNo}};
}

}  // namespace

TEST(LaybyePayment, CopiesPostsAndCreditsTheDebtorAndTheLaybye) {
  LaybyeFixture f;
  f.ctx.ParamTables.par_CO[20] = "Y";
  f.PaymentDocument("P1", 123456.78);
  auto id = f.AddTrigger("POSLPM", PaymentTrigger());
  f.RunCycle();
  EXPECT_EQ(f.Status(id), "9");
  EXPECT_EQ(f.Message(id), "Transaction Successfull");
  qtest::ExpectRedeliveryChangesNothing(f, id, {"DEBBalance.RecID"});
  EXPECT_EQ(f.HqScalar("SELECT Branch || '|' || SourceBranch || '|' || Name || '|' || TotalIncl || '|' || CCYSale || "
                       "'|' || RegNo FROM DOCHeader"),
            "001|001|  O'Brien  |123456.78|N|");
  EXPECT_EQ(f.HqScalar("SELECT COUNT(*) || '|' || CardNo || '|' || CardCVC || '|' || Amount FROM DOCPayments"),
            "1|4111||123456.78");
  // The posting: the linked account credited, the branch's cash on hand debited.
  EXPECT_EQ(f.HqScalar("SELECT GROUP_CONCAT(GLAccNo || ':' || DrCr || ':' || Amount || ':' || GLTrace || ':' || "
                       "Details, ' ') FROM (SELECT * FROM GLGAccTxans ORDER BY GLAccNo)"),
            "1100:C:123456.78:71:Laybye Payment: [DLB1] O'Brien 8400:D:123456.78:71:Laybye Payment: [DLB1] O'Brien");
  EXPECT_EQ(f.HqScalar("SELECT TxTp || '|' || DrCr || '|' || DocType || '|' || Amount || '|' || AP || '|' || Gltrace "
                       "|| '|' || BaseDocType || '|' || BaseDocNo || '|' || PaidAmount || '|' || DTOUser FROM DEBTxan"),
            "DEBPMT|C|R|123456.78|100|71|POSLPM|5001|123456.78|TILL1");
  EXPECT_EQ(f.HqScalar("SELECT TXTP || '|' || DETAILS || '|' || DRCR || '|' || BRANCH || '|' || LBCUSTNO || '|' || "
                       "LBNO FROM POSLBTXAN"),
            "POSLPM|LAYBYE PAYMENT|C|001|LB100|5001");
  EXPECT_EQ(f.HqScalar("SELECT (SELECT AMOUNT FROM POSLBTXAN) = (SELECT Amount FROM DEBTxan)"), "1");
  EXPECT_EQ(f.HqScalar("SELECT AMOUNT FROM POSLBTXAN"), "123456.78");
  EXPECT_EQ(f.HqScalar("SELECT DCurr FROM DEBBalance WHERE Account = 'DLB1' AND AP = 100"), "-123456.78");

  const std::string before = f.HqRows();
  id = f.AddTrigger("POSLPM", PaymentTrigger());
  f.RunCycle();
  EXPECT_EQ(f.Status(id), "9");
  EXPECT_EQ(f.Message(id), "Laybye Payment Already Processed");
  EXPECT_EQ(f.HqRows(), before);
  EXPECT_EQ(f.HqScalar("SELECT Number FROM SysNumbers WHERE ModCode = 'GLG'"), "71");
}

// The process died after the payment committed, before the balance was written.
TEST(LaybyePayment, ARerunAfterACrashBeforeTheRecalculationRebuildsTheBalance) {
  LaybyeFixture f;
  f.ctx.ParamTables.par_CO[20] = "Y";
  f.PaymentDocument("P1", 250, "2024/02/20", 99);
  const auto id = f.AddTrigger("POSLPM", PaymentTrigger());
  f.RunCycle();
  ASSERT_EQ(f.Status(id), "9") << f.Message(id);
  qtest::ExpectRerunRebuildsBalances(f, id, "DEBBalance");
  EXPECT_EQ(f.Status(id), "9");
  EXPECT_EQ(f.Message(id), "Laybye Payment Already Processed");
}

TEST(LaybyePayment, WithoutTheLedgerParameterNothingIsPostedAndTheTraceIsZero) {
  LaybyeFixture f;
  f.ctx.ParamTables.par_CO[20] = "y";
  f.PaymentDocument("P1", 250, "2024/02/20", 99);
  const auto id = f.AddTrigger("POSLPM", PaymentTrigger());
  f.RunCycle();
  EXPECT_EQ(f.Status(id), "9");
  EXPECT_EQ(f.HqCount("GLGAccTxans"), 0);
  // The debtor keeps the document's period, the laybye ledger the current one.
  EXPECT_EQ(f.HqScalar("SELECT Gltrace || '|' || AP FROM DEBTxan"), "0|99");
  EXPECT_EQ(f.HqScalar("SELECT AP FROM POSLBTXAN"), "100");
}

TEST(LaybyePayment, FailuresWriteNothing) {
  struct Case {
    const char* name;
    std::string lbNo, docNo, coh, tranDate;
    const char* message;  // the start of it
  };
  for (const Case& c : {
           Case{"blank laybye number", "", "P1", "8400", "2024/03/06",
                "Error Writing POSLBTxan : P1 - 4 - Laybye Number is Blank"},
           Case{"document missing", "5001", "P9", "8400", "2024/03/06", "DOCHeader NOT FOUND : [POSLPM] - P9"},
           Case{"cash on hand not a number", "5001", "P1", "84A0", "2024/03/06",
                "Error Posting GL Txans : P1 - Cash-on-hand account of branch 001 is not an account number"},
           Case{"period closed", "5001", "P1", "8400", "2024/01/15", "Error Posting GL Txans : P1 - "},
       }) {
    SCOPED_TRACE(c.name);
    LaybyeFixture f;
    f.ctx.ParamTables.par_CO[20] = "Y";
    f.ctx.ParamTables.par_GLG[6] = c.coh;
    f.PaymentDocument("P1", 250, c.tranDate);
    auto trigger = PaymentTrigger(c.lbNo);
    trigger["DocNo"] = c.docNo;
    const auto id = f.AddTrigger("POSLPM", trigger);
    f.RunCycle();
    EXPECT_EQ(f.Status(id), "5");
    EXPECT_EQ(f.Message(id).substr(0, std::string(c.message).size()), c.message) << f.Message(id);
    EXPECT_EQ(f.HqRows(),
              "POSLBCust:0 POSLBHead:0 POSLBDetail:0 POSLBTXAN:0 DOCHeader:0 DOCPayments:0 DEBTxan:0 GLGAccTxans:0 "
              "STKBalance:0");
    EXPECT_EQ(f.HqCount("DEBBalance"), 0);
  }
}

// The server killed after any commit of a payment (the ledger's trace
// number, the payment, the aged-balance rebuild, the write-back): the next
// delivery leaves HQ as one clean run does, with the ledger and without.
TEST(LaybyePayment, KilledAfterAnyCommitTheNextDeliveryCompletesIt) {
  for (const char* ledger : {"Y", "N"}) {
    SCOPED_TRACE(std::string("company parameter 20 ") + ledger);
    // A debtor row names its ledger trace, drawn from a counter as GLTrace is.
    const std::set<std::string> drawn = {"DEBTxan.Gltrace"};
    qtest::ExpectCompleteAfterACrashAtEveryCommit(
        [ledger](qtest::ServerFixture& f) {
          laybyetest::LaybyeSeeds laybye(f);
          f.ctx.ParamTables.par_CO[20] = ledger;
          laybye.PaymentDocument("P1", 250, "2024/02/20", 99);
          return qtest::CrashRun::OwnBranch(f, f.AddTrigger("POSLPM", PaymentTrigger()));
        },
        drawn);
  }
}
