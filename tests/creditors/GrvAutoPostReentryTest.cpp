// A goods-received voucher that HQ uploaded and authorised but did not post to
// its creditor: the same trigger, coming again, runs the posting alone, and a
// voucher posted already is never posted twice. End to end through the real
// upload, authorisation and posting.
#include <gtest/gtest.h>

#include <functional>

#include "support/ServerFixture.h"

using qtest::ServerFixture;

namespace {

// Supplier SUP1 posted automatically under the creditor branch 000; one
// voucher (or return) 55 of 1000 + 150 VAT, received into stock on 2024/03/07
// but dated for posting 2024/02/20, in period 99, which opens and closes as a
// test needs.
struct ReentryFixture : ServerFixture {
  explicit ReentryFixture(const std::string& txTp = "STKGRV") : txTp(txTp) {
    ctx.ParamTables.par_CO[89] = "Y";
    ctx.ParamTables.par_CO[20] = "Y";
    Hq("UPDATE SysBrShare SET SHCRD = '000';"
       "INSERT INTO CRDMaster (CO, Branch, Account, Name, TermFrom, TermFromValue, GRVAutoGLog) VALUES "
       "('01','000','SUP1','Supplier One','I',30,'Y');"
       "INSERT INTO SysNumbers (CO, Branch, ModCode, TxTp, Number) VALUES ('01','000','CRD','TXNO',500),"
       "('01','','GLG','GLGTRC',9000);"
       "INSERT INTO GLGAccMaster (CO, GLAccNo, Description) VALUES ('01',2000000,'Creditors control'),"
       "('01',7000000,'Purchases'),('01',9600000,'VAT input');"
       "INSERT INTO GLGTxTpLinks (CO, TxTp, GLAccNo, DrCr, AmountType) VALUES "
       "('01','CRDINV',2000000,'C','I'),('01','CRDINV',7000000,'D','E'),('01','CRDINV',9600000,'D','T'),"
       "('01','CRDDBN',2000000,'D','I'),('01','CRDDBN',7000000,'C','E'),('01','CRDDBN',9600000,'C','T');"
       "INSERT INTO STKMaster (CO, Branch, StockCode, LinkCode, Units, CostDecimal) VALUES "
       "('01','001','ITEM1','',1,2)");
    const std::string key = "'01','001','SUP1','" + txTp + "',55";
    Branch("INSERT INTO STKGRVHead (CO, Branch, Account, TxTp, GRVNo, GRVDate, DocNo, DocDate, PostDate, "
           "DocTotalIncl, DocTotalExcl, DocTax, WH) VALUES (" + key +
           ",'2024/03/07','INV77','2024/01/15','2024/02/20',1150,1000,150,'W1');"
           "INSERT INTO STKGRVDetl (CO, Branch, Account, TxTp, GRVNo, LineNo, StockCode, StockType, Units, RecvQty, "
           "RecvPrice, RecvTotal) VALUES (" + key + ",1,'ITEM1','S',1,10,100,1000);"
           "INSERT INTO STKGRVDAvgCosts (CO, Branch, Account, TxTp, GRVNo, StockCode) VALUES (" + key + ",'ITEM1');"
           "INSERT INTO STKGRVHSupp (CO, Branch, Account, TxTp, GRVNo, Supplier, DocNo, DocTotalIncl, DocTotalExcl, "
           "DocTax) VALUES (" + key + ",'SUP1','INV77',1150,1000,150);"
           "INSERT INTO STKGLog (CO, Branch, Account, TxTp, GRVNo, GRVType) VALUES (" + key + "," +
           (txTp == "STKGRV" ? "'G'" : "'R'") + ")");
  }
  int64_t Send() { return AddTrigger(txTp, {{"Account", "SUP1"}, {"DocNo", "55"}}); }
  void Period(const char* open) { Hq(std::string("UPDATE SysAP SET APOpen = '") + open + "' WHERE AP = 99"); }
  void Again(int64_t id) {
    Branch("UPDATE SvrTrig SET Status = '0' WHERE RecID = " + std::to_string(id));
    RunCycle();
  }
  // What the voucher has left at HQ: its authorisation, its stock, its posting.
  std::string Authorised() const { return HqScalar("SELECT GRVStatus || '|' || AuthUser FROM STKGRVHead"); }
  std::string Onhand() const { return HqScalar("SELECT group_concat(Onhand) FROM STKBalance"); }
  std::string Creditor() const {
    return HqScalar("SELECT group_concat(Account || '|' || TxTp || '|' || GRVNo || '|' || Amount, ' ') FROM CRDTxans");
  }
  std::string Ledger() const {
    return HqScalar("SELECT group_concat(GLAccNo || ':' || DrCr || ':' || Amount, ' ') FROM "
                    "(SELECT * FROM GLGAccTxans ORDER BY GLAccNo)");
  }
  std::string PostStamp() const { return HqScalar("SELECT PostDate || '|' || PostUser FROM STKGLog"); }
  std::string txTp;
};

const char* const kRefused = "[SysUploadStkGRV - sud_Validation]- Document Already Uploaded";
const char* const kClosed = "Failed To Post - Error Posting GL Txans: CreateCRDTxans : ";

}  // namespace

