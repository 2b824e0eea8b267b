// Debtor refunds end to end: the branch's pay-out and a trigger, one cycle,
// then HQ's pay-out copy, debtor transaction, ledger lines, aged balances and
// queued triggers.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "platform/Formats.h"
#include "support/CrashAtCommit.h"
#include "support/ServerFixture.h"

using qplat::Q;
using qtest::ServerFixture;

namespace {

// A debtor; the refund account (GL parameter 4) 8400; cash on hand 1100 for
// the company (GL parameter 6) and 1150 for branch 001 (its parameter 171);
// the links of "DEBRFN" for the one-posting form.
void SeedRefunds(ServerFixture& f) {
  // Seeds HQ only; the branch side gets just the pay-out rows AddPayout writes. The trace counter
  // starts at 41, so the first refund that posts to the ledger draws 42, and a counter still at 41
  // afterwards proves no trace was taken. D100 is the only debtor, so D999 fails the lookup.
  f.Hq(
      "INSERT INTO DEBMaster (CO, Branch, Account, Name, DebtorType) VALUES ('01','001','D100','Debtor 100','D');"
      "INSERT INTO SYSParameter (CO, Branch, ModCode, UserCode, ParamType, ParamNo, ParamValue) VALUES "
      "('01','','GLG','','',4,'8400'),('01','001','','','B',171,'1150');"
      "INSERT INTO GLGAccMaster (CO, GLAccNo, Description) VALUES ('01',1000,'Debtors Control'),"
      "('01',1100,'Cash on Hand'),('01',1150,'Cash on Hand 001'),('01',8400,'Refunds');"
      "INSERT INTO GLGTxTpLinks (CO, TxTp, GLAccNo, DrCr, AmountType) VALUES "
      "('01','DEBRFN',1000,'D','I'),('01','DEBRFN',1100,'C','I');"
      "INSERT INTO SysNumbers (CO, Branch, ModCode, TxTp, Number) VALUES ('01','','GLG','GLGTRC',41);");
  // Parameter 20 at "Y" turns on ledger lines; at "N" the refund writes no GLGAccTxans rows and
  // draws no trace, as WithoutLedger checks.
  f.ctx.ParamTables.par_CO[20] = "Y";
  // At "Y" the posting takes the two-line form, refund account 8400 against branch cash 1150; at
  // "N" it follows the DEBRFN links, 1000 against 1100.
  f.ctx.ParamTables.par_CO[91] = "Y";
  // Company cash account; it agrees with the credit line the DEBRFN links name.
  f.ctx.ParamTables.par_GLG[6] = "1100";
}

// The pay-out at the branch (till, or cash office with `cof`) and its trigger.
int64_t AddPayout(ServerFixture& f, const std::string& docNo, const std::string& text1 = "",
                  const std::string& payDate = "2024/03/06", const std::string& debtor = "D100") {
  // Only "COF" selects the cash-office table and till C9; every other Text1, including "TILL",
  // "SAFE" and empty, writes to POSPayOuts at till T1, so rejecting "SAFE" is left to the cycle's
  // read of the trigger. Both rows carry 250, no VAT, and the debtor in SAPGLAcNo.
  if (text1 == "COF")
    f.Branch("INSERT INTO POSCOFPayOuts (CO, Branch, COFTillNo, DocNo, TxTp, PayoutCode, PayDate, PayTime, Payee, "
             "Details, Reference, Supervisor, Amount, VATAmount, GLAcNo, SAPGLAcNo, DTODate, DTOTime, DTOUser, "
             "DTOMacID, CCYCode) VALUES ('01','001','C9'," +
             Q(docNo) + ",'POSCOP','REFUND'," + Q(payDate) + ",'11:00:00','Mr D','Refund to D100','RF1','SUP',250,0,"
             "'DEBPAY'," + Q(debtor) + ",'2024/03/06','11:00:01','CASHIER','COFMAC','ZAR')");
  else
    f.Branch("INSERT INTO POSPayOuts (CO, Branch, TillNo, CashupNo, DocNo, TxTp, PayoutCode, PayDate, Paytime, Payee, "
             "Details, Reference, Supervisor, Amount, VATAmount, GLAcNo, SAPGLAcNo, DTODate, DTOTime, DTOUser, "
             "DTOMacID) VALUES ('01','001','T1',4," +
             Q(docNo) + ",'POSCOP','DEBRFN'," + Q(payDate) + ",'11:00:00','Mr D','Refund to D100','RF1','SUP',250,0,"
             "'DEBPAY'," + Q(debtor) + ",'2024/03/06','11:00:01','CASHIER','TILLMAC')");
  // The trigger carries the document number, the source in Text1 and the debtor; its returned id
  // is what Status and Message are read by.
  return f.AddTrigger("DEBRFN", {{"DocNo", docNo}, {"Text1", text1}, {"LinkCode", "REFUND"}, {"Account", debtor}});
}

// Every test builds its own fixture, so each starts from the seeded state with the counter at 41.
struct RefundFixture : ServerFixture {
  RefundFixture() { SeedRefunds(*this); }
  int64_t Payout(const std::string& docNo, const std::string& text1 = "", const std::string& payDate = "2024/03/06",
                 const std::string& debtor = "D100") {
    return AddPayout(*this, docNo, text1, payDate, debtor);
  }

