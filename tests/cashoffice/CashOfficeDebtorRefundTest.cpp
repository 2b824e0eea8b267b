// Debtor refund paid from the cash office end to end: the pay-out at HQ, one
// "POSCDR" trigger, one cycle, then the debtor transaction, balance and ledger.
#include <gtest/gtest.h>

#include <string>

#include "platform/Formats.h"
#include "support/CrashAtCommit.h"
#include "support/ServerFixture.h"

using qplat::Q;
using qtest::ServerFixture;

namespace {

// The debtor series of branches 001 and 000, the ledger accounts and links of
// the refund, and debtors' account 1100 (GL parameter 18); ledger posting off.
void SeedRefunds(ServerFixture& f) {
  f.Hq("INSERT INTO SysNumbers (CO, Branch, ModCode, TxTp, Number) VALUES ('01','001','DEB','DEBTXN',500),"
       "('01','000','DEB','DEBTXN',700),('01','','GLG','GLGTRC',41);"
       "INSERT INTO SYSParameter (CO, Branch, ModCode, UserCode, ParamNo, ParamValue) VALUES "
       "('01','001','GLG','',18,'1100');"
       "INSERT INTO GLGAccMaster (CO, GLAccNo, Description) VALUES ('01',1100,'Debtors'),('01',8400,'Cash');"
       "INSERT INTO GLGTxTpLinks (CO, TxTp, GLAccNo, DrCr, AmountType) VALUES "
       "('01','POSCDR',1100,'D','I'),('01','POSCDR',8400,'C','I');"
       "UPDATE SysAP SET APActive = 'Y', APOpen = 'Y';");
  f.ctx.ParamTables.par_CO[20] = "N";
}

// A cash-office pay-out to a debtor, as the cash-office day left it at HQ.
void RefundPayout(ServerFixture& f, const std::string& docNo, double amount = 150,
                  const std::string& payDate = "2024/02/20") {
  f.Hq("INSERT INTO POSCOFPayOuts (CO, Branch, COFTillNo, DocNo, TxTp, PayoutCode, PayDate, Payee, Details, Reference, "
       "Amount, GLAcNo, SAPGLAcNo, DTODate, DTOTime, DTOUser, DTOMacID) VALUES ('01','001','C1'," + Q(docNo) +
       ",'POSCOP','REFUND'," + Q(payDate) + ",'Mr D','Refund to D100','RF1'," + qplat::FloatToStr(amount) +
       ",'DEBPAY','D100','2024/02/20','11:00:01','CASHIER','COFMAC')");
}

int64_t RefundTrigger(ServerFixture& f, const std::string& payDate = "2024/02/20") {
  return f.AddTrigger("POSCDR", {{"Description1", payDate}, {"LinkCode", "REFUND"}, {"StockCode", "DEBPAY"}});
}

struct RefundDay : ServerFixture {
  RefundDay() { SeedRefunds(*this); }

  void Payout(const std::string& docNo, double amount = 150, const std::string& payDate = "2024/02/20") {
    RefundPayout(*this, docNo, amount, payDate);
  }

  int64_t Trigger(const std::string& payDate = "2024/02/20") { return RefundTrigger(*this, payDate); }