TEST(GrvAutoPostReentry, AFailedPostingCompletesOnTheTriggersNextRun) {
  ReentryFixture f;
  f.Period("N");
  const auto id = f.Send();
  f.RunCycle();
  ASSERT_EQ(f.Status(id), "5");
  EXPECT_EQ(f.Message(id).rfind(kClosed, 0), 0u) << f.Message(id);
  EXPECT_EQ(f.Authorised(), "C|HQSVR");
  const std::string onhand = f.Onhand();
  EXPECT_EQ(onhand, "10.0");
  EXPECT_EQ(f.Creditor(), "");
  EXPECT_EQ(f.Ledger(), "");
  EXPECT_EQ(f.PostStamp(), "|");

  // Still closed: the posting fails again, the voucher is not received twice.
  f.Again(id);
  EXPECT_EQ(f.Status(id), "5");
  EXPECT_EQ(f.Message(id).rfind(kClosed, 0), 0u) << f.Message(id);
  EXPECT_EQ(f.Onhand(), onhand);
  EXPECT_EQ(f.Creditor(), "");
  EXPECT_EQ(f.Ledger(), "");

  // The period opened: the same trigger posts the voucher, once.
  f.Period("Y");
  f.Again(id);
  EXPECT_EQ(f.Status(id), "9") << f.Message(id);
  EXPECT_EQ(f.Creditor(), "SUP1|CRDINV|55|1150.0");
  EXPECT_EQ(f.Ledger(), "2000000:C:1150.0 7000000:D:1000.0 9600000:D:150.0");
  EXPECT_EQ(f.PostStamp(), "2024/02/20|HQSVR");
  EXPECT_EQ(f.Onhand(), onhand);
  EXPECT_EQ(f.HqCount("CRDBalances", "Account = 'SUP1' AND Branch = '000' AND AP = 99 AND DCurr = 1150"), 1);

  // Its write-back lost in turn: refused, nothing posted or received twice.
  qtest::ExpectRedeliveryChangesNothing(f, id, {"CRDBalances.RecID"});
  EXPECT_EQ(f.Status(id), "5");
  EXPECT_EQ(f.Message(id), kRefused);
}

// A posting that committed but whose outcome never reached the branch.
TEST(GrvAutoPostReentry, APostedVoucherIsNeverPostedTwice) {
  struct Case {
    const char* name;
    const char* txTp;
    std::function<void(ReentryFixture&)> setup;
    const char* creditor;
  };
  const Case cases[] = {
      {"an invoice", "STKGRV", [](ReentryFixture&) {}, "SUP1|CRDINV|55|1150.0"},
      {"an invoice under the creditor's main account", "STKGRV",
       [](ReentryFixture& f) { f.Hq("UPDATE CRDMaster SET MainAccount = 'MAIN1'"); }, "MAIN1|CRDINV|55|1150.0"},
      {"a credit note of a return", "STKRTD", [](ReentryFixture&) {}, "SUP1|CRDDBN|55|1150.0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ReentryFixture f(c.txTp);
    c.setup(f);
    f.Period("Y");
    const auto id = f.Send();
    f.RunCycle();
    ASSERT_EQ(f.Status(id), "9") << f.Message(id);
    EXPECT_EQ(f.Creditor(), c.creditor);
    qtest::ExpectRedeliveryChangesNothing(f, id, {"CRDBalances.RecID"});
    EXPECT_EQ(f.Status(id), "5");
    EXPECT_EQ(f.Message(id), kRefused);
    // The process died before the balances were written, too: the refusal
    // stands and the balances are rebuilt.
    qtest::ExpectRerunRebuildsBalances(f, id, "CRDBalances");
    EXPECT_EQ(f.Status(id), "5");
    EXPECT_EQ(f.Message(id), kRefused);
  }
}

// An authorised voucher with no posting is refused as before when no posting
// is due for it (any more), and when HQ cannot tell whether it posted it.
TEST(GrvAutoPostReentry, NoPostingDueKeepsTheRefusal) {
  struct Case {
    const char* name;
    std::function<void(ReentryFixture&)> change;
    const char* message;  // start of the return message
  };
  const Case cases[] = {
      {"company parameter 89 off", [](ReentryFixture& f) { f.ctx.ParamTables.par_CO[89] = "N"; }, kRefused},
      {"the creditor no longer posted automatically",
       [](ReentryFixture& f) { f.Hq("UPDATE CRDMaster SET GRVAutoGLog = 'N'"); }, kRefused},
      {"creditor rows unreadable", [](ReentryFixture& f) { f.Hq("ALTER TABLE CRDTxans RENAME TO CRDTxansOld"); },
       "[SysUploadStkGRV - sud_Validation]- Error Reading CRDTxans\rno such table: CRDTxans"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ReentryFixture f;
    f.Period("N");
    const auto id = f.Send();
    f.RunCycle();
    ASSERT_EQ(f.Status(id), "5");
    f.Period("Y");
    c.change(f);
    qtest::ExpectRedeliveryChangesNothing(f, id);
    EXPECT_EQ(f.Status(id), "5");
    EXPECT_EQ(f.Message(id).rfind(c.message, 0), 0u) << f.Message(id);
  }
}