  // Sums the six HQ tables a refund can write; 0 means a refused refund left nothing, and an
  // unchanged total means a repeat wrote nothing new.
  int64_t HqTotal() const {
    return HqCount("POSPayOuts") + HqCount("POSCOFPayOuts") + HqCount("DEBTxan") + HqCount("GLGAccTxans") +
           HqCount("SvrTrig") + HqCount("DEBBalance");
  }
};

// One pay-out source: the Text1 it sends, the HQ table that must end up holding the copy, and the
// base document type and number the debtor transaction must name, which are the source kind and
// its till number.
struct SourceCase {
  const char* name;
  const char* text1;
  const char* table;      // where HQ keeps the pay-out
  const char* baseType;   // of the debtor transaction
  const char* baseDocNo;
};
// Lets googletest print a case by its name instead of its raw bytes.
void PrintTo(const SourceCase& c, std::ostream* os) { *os << c.name; }

class RefundSource : public ::testing::TestWithParam<SourceCase> {};

// 2024/03/06 lands in period 100; the checks show the debit to 8400 and the credit to 1150 share
// trace 42, while the debtor transaction itself keeps Gltrace 0 and names 1150.
TEST_P(RefundSource, TwoLinePostingDebitsTheRefundAccountAndCreditsTheBranchCash) {
  const SourceCase& c = GetParam();
  RefundFixture f;
  const auto id = f.Payout("5001", c.text1);
  f.RunCycle();
  EXPECT_EQ(f.Message(id), "Transaction Successfull");
  EXPECT_EQ(f.Status(id), "9");
  EXPECT_EQ(f.HqCount(c.table, "DocNo = '5001' AND Amount = 250 AND SAPGLAcNo = 'D100' AND DTOUser = 'CASHIER'"), 1);
  // Guards against a till refund also landing in the cash-office table, or the reverse.
  EXPECT_EQ(f.HqCount("POSPayOuts") + f.HqCount("POSCOFPayOuts"), 1);
  // One new trace number for both lines, dated and stamped as the pay-out.
  EXPECT_EQ(f.HqCount("GLGAccTxans"), 2);
  EXPECT_EQ(f.HqCount("GLGAccTxans", "GLTrace = 42 AND GLAccNo = 8400 AND DrCr = 'D' AND Debit = 250 AND Credit = 0 "
                                     "AND Amount = 250 AND TxTp = 'DEBRFN' AND DocTxTp = 'POSCOP' AND AP = 100 "
                                     "AND TranDate = '2024/03/06' AND DocNo = '5001' AND Ref1 = '5001' "
                                     "AND Account = 'D100' AND Remarks = 'RF1' AND DTOUser = 'CASHIER'"),
            1);
  EXPECT_EQ(f.HqCount("GLGAccTxans", "GLTrace = 42 AND GLAccNo = 1150 AND DrCr = 'C' AND Credit = 250"), 1);
  EXPECT_EQ(f.HqScalar("SELECT Number FROM SysNumbers WHERE TxTp = 'GLGTRC'"), "42");
  EXPECT_EQ(f.HqCount("DEBTxan", "CO = '01' AND Branch = '001' AND Account = 'D100' AND DebtorType = 'D' "
                                 "AND SourceBranch = '001' AND TxNo = 5001 AND DocNo = '5001' AND DocType = 'R' "
                                 "AND TxTp = 'DEBRFN' AND DrCr = 'D' AND Amount = 250 AND Balance = 250 "
                                 "AND PaidAmount = 250 AND VATCode = 'Z' AND Gltrace = 0 AND GLAccNo = 1150 "
                                 "AND AP = 100 AND PaymentDue = '2024/03/06' AND BaseDocType = " +
                                     Q(c.baseType) + " AND BaseDocNo = " + Q(c.baseDocNo) +
                                     " AND DTOUser = 'HQSVR' AND DTODate = '2024/03/07'"),
            1);
  EXPECT_EQ(f.HqScalar("SELECT DCurr FROM DEBBalance WHERE Account = 'D100' AND AP = 100"), "250");
  // Copies of the trigger are queued for branches 002 and 003 only; the total of 2 shows none is
  // queued back to branch 001.
  EXPECT_EQ(f.HqCount("SvrTrig", "TxTp = 'DEBRFN' AND DocNo = '5001' AND Branch IN ('002','003')"), 2);
  EXPECT_EQ(f.HqCount("SvrTrig"), 2);
  // Delivering the same trigger again must leave HQ unchanged apart from DEBBalance.RecID, which
  // the helper is told not to compare.
  qtest::ExpectRedeliveryChangesNothing(f, id, {"DEBBalance.RecID"});
}

// The process died after the refund committed, before the balances were
// rewritten; the pay-out of an earlier period is aged from its own period.
TEST_P(RefundSource, ARerunAfterACrashBeforeTheRecalculationRebuildsTheBalances) {
  const SourceCase& c = GetParam();
  RefundFixture f;
  // 2024/02/20 falls in period 99, before the March run, so the rebuilt balances must age from
  // that earlier period.
  const auto id = f.Payout("5007", c.text1, "2024/02/20");
  f.RunCycle();
  ASSERT_EQ(f.Status(id), "9") << f.Message(id);
  qtest::ExpectRerunRebuildsBalances(f, id, "DEBBalance");
  EXPECT_EQ(f.Status(id), "9");
  // The rerun reports the document as already processed rather than writing a second debtor
  // transaction.
  EXPECT_EQ(f.Message(id), "DebTxan Already Exists - Document Already Processed Successfully");
}

// The first two cases differ only in Text1 being empty or "TILL", showing both reach the till
// table with the same base document.
INSTANTIATE_TEST_SUITE_P(Debtors, RefundSource,
                         ::testing::Values(SourceCase{"TillByDefault", "", "POSPayOuts", "TIL", "T1"},
                                           SourceCase{"Till", "TILL", "POSPayOuts", "TIL", "T1"},
                                           SourceCase{"CashOffice", "COF", "POSCOFPayOuts", "COF", "C9"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The cash office's day upload copies its pay-outs to HQ too; whichever comes
// first, HQ keeps one row of the pay-out.
TEST(DebRefund, APayoutHqHoldsAlreadyIsNotDoubled) {
  // HQ already holds an older copy with Details 'old'; after the cycle the single row carries the
  // branch's details and user, so the incoming copy replaces it instead of adding a second.
  RefundFixture f;
  f.Hq("INSERT INTO POSCOFPayOuts (CO, Branch, COFTillNo, DocNo, TxTp, PayoutCode, PayDate, Amount, GLAcNo, "
       "SAPGLAcNo, Details) VALUES ('01','001','C9','5006','POSCOP','REFUND','2024/03/06',250,'DEBPAY','D100','old')");
  const auto id = f.Payout("5006", "COF");
  f.RunCycle();
  ASSERT_EQ(f.Status(id), "9") << f.Message(id);
  EXPECT_EQ(f.HqCount("POSCOFPayOuts"), 1);
  EXPECT_EQ(f.HqCount("POSCOFPayOuts", "DocNo = '5006' AND Details = 'Refund to D100' AND DTOUser = 'CASHIER'"), 1);
  EXPECT_EQ(f.HqCount("DEBTxan", "DocNo = '5006'"), 1);
}

TEST(DebRefund, WithoutParameter91OnePostingFollowsTheLinksOfTheType) {
  RefundFixture f;
  // With 91 at "N" the debtor transaction takes trace 42 and account 1100, where the two-line form
  // leaves Gltrace 0 and names 1150.
  f.ctx.ParamTables.par_CO[91] = "N";
  const auto id = f.Payout("5002");
  f.RunCycle();
  ASSERT_EQ(f.Status(id), "9") << f.Message(id);
  EXPECT_EQ(f.HqCount("GLGAccTxans"), 2);
  EXPECT_EQ(f.HqCount("GLGAccTxans", "GLTrace = 42 AND GLAccNo = 1000 AND DrCr = 'D' AND Amount = 250 "
                                     "AND TxTp = 'DEBRFN' AND DocNo = '5002'"),
            1);
  EXPECT_EQ(f.HqCount("GLGAccTxans", "GLTrace = 42 AND GLAccNo = 1100 AND DrCr = 'C' AND Amount = 250"), 1);
  // The branch's own cash account counts only while parameter 91 is not "N".
  EXPECT_EQ(f.HqCount("DEBTxan", "DocNo = '5002' AND Gltrace = 42 AND GLAccNo = 1100"), 1);
}

TEST(DebRefund, WithoutLedgerOnlyThePayoutAndTheDebtorTransactionAreWritten) {
  RefundFixture f;
  // With the ledger off the counter must stay at 41 and the debtor transaction's trace at 0.
  f.ctx.ParamTables.par_CO[20] = "N";
  const auto id = f.Payout("5003");
  f.RunCycle();
  ASSERT_EQ(f.Status(id), "9") << f.Message(id);
  EXPECT_EQ(f.HqCount("GLGAccTxans"), 0);
  EXPECT_EQ(f.HqScalar("SELECT Number FROM SysNumbers WHERE TxTp = 'GLGTRC'"), "41");
  EXPECT_EQ(f.HqCount("POSPayOuts", "DocNo = '5003'"), 1);
  EXPECT_EQ(f.HqCount("DEBTxan", "DocNo = '5003' AND Gltrace = 0"), 1);
}

TEST(DebRefund, APayoutOfAnEarlierPeriodIsPostedInItsPeriodAndAgedFromThere) {
  RefundFixture f;
  // 2024/02/10 lies in period 99, one before the period 100 the other tests post in.
  const auto id = f.Payout("5004", "", "2024/02/10");
  f.RunCycle();
  ASSERT_EQ(f.Status(id), "9") << f.Message(id);
  EXPECT_EQ(f.HqCount("DEBTxan", "DocNo = '5004' AND AP = 99 AND TranDate = '2024/02/10'"), 1);
  EXPECT_EQ(f.HqCount("GLGAccTxans", "AP = 99"), 2);
  // The amount is current in period 99 and has moved to D030 by period 100.
  EXPECT_EQ(f.HqScalar("SELECT DCurr FROM DEBBalance WHERE Account = 'D100' AND AP = 99"), "250");
  EXPECT_EQ(f.HqScalar("SELECT D030 FROM DEBBalance WHERE Account = 'D100' AND AP = 100"), "250");
}

TEST(DebRefund, ASecondRunEndsDoneAndWritesNothingNew) {
  RefundFixture f;
  const auto first = f.Payout("5005");
  f.RunCycle();
  ASSERT_EQ(f.Status(first), "9") << f.Message(first);
  // Taken after the first run so the second can be checked to add no rows.
  const int64_t before = f.HqTotal();
  // The repeat trigger has no Text1 or LinkCode; the document number and debtor are enough for the
  // cycle to find the existing debtor transaction and stop.
  const auto again = f.AddTrigger("DEBRFN", {{"DocNo", "5005"}, {"Account", "D100"}});
  f.RunCycle();
  EXPECT_EQ(f.Status(again), "9");
  EXPECT_EQ(f.Message(again), "DebTxan Already Exists - Document Already Processed Successfully");
  EXPECT_EQ(f.HqTotal(), before);
  EXPECT_EQ(f.HqScalar("SELECT Number FROM SysNumbers WHERE TxTp = 'GLGTRC'"), "42");
}

// One refused refund: HQ statements run before the pay-out is added, the pay-out's source,
// document number and debtor, and the exact message the trigger must end with.
struct FailCase {
  const char* name;
  const char* seed;  // HQ statements before the cycle
  const char* text1;
  const char* docNo;
  const char* debtor;
  const char* message;
};
void PrintTo(const FailCase& c, std::ostream* os) { *os << c.name; }

class RefundRefused : public ::testing::TestWithParam<FailCase> {};

// Each refusal is checked for status "5", its message, an untouched HQ and a counter still at 41,
// so it must be refused before any write or trace draw.
TEST_P(RefundRefused, EndsFailedWithNothingWrittenNorTraceTaken) {
  const FailCase& c = GetParam();
  RefundFixture f;
  f.Hq(c.seed);
  const auto id = f.Payout(c.docNo, c.text1, "2024/03/06", c.debtor);
  f.RunCycle();
  EXPECT_EQ(f.Status(id), "5");
  EXPECT_EQ(f.Message(id), c.message);
  EXPECT_EQ(f.HqTotal(), 0);
  EXPECT_EQ(f.HqScalar("SELECT Number FROM SysNumbers WHERE TxTp = 'GLGTRC'"), "41");
}

// The seeds spoil one input each: ParamValue 'CASH' breaks branch parameter 171, and deleting
// parameter 4 leaves the refund account empty, which the message shows as "".
INSTANTIATE_TEST_SUITE_P(
    Debtors, RefundRefused,
    ::testing::Values(
        FailCase{"DebtorMissingAtHq", "", "", "5101", "D999", "Debtor Account DOES NOT EXISTS at Head Office: D999"},
        FailCase{"UnknownSource", "", "SAFE", "5102", "D100",
                 "[debrfn_Read_SourceData] Unknown Pay-out Source in Text1 : \"SAFE\" (TILL, COF or empty expected)"},
        FailCase{"DocNoNotAWholeNumber", "", "", "R-5103", "D100",
                 "[debrfn_PostRefund] Document Number is not a whole number : \"R-5103\""},
        FailCase{"CashAccountNotAWholeNumber", "UPDATE SYSParameter SET ParamValue = 'CASH' WHERE ParamNo = 171", "",
                 "5104", "D100",
                 "[debrfn_PostRefund] Cash-on-Hand GL Account of Branch 001 is not a whole number : \"CASH\""},
        FailCase{"RefundAccountNotAWholeNumber", "DELETE FROM SYSParameter WHERE ParamNo = 4", "", "5105", "D100",
                 "[debrfn_PostRefund] GL Parameter 4 (Refund Account) is not a whole number : \"\""}),
    [](const auto& info) { return std::string(info.param.name); });

// No pay-out is written at the branch, so the read of 5404 finds nothing; the trigger has no
// Text1, so the till table is the one searched, as the message names it.
TEST(DebRefund, APayoutMissingAtTheBranchFails) {
  RefundFixture f;
  const auto id = f.AddTrigger("DEBRFN", {{"DocNo", "5404"}});
  f.RunCycle();
  EXPECT_EQ(f.Status(id), "5");
  EXPECT_EQ(f.Message(id), "POSPayOuts Record NOT FOUND : [DEBRFN] - 5404");
  EXPECT_EQ(f.HqTotal(), 0);
}

}  // namespace

// The server killed after any commit of a refund (the two-line posting's
// trace number, the posting, the aged-balance rebuild, the write-back): the
// next delivery leaves HQ as one clean run does, by till and cash office,
// with either ledger form.
TEST(DebRefund, KilledAfterAnyCommitTheNextDeliveryCompletesIt) {
  // Each case sets Text1 and the two company parameters, so the crash sweep covers the cash office
  // with the two-line posting and the till with the posting by links.
  struct Case {
    const char* name;
    const char* text1;
    const char* param20;
    const char* param91;
  };
  const Case cases[] = {
      {"cash office, two-line posting", "COF", "Y", "Y"},
      {"till, posting by the type's links", "TILL", "Y", "N"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A debtor row names its ledger trace, drawn from a counter as GLTrace is.
    const std::set<std::string> drawn = {"DEBTxan.Gltrace"};
    // The setup seeds HQ, sets both parameters and adds a pay-out dated 2024/02/20, in the earlier
    // period, then hands the fixture and trigger id to the helper.
    qtest::ExpectCompleteAfterACrashAtEveryCommit(
        [&c](ServerFixture& f) {
          SeedRefunds(f);
          f.ctx.ParamTables.par_CO[20] = c.param20;
          f.ctx.ParamTables.par_CO[91] = c.param91;
          return qtest::CrashRun::OwnBranch(f, AddPayout(f, "5201", c.text1, "2024/02/20"));
        },
        drawn);
  }
}