  std::string DebTxans() {
    return HqScalar("SELECT group_concat(Branch || '|' || Account || '|' || TxNo || '|' || DocNo || '|' || TxTp || '|' || "
                    "DrCr || '|' || DocType || '|' || VATCode || '|' || Amount || '|' || Balance || '|' || PaidAmount "
                    "|| '|' || Gltrace || '|' || AP || '|' || BaseDocType || '|' || BaseDocNo || '|' || BaseDocDate, "
                    "',') FROM (SELECT * FROM DEBTxan ORDER BY RecID)");
  }
  std::string Balances() {
    return HqScalar("SELECT group_concat(Branch || '|' || Account || '|' || AP || '|' || DCurr, ',') FROM DEBBalance");
  }
};

TEST(CashOfficeDebtorRefund, PostsThePayoutOnceToTheDebtor) {
  RefundDay f;
  f.Payout("7001");
  const auto id = f.Trigger();
  f.RunCycle();
  EXPECT_EQ(f.Status(id), "9");
  EXPECT_EQ(f.Message(id), "Transaction Successfull");
  // The transaction in the current period; the balances rebuilt from it, a
  // debit of the current period.
  EXPECT_EQ(f.DebTxans(), "001|D100|501|501|POSCDR|D|R|Z|150.0|150.0|150.0|0|100|COP|7001|2024/02/20");
  EXPECT_EQ(f.HqScalar("SELECT DebtorType || '|' || SourceBranch || '|' || GLAccNo || '|' || DTOUser FROM DEBTxan"),
            "D|001|1100|CASHIER");
  EXPECT_EQ(f.Balances(), "001|D100|100|150.0");
  EXPECT_EQ(f.HqScalar("SELECT BCurr FROM DEBBalance"), "150");
  EXPECT_EQ(f.HqCount("GLGAccTxans"), 0);
  qtest::ExpectRedeliveryChangesNothing(f, id, {"DEBBalance.RecID"});

  const auto again = f.Trigger();
  f.RunCycle();
  EXPECT_EQ(f.Status(again), "9");
  EXPECT_EQ(f.Message(again), "Debtor Refund Already Processed");
  EXPECT_EQ(f.HqCount("DEBTxan"), 1);
  EXPECT_EQ(f.Balances(), "001|D100|100|150.0");
}

TEST(CashOfficeDebtorRefund, LedgerLinesJoinTheTransaction) {
  RefundDay f;
  f.ctx.ParamTables.par_CO[20] = "Y";
  f.Payout("7001");
  f.Hq("UPDATE SysAP SET APOpen = 'N' WHERE AP = 99");
  const auto closed = f.Trigger();
  f.RunCycle();
  EXPECT_EQ(f.Status(closed), "5");
  EXPECT_EQ(f.Message(closed), "[SysPOSCOPDebRefund - poscdr_PostGL] - 99 - Account Period : 99 IS CLOSED");
  EXPECT_EQ(f.HqCount("DEBTxan") + f.HqCount("DEBBalance") + f.HqCount("GLGAccTxans"), 0);

  f.Hq("UPDATE SysAP SET APOpen = 'Y'");
  const auto open = f.Trigger();
  f.RunCycle();
  EXPECT_EQ(f.Status(open), "9");
  const std::string trace = f.HqScalar("SELECT Gltrace FROM DEBTxan");
  EXPECT_NE(trace, "0");
  EXPECT_EQ(f.HqScalar("SELECT group_concat(GLAccNo || ':' || DrCr || ':' || Amount || ':' || DocNo, ',') FROM "
                       "GLGAccTxans WHERE GLTrace = " + trace),
            "1100:D:150.0:502,8400:C:150.0:502");
}

TEST(CashOfficeDebtorRefund, EachPayoutOnceWhicheverTriggerComesFirst) {
  RefundDay f;
  f.Payout("7001");
  f.Payout("7002", 80);
  const auto first = f.Trigger();
  const auto second = f.Trigger();
  f.RunCycle();
  EXPECT_EQ(f.Status(first), "9");
  EXPECT_EQ(f.Status(second), "9");
  EXPECT_EQ(f.Message(second), "Transaction Successfull");
  EXPECT_EQ(f.HqScalar("SELECT group_concat(BaseDocNo || ':' || Amount, ',') FROM DEBTxan"), "7001:150.0,7002:80.0");

  // The cash office's own refund of a pay-out posted here is not posted again.
  f.Branch("INSERT INTO POSCOFPayOuts (CO, Branch, COFTillNo, DocNo, TxTp, PayoutCode, PayDate, Amount, GLAcNo, "
           "SAPGLAcNo) VALUES ('01','001','C1','7001','POSCOP','REFUND','2024/02/20',150,'DEBPAY','D100')");
  const auto refund = f.AddTrigger("DEBRFN", {{"DocNo", "7001"}, {"Text1", "COF"}, {"LinkCode", "REFUND"},
                                              {"Account", "D100"}});
  f.RunCycle();
  EXPECT_EQ(f.Status(refund), "9");
  EXPECT_EQ(f.Message(refund), "DebTxan Already Exists - Document Already Processed Successfully");
  EXPECT_EQ(f.HqCount("DEBTxan"), 2);
}

TEST(CashOfficeDebtorRefund, APayoutTheRefundPostedIsNotPostedAgain) {
  RefundDay f;
  f.Payout("7001");
  f.Hq("INSERT INTO DEBTxan (CO, Branch, Account, SourceBranch, TxTp, DocNo, Amount) VALUES "
       "('01','001','D100','001','DEBRFN','7001',150)");
  const auto id = f.Trigger();
  f.RunCycle();
  EXPECT_EQ(f.Status(id), "9");
  EXPECT_EQ(f.Message(id), "Debtor Refund Already Processed");
  EXPECT_EQ(f.HqCount("DEBTxan"), 1);
  // Nothing posted; the debtor's balances follow the refund's transaction.
  qtest::ExpectBalancesAsRecalculated(f, "DEBBalance");
}

// A journal the branch raised against the pay-out names it as its base
// document; the journal's copy at HQ carries the branch's values and is not
// the refund's posting.
TEST(CashOfficeDebtorRefund, AJournalCopiedInThatNamesThePayoutIsNotItsPosting) {
  RefundDay f;
  f.Payout("7001");
  f.Branch("INSERT INTO DEBTxan (CO, Branch, Account, SourceBranch, TxNo, TranDate, AP, TxTp, DocNo, Amount, DrCr, "
           "BaseDocType, BaseDocNo, BaseDocDate) VALUES ('01','001','D100','001',31,'2024/02/20',100,'DEBJDR','J5',"
           "20,'D','COP','7001','2024/02/20')");
  const auto journal = f.AddTrigger("DEBJDR", {{"DocNo", "J5"}, {"Account", "D100"}});
  f.RunCycle();
  ASSERT_EQ(f.Status(journal), "9");
  ASSERT_EQ(f.HqCount("DEBTxan", "TxTp = 'DEBJDR' AND BaseDocType = 'COP'"), 1);

  const auto id = f.Trigger();
  f.RunCycle();
  EXPECT_EQ(f.Status(id), "9");
  EXPECT_EQ(f.Message(id), "Transaction Successfull");
  EXPECT_EQ(f.HqScalar("SELECT group_concat(TxTp || ':' || DocNo || ':' || Amount || ':' || BaseDocNo, ',') FROM "
                       "(SELECT * FROM DEBTxan ORDER BY RecID)"),
            "DEBJDR:J5:20.0:7001,POSCDR:501:150.0:7001");
  qtest::ExpectRedeliveryChangesNothing(f, id, {"DEBBalance.RecID"});
  const auto again = f.Trigger();
  f.RunCycle();
  EXPECT_EQ(f.Status(again), "9");
  EXPECT_EQ(f.Message(again), "Debtor Refund Already Processed");
  EXPECT_EQ(f.HqCount("DEBTxan"), 2);
}

TEST(CashOfficeDebtorRefund, NoPayoutAtHeadOffice) {
  RefundDay f;
  f.Payout("7001", 150, "2024/02/21");
  const auto id = f.Trigger();
  f.RunCycle();
  EXPECT_EQ(f.Status(id), "5");
  EXPECT_EQ(f.Message(id), "[SysPOSCOPDebRefund - poscdr_ReadSourceDoc] - POSCOFPayOuts NOT FOUND at Head Office "
                           "[01 - 001] - 2024/02/20 - REFUND - DEBPAY");
  EXPECT_EQ(f.HqCount("DEBTxan") + f.HqCount("DEBBalance"), 0);
}

TEST(CashOfficeDebtorRefund, TheDebtorSharingBranchKeysRowAndNumber) {
  RefundDay f;
  f.Hq("UPDATE SysBrShare SET SHDEB = '000'");
  f.Payout("7001");
  const auto id = f.Trigger();
  f.RunCycle();
  EXPECT_EQ(f.Status(id), "9");
  EXPECT_EQ(f.HqScalar("SELECT Branch || ':' || TxNo || ':' || SourceBranch FROM DEBTxan"), "000:701:001");
  EXPECT_EQ(f.Balances(), "000|D100|100|150.0");
}

}  // namespace

// The server killed after any commit of the refund's posting: the next
// delivery leaves HQ as one clean run does, the pay-out posted once and the
// debtor's balances rebuilt. The debtor transaction's number (the row's and
// its ledger lines' document number too) and the ledger trace the row names
// come from counters that a killed run may have used up.
TEST(CashOfficeDebtorRefund, KilledAfterAnyCommitTheNextDeliveryCompletesIt) {
  for (const char* ledger : {"N", "Y"}) {
    SCOPED_TRACE(std::string("ledger posting ") + ledger);
    qtest::ExpectCompleteAfterACrashAtEveryCommit(
        [&](ServerFixture& f) {
          SeedRefunds(f);
          f.ctx.ParamTables.par_CO[20] = ledger;
          RefundPayout(f, "7001");
          return qtest::CrashRun::OwnBranch(f, RefundTrigger(f));
        },
        {"DEBTxan.TxNo", "DEBTxan.DocNo", "DEBTxan.Gltrace", "GLGAccTxans.DocNo"});
  }
}
