// Supplier payments from the cash office or a till, and till disbursements,
// end to end: the branch's pay-out, one trigger, one cycle.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <utility>

#include "platform/Formats.h"
#include "support/CrashAtCommit.h"
#include "support/ServerFixture.h"

using qplat::Q;
using qtest::ServerFixture;

namespace {

// Opens the database file at path on a fresh connection and runs sql there. The handle is closed
// before rc is checked, so a failing statement still releases the connection, and SQLite's error
// text is streamed into the assertion message.
void RawExec(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  char* err = nullptr;
  const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
  sqlite3_close(db);
  ASSERT_EQ(rc, SQLITE_OK) << (err ? err : "");
}

// The creditor series of branch 001, the ledger account of payments, cash on
// hand 8400; ledger posting on.
void SeedPayouts(ServerFixture& f) {
  // SysNumbers holds 300 for the creditor series of branch 001, and the tests below expect the
  // first payment they post to carry TxNo 301 and the next one 302. The link row ties CRDPMC to
  // account 2000 on the debit side, while 8400 is set as the cash-on-hand account below.
  f.Hq("INSERT INTO SysNumbers (CO, Branch, ModCode, TxTp, Number) VALUES ('01','001','CRD','TXNO',300),"
       "('01','','GLG','GLGTRC',41);"
       "INSERT INTO GLGAccMaster (CO, GLAccNo, Description) VALUES ('01',2000,'Creditors'),('01',8400,'Cash');"
       "INSERT INTO GLGTxTpLinks (CO, TxTp, GLAccNo, DrCr, AmountType) VALUES ('01','CRDPMC',2000,'D','I');");
  // These entries live on the fixture's context, not in HQ, so each test may overwrite them after
  // construction, as the failure cases do for par_GLG[6] and par_CO[20].
  f.ctx.ParamTables.par_CO[20] = "Y";
  f.ctx.ParamTables.par_CO[91] = "N";
  f.ctx.ParamTables.par_GLG[6] = "8400";
}

// The GRV's invoice of a creditor, as the GRV auto-posting leaves it.
void GrvInvoice(ServerFixture& f, const std::string& account, double balance, int64_t grvNo = 7001) {
  // The invoice is a credit whose Balance equals its Amount and whose PaidAmount is 0. Its GRVNo
  // is what a payout's GRVNo must match before the payment is allocated to it, as the "no GRV"
  // case with GRVNo 0 shows.
  f.Hq("INSERT INTO CRDTXANS (CO, Branch, Account, SourceBranch, TxNo, TranDate, TxTp, DocNo, GRVNo, AP, Amount, "
       "DrCr, Balance, PaidAmount) VALUES ('01','001'," + Q(account) + ",'001',900,'2024/03/01','CRDINV','INV1'," +
       std::to_string(grvNo) + ",100," + qplat::FloatToStr(balance) + ",'C'," + qplat::FloatToStr(balance) + ",0)");
}

// A supplier pay-out at the branch, from the cash office or (till) a till.
void SupplierPayout(ServerFixture& f, bool till, const std::string& docNo, double amount, int64_t grvNo = 7001,
                    const std::string& account = "SUP1") {
  // The till row goes to POSPayOuts with PayoutCode CRDPMC, and the cash-office row to
  // POSCOFPayOuts with PURCH and a currency. In both, the creditor account travels in SAPGLAcNo,
  // and the till row's DTOTime is one second later than its Paytime.
  if (till)
    f.Branch("INSERT INTO POSPayOuts (CO, Branch, TillNo, CashupNo, DocNo, TxTp, PayoutCode, PayDate, Paytime, Payee, "
             "Details, Reference, Amount, GLAcNo, SAPGLAcNo, GRVNo, DTODate, DTOTime, DTOUser, DTOMacID) VALUES "
             "('01','001','T1',4," + Q(docNo) + ",'POSCOP','CRDPMC','2024/03/06','15:00:00','Supplier',"
             "'Paid supplier','REF1'," + qplat::FloatToStr(amount) + ",'SUPPAY'," + Q(account) + "," +
             std::to_string(grvNo) + ",'2024/03/06','15:00:01','CASHIER','TILLMAC')");
  else
    f.Branch("INSERT INTO POSCOFPayOuts (CO, Branch, COFTillNo, DocNo, TxTp, PayoutCode, PayDate, PayTime, Payee, "
             "Details, Reference, Amount, GLAcNo, SAPGLAcNo, GRVNo, CCYCode, DTODate, DTOTime, DTOUser, DTOMacID) "
             "VALUES ('01','001','C1'," + Q(docNo) + ",'POSCOP','PURCH','2024/03/06','15:00:00','Supplier',"
             "'Paid supplier','REF1'," + qplat::FloatToStr(amount) + ",'SUPPAY'," + Q(account) + "," +
             std::to_string(grvNo) + ",'ZAR','2024/03/06','15:00:00','CASHIER','COFMAC')");
}

// POSTSP is the till trigger and POSCSP the cash-office one. Both name the payout by DocNo,
// Account and the date in Description1, so the lookup depends on these three fields.
int64_t PayoutTrigger(ServerFixture& f, bool till, const std::string& docNo, const std::string& account = "SUP1") {
  return f.AddTrigger(till ? "POSTSP" : "POSCSP",
                      {{"Description1", "2024/03/06"}, {"DocNo", docNo}, {"Account", account}});
}

// Every test fixture of this type starts from SeedPayouts. Its query helpers read HQ back as
// single strings, so each expectation can compare a whole set of rows at once.
struct Payouts : ServerFixture {
  Payouts() { SeedPayouts(*this); }

  void Invoice(const std::string& account, double balance, int64_t grvNo = 7001) {
    GrvInvoice(*this, account, balance, grvNo);
  }

  void Payout(bool till, const std::string& docNo, double amount, int64_t grvNo = 7001,
              const std::string& account = "SUP1") {
    SupplierPayout(*this, till, docNo, amount, grvNo, account);
  }

  int64_t Trigger(bool till, const std::string& docNo, const std::string& account = "SUP1") {
    return PayoutTrigger(*this, till, docNo, account);
  }

  std::string Payment(const std::string& docNo = "SP1") {
    // Builds one Amount/Balance/PaidAmount/BaseDocType/TxNo entry per payment with this DocNo,
    // joined by commas. The till-and-cash-office test relies on this to see both payments in a
    // single string.
    return HqScalar("SELECT group_concat(Amount || '/' || Balance || '/' || PaidAmount || '/' || BaseDocType || '/' || "
                    "TxNo, ',') FROM CRDTXANS WHERE TxTp = 'CRDPMC' AND DocNo = " + Q(docNo));
  }
  std::string Invoices() {
    // Ordering by RecID lists invoices in the order they were inserted, so expected strings follow
    // the order in which the test called Invoice.
    return HqScalar("SELECT group_concat(Account || ':' || Balance || '/' || PaidAmount, ',') FROM "
                    "(SELECT * FROM CRDTXANS WHERE TxTp = 'CRDINV' ORDER BY RecID)");
  }
  std::string Details() {
    // Each allocation appears as a pair of rows, the payment's debit against the invoice and the
    // invoice's credit against the payment, both for the allocated amount.
    return HqScalar("SELECT group_concat(TxTp || ':' || SourceTxTp || ':' || DrCr || ':' || Amount, ',') FROM "
                    "CrdTxanDetails");
  }
};

TEST(SupplierPayout, CashOfficePaymentAllocatedToItsGrvInvoice) {
  Payouts f;
  // Both invoices carry GRV 7001. Only SUP1's is settled, so matching also goes by the creditor,
  // not by the GRV number alone.
  f.Invoice("SUP2", 80);  // another creditor's invoice of the same GRV number
  f.Invoice("SUP1", 60);
  f.Payout(false, "SP1", 100);
  const auto id = f.Trigger(false, "SP1");
  f.RunCycle();
  EXPECT_EQ(f.Status(id), "9");
  EXPECT_EQ(f.Message(id), "Transaction Successfull");
  // A payment of 100 against an invoice of 60 allocates 60: the payment keeps 100 - 60 = 40 open,
  // and the invoice goes from 60 to 0 with 60 paid.
  EXPECT_EQ(f.Payment(), "100.0/40.0/60.0/COF/301");
  EXPECT_EQ(f.Invoices(), "SUP2:80.0/0.0,SUP1:0.0/60.0");
  EXPECT_EQ(f.Details(), "CRDPMC:CRDINV:D:60.0,CRDINV:CRDPMC:C:60.0");
  // Cash is credited with the full 100, not just the 60 that was allocated.
  EXPECT_EQ(f.HqScalar("SELECT GLAccNo || ':' || DrCr || ':' || Amount FROM GLGAccTxans WHERE GLAccNo = 8400"),
            "8400:C:100.0");
  // The payment row and the cash posting share one GL trace, tying the creditor entry to its
  // ledger entries.
  EXPECT_EQ(f.HqScalar("SELECT Gltrace FROM CRDTXANS WHERE TxTp = 'CRDPMC'"),
            f.HqScalar("SELECT GLTrace FROM GLGAccTxans WHERE GLAccNo = 8400"));
  EXPECT_GT(f.HqCount("CRDBalances", "Account = 'SUP1'"), 0);
  EXPECT_EQ(f.HqScalar("SELECT DocNo || ':' || GRVNo || ':' || CCYCode FROM POSCOFPayOuts"), "SP1:7001:ZAR");
  qtest::ExpectRedeliveryChangesNothing(f, id, {"CRDBalances.RecID"});

  // Sent again: nothing new.
  const auto again = f.Trigger(false, "SP1");
  f.RunCycle();
  EXPECT_EQ(f.Status(again), "9");
  EXPECT_EQ(f.Message(again), "Payout Already Uploaded & Processed on: 2024/03/06/15:00:00");
  EXPECT_EQ(f.Payment(), "100.0/40.0/60.0/COF/301");
  EXPECT_EQ(f.HqCount("CrdTxanDetails"), 2);
  EXPECT_EQ(f.HqCount("POSCOFPayOuts"), 1);
  // Two GL rows stand for one posting, the debit to 2000 and the credit to 8400; a second posting
  // would make this four.
  EXPECT_EQ(f.HqCount("GLGAccTxans"), 2);
}

// The branch keeps its own creditor ledger and numbers pay-outs and claims in
// series of its own: its payment of pay-out 77 stands there under the number
// of its claim 77. The claim's copy does not bring that payment to HQ, which
// still posts the pay-out itself.
TEST(SupplierPayout, TheBranchsPaymentComesNotWithAClaimOfItsNumber) {
  // Rows written with Branch exist only on the branch until a trigger brings them over. Here the
  // branch holds a claim 77 and a payment with DocNo 77.
  Payouts f;
  f.Branch("INSERT INTO CRDClaimHdr (CO, Branch, Account, SourceBranch, ClaimNo, ClaimCode, TotalExcl, TotalIncl, "
           "VATAmount, PostDate) VALUES ('01','001','SUP1','001',77,'DMG',20,23,3,'2024/03/05');"
           "INSERT INTO CRDTXANS (CO, Branch, Account, SourceBranch, TxNo, TranDate, TxTp, DocNo, AP, Amount, DrCr, "
           "Balance, BaseDocType, BaseDocNo) VALUES ('01','001','SUP1','001',31,'2024/03/05','CRDCLM','77',100,23,"
           "'D',23,'',''),('01','001','SUP1','001',32,'2024/03/06','CRDPMC','77',100,100,'D',100,'COF','C1')");
  const auto claim = f.AddTrigger("CRDCLI", {{"Account", "SUP1"}, {"DocNo", "77"}, {"Text1", "0"}});
  f.RunCycle();
  ASSERT_EQ(f.Status(claim), "9") << f.Message(claim);
  // After the claim trigger, HQ holds only the claim at its branch TxNo 31. The branch payment
  // with TxNo 32 was not carried across.
  EXPECT_EQ(f.HqScalar("SELECT group_concat(TxTp || ':' || TxNo) FROM CRDTXANS"), "CRDCLM:31");

  // GRV 0 matches no invoice, so HQ posts the payout from its own series (TxNo 301) and the
  // payment stays fully open, as 100/100/0 shows.
  f.Payout(false, "77", 100, 0);
  const auto id = f.Trigger(false, "77");
  f.RunCycle();
  EXPECT_EQ(f.Status(id), "9");
  EXPECT_EQ(f.Message(id), "Transaction Successfull");
  EXPECT_EQ(f.Payment("77"), "100.0/100.0/0.0/COF/301");
  EXPECT_EQ(f.HqScalar("SELECT GLAccNo || ':' || DrCr || ':' || Amount FROM GLGAccTxans WHERE GLAccNo = 8400"),
            "8400:C:100.0");
  qtest::ExpectRedeliveryChangesNothing(f, id, {"CRDBalances.RecID"});
  const auto again = f.Trigger(false, "77");
  f.RunCycle();
  EXPECT_EQ(f.Message(again), "Payout Already Uploaded & Processed on: 2024/03/06/15:00:00");
  EXPECT_EQ(f.HqCount("CRDTXANS", "TxTp = 'CRDPMC'"), 1);
}

// The process died after the payment committed, before the balances were
// written: from the cash office with its GRV's invoice, and from a till alone.
TEST(SupplierPayout, ARerunAfterACrashBeforeTheRecalculationRebuildsTheBalances) {
  // The same crash-and-rerun check runs for both sources. The till payout uses GRV 0, so it is
  // posted without any allocation.
  for (const bool till : {false, true}) {
    SCOPED_TRACE(till ? "till" : "cash office");
    Payouts f;
    f.Invoice("SUP1", 60);
    f.Payout(till, "SP9", 100, till ? 0 : 7001);
    const auto id = f.Trigger(till, "SP9");
    f.RunCycle();
    ASSERT_EQ(f.Status(id), "9") << f.Message(id);
    qtest::ExpectRerunRebuildsBalances(f, id, "CRDBalances");
    EXPECT_EQ(f.Status(id), "9");
    // The time in the message is 15:00:01 for the till, which is its DTOTime rather than its
    // Paytime. For the cash office both times are 15:00:00.
    EXPECT_EQ(f.Message(id), std::string("Payout Already Uploaded & Processed on: 2024/03/06/") +
                                 (till ? "15:00:01" : "15:00:00"));
  }
}

// Each case sets the payout amount, the invoice balance and the payout's GRV, then expects the
// payment string, the invoice string and the number of detail rows.
TEST(SupplierPayout, AllocationCases) {
  struct Case {
    const char* name;
    double amount, invoice;
    int64_t grvNo;
    const char* payment;
    const char* invoices;
    int64_t details;
  };
  // Worked cases: 50 against 80 leaves the invoice at 30 with 50 paid and the payment fully
  // allocated. With no matching GRV nothing moves. Against an invoice already at 0 the payment
  // keeps all 50, yet two detail rows are still expected.
  const Case cases[] = {
      {"50 against 80", 50, 80, 7001, "50.0/0.0/50.0/COF/301", "SUP1:30.0/50.0", 2},
      {"no GRV", 50, 80, 0, "50.0/50.0/0.0/COF/301", "SUP1:80.0/0.0", 0},
      {"invoice settled already", 50, 0, 7001, "50.0/50.0/0.0/COF/301", "SUP1:0.0/0.0", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Payouts f;
    f.Invoice("SUP1", c.invoice);
    f.Payout(false, "SP1", c.amount, c.grvNo);
    const auto id = f.Trigger(false, "SP1");
    f.RunCycle();
    EXPECT_EQ(f.Status(id), "9") << f.Message(id);
    EXPECT_EQ(f.Payment(), c.payment);
    EXPECT_EQ(f.Invoices(), c.invoices);
    EXPECT_EQ(f.HqCount("CrdTxanDetails"), c.details);
  }
}

// Another branch's server settles 25.00 of the same invoice between this
// allocation's read and its write: both parts stay counted.
TEST(SupplierPayout, AnAllocationCommittedMeanwhileStaysCounted) {
  for (const bool till : {false, true}) {
    SCOPED_TRACE(till ? "till" : "cash office");
    Payouts f;
    f.Invoice("SUP1", 100);
    f.Payout(till, "SP1", 30);
    // The hook fires once, on the first HQ batch that updates CRDTXANS. The injected flag stops
    // the second update from firing it again, and from running twice if later batches also touch
    // CRDTXANS.
    bool injected = false;
    f.ctx.BeforeHqBatch = [&](const std::string& batch) {
      if (injected || batch.find("UPDATE [CRDTXANS]") == std::string::npos) return;
      injected = true;
      // This write goes straight to the HQ file, outside the server's batch, and stands in for
      // another server settling 25 between this allocation's read and its write.
      qtest::Exec(f.hqPath, "UPDATE CRDTXANS SET Balance = Balance - 25, PaidAmount = PaidAmount + 25 "
                            "WHERE TxTp = 'CRDINV'");
    };
    const auto id = f.Trigger(till, "SP1");
    f.RunCycle();
    // The hook is cleared before the asserts so that no later HQ batch in this fixture can trigger
    // the injection.
    f.ctx.BeforeHqBatch = nullptr;
    ASSERT_TRUE(injected);
    EXPECT_EQ(f.Status(id), "9") << f.Message(id);
    // The expected values count both writers: 100 - 25 - 30 = 45 left on the invoice and 25 + 30 =
    // 55 paid. A write computed from the balance read earlier would have lost the 25.
    EXPECT_EQ(f.Invoices(), "SUP1:45.0/55.0");
    EXPECT_EQ(f.Payment(), std::string("30.0/0.0/30.0/") + (till ? "TIL" : "COF") + "/301");
  }
}

TEST(SupplierPayout, TheMainAccountsInvoiceIsSettledToo) {
  Payouts f;
  // SUP1's master row names SUPM as its main account, and the only invoice is under SUPM. Settling
  // it shows allocation also looks at the main account's invoices.
  f.Hq("INSERT INTO CRDMaster (CO, Branch, Account, Name, MainAccount) VALUES ('01','001','SUP1','Branch store','SUPM')");
  f.Invoice("SUPM", 60);
  f.Payout(false, "SP1", 100);
  const auto id = f.Trigger(false, "SP1");
  f.RunCycle();
  EXPECT_EQ(f.Status(id), "9") << f.Message(id);
  EXPECT_EQ(f.Invoices(), "SUPM:0.0/60.0");
  EXPECT_EQ(f.Payment(), "100.0/40.0/60.0/COF/301");
}

TEST(SupplierPayout, APayoutTheDayCopiedFirstIsPostedOnce) {
  Payouts f;
  f.Invoice("SUP1", 60);
  f.Payout(false, "SP1", 100);
  // HQ already holds a copy of SP1 before any trigger arrives. Both deliveries still finish with
  // the success status, and the counts show one payout, one payment and one allocation pair.
  f.Hq("INSERT INTO POSCOFPayOuts (CO, Branch, COFTillNo, DocNo, TxTp, PayoutCode, PayDate, Amount, GLAcNo, "
       "SAPGLAcNo) VALUES ('01','001','C1','SP1','POSCOP','PURCH','2024/03/06',100,'SUPPAY','SUP1')");
  for (int run = 0; run < 2; ++run) {
    const auto id = f.Trigger(false, "SP1");
    f.RunCycle();
    EXPECT_EQ(f.Status(id), "9");
  }
  EXPECT_EQ(f.HqCount("POSCOFPayOuts"), 1);
  EXPECT_EQ(f.HqCount("CRDTXANS", "TxTp = 'CRDPMC'"), 1);
  EXPECT_EQ(f.HqCount("CrdTxanDetails"), 2);
}

TEST(SupplierPayout, AGrvNotYetPostedIsAllocatedWhenThePayoutComesAgain) {
  Payouts f;
  f.Payout(false, "SP1", 100);
  const auto id = f.Trigger(false, "SP1");
  f.RunCycle();
  // With no invoice yet, the trigger fails, yet the payment is already posted and left fully open
  // at 100/100/0.
  EXPECT_EQ(f.Status(id), "5");
  EXPECT_EQ(f.Message(id), "Error Generating SQL For updating CRDTXANS");
  EXPECT_EQ(f.Payment(), "100.0/100.0/0.0/COF/301");

  f.Invoice("SUP1", 60);
  const auto again = f.Trigger(false, "SP1");
  f.RunCycle();
  EXPECT_EQ(f.Status(again), "9");
  EXPECT_EQ(f.Message(again), "Transaction Successfull");
  // Once the invoice exists, redelivery allocates 60 to the existing payment, which keeps TxNo
  // 301. The two GL rows show the ledger posting was not repeated.
  EXPECT_EQ(f.Payment(), "100.0/40.0/60.0/COF/301");
  EXPECT_EQ(f.Details(), "CRDPMC:CRDINV:D:60.0,CRDINV:CRDPMC:C:60.0");
  EXPECT_EQ(f.HqCount("GLGAccTxans"), 2);
}

TEST(SupplierPayout, TillPaymentsAreTheTwinsAndKeptApartFromTheCashOffice) {
  Payouts f;
  f.Invoice("SUP1", 500);
  f.Payout(false, "SP1", 100);
  // The cash office and a till both use DocNo SP1. They are told apart by source, and the two
  // payments get TxNo 301 and 302 with base types COF and TIL.
  f.Payout(true, "SP1", 30);
  const auto cof = f.Trigger(false, "SP1");
  const auto till = f.Trigger(true, "SP1");
  f.RunCycle();
  EXPECT_EQ(f.Status(cof), "9");
  EXPECT_EQ(f.Status(till), "9");
  EXPECT_EQ(f.Payment(), "100.0/0.0/100.0/COF/301,30.0/0.0/30.0/TIL/302");
  // Both payments are allocated in full to the one invoice: 500 - 100 - 30 = 370 left and 130
  // paid.
  EXPECT_EQ(f.Invoices(), "SUP1:370.0/130.0");
  EXPECT_EQ(f.HqScalar("SELECT TillNo || ':' || CashupNo || ':' || PayoutCode || ':' || GRVNo FROM POSPayOuts"),
            "T1:4:CRDPMC:7001");

  const auto again = f.Trigger(true, "SP1");
  f.RunCycle();
  EXPECT_EQ(f.Message(again), "Payout Already Uploaded & Processed on: 2024/03/06/15:00:01");
  EXPECT_EQ(f.HqCount("CRDTXANS", "TxTp = 'CRDPMC'"), 2);
}

TEST(SupplierPayout, Failures) {
  {
    Payouts f;
    // No payout SP9 was recorded, so the trigger fails with a message naming the doc type, DocNo
    // and account.
    const auto missing = f.Trigger(false, "SP9");
    f.RunCycle();
    EXPECT_EQ(f.Status(missing), "5");
    EXPECT_EQ(f.Message(missing), "Source Data NOT FOUND : POSCOP - DocNo: SP9 FOR Account: SUP1");
  }
  {
    // A cash-on-hand account that is no number posts nothing.
    Payouts f;
    // A cash account that does not parse as a number is rejected before anything is written. The
    // sum of three HQ counts being 0 checks the payment, the payout copy and the GL rows together.
    f.ctx.ParamTables.par_GLG[6] = "COH";
    f.Payout(false, "SP1", 100);
    const auto id = f.Trigger(false, "SP1");
    f.RunCycle();
    EXPECT_EQ(f.Status(id), "5");
    EXPECT_EQ(f.Message(id), "[SysPOSCOFSuppPayout - poscsp_PostPayment] Cash-on-hand account of branch 001 is not a "
                             "number: 'COH'");
    EXPECT_EQ(f.HqCount("CRDTXANS") + f.HqCount("POSCOFPayOuts") + f.HqCount("GLGAccTxans"), 0);
  }
  {
    // A posting HQ refuses leaves no copy, so the pay-out is posted when it comes again.
    Payouts f;
    f.Invoice("SUP1", 60);
    f.Payout(false, "SP1", 100);
    // A database trigger makes HQ abort any CRDPMC insert, so the payment write fails. The
    // server's message wraps SQLite's error text after a fixed prefix.
    RawExec(f.hqPath, "CREATE TRIGGER RefusePayment BEFORE INSERT ON CRDTXANS WHEN NEW.TxTp = 'CRDPMC' "
                      "BEGIN SELECT RAISE(ABORT, 'payment refused'); END;");
    const auto id = f.Trigger(false, "SP1");
    f.RunCycle();
    EXPECT_EQ(f.Status(id), "5");
    EXPECT_EQ(f.Message(id).rfind("[SysPOSCOFSuppPayout - poscsp_PostPayment] Error Posting Payment - ", 0), 0u)
        << f.Message(id);
    EXPECT_NE(f.Message(id).find("payment refused"), std::string::npos);
    // None of the other writes for this payout stays behind, so the redelivery after the trigger
    // is dropped finds no copy and posts afresh.
    EXPECT_EQ(f.HqCount("POSCOFPayOuts") + f.HqCount("GLGAccTxans") + f.HqCount("CrdTxanDetails"), 0);
    RawExec(f.hqPath, "DROP TRIGGER RefusePayment");
    const auto again = f.Trigger(false, "SP1");
    f.RunCycle();
    EXPECT_EQ(f.Status(again), "9");
    // The refused run had already used TxNo 301 from the series, so the successful posting gets
    // 302.
    EXPECT_EQ(f.Payment(), "100.0/40.0/60.0/COF/302");
  }
  {
    // GL posting off: a negative amount is written as it stands.
    Payouts f;
    f.ctx.ParamTables.par_CO[20] = "N";
    // A negative amount with GRV 0 is posted unallocated and kept as written, -20 for both amount
    // and balance, and no GL rows are written.
    f.Payout(false, "SP1", -20, 0);
    const auto id = f.Trigger(false, "SP1");
    f.RunCycle();
    EXPECT_EQ(f.Status(id), "9");
    EXPECT_EQ(f.Payment(), "-20.0/-20.0/0.0/COF/301");
    EXPECT_EQ(f.HqCount("GLGAccTxans"), 0);
  }
}

// Tills number their own pay-outs: tills T01 and T02 of branch 001 each pay
// creditor SUP1 pay-out 701 on one day against the GRV's invoice. Each is
// posted and allocated once, whichever the branch recorded first and
// whichever trigger comes first; a trigger that names its till posts that
// till's pay-out, one that names none the first pay-out HQ has not posted.
struct TillSupplierPayouts : Payouts {
  // The two tills differ only in amount and DTOTime. Their shared Paytime of 15:00:00 means the
  // time in an "already processed" message identifies which till's row it came from.
  static const char* Amount(const std::string& till) { return till == "T01" ? "37.45" : "52.80"; }
  static std::string Time(const std::string& till) { return till == "T01" ? "15:00:01" : "15:10:01"; }

  // Both rows share DocNo 701, cashup 4, creditor SUP1 and GRV 7001, so DocNo and account alone
  // cannot tell them apart.
  void TillPayout(const std::string& till) {
    Branch("INSERT INTO POSPayOuts (CO, Branch, TillNo, CashupNo, DocNo, TxTp, PayoutCode, PayDate, Paytime, Details, "
           "Reference, Amount, GLAcNo, SAPGLAcNo, GRVNo, DTODate, DTOTime, DTOUser, DTOMacID) VALUES ('01','001'," +
           Q(till) + ",4,'701','POSCOP','CRDPMC','2024/03/06','15:00:00','Paid supplier','REF1'," + Amount(till) +
           ",'SUPPAY','SUP1',7001,'2024/03/06'," + Q(Time(till)) + ",'CASHIER','TILLMAC')");
  }

  int64_t TillTrigger(const std::string& till, bool namesTill) {
    std::map<std::string, std::string> fields{{"Description1", "2024/03/06"}, {"DocNo", "701"}, {"Account", "SUP1"}};
    // TillNo is added only when namesTill is set. Without it, the trigger carries just the date,
    // DocNo and account, which both rows share.
    if (namesTill) fields["TillNo"] = till;
    return AddTrigger("POSTSP", fields);
  }

  // Till, amount, balance and paid amount of each payment HQ holds.
  std::string TillPayments() const {
    // Ordering by BaseDocNo lists T01 before T02 whatever order they were posted in, so one
    // expected string covers every case.
    return HqScalar("SELECT group_concat(BaseDocType || ':' || BaseDocNo || ':' || printf('%.2f/%.2f/%.2f', Amount, "
                    "Balance, PaidAmount), ',') FROM (SELECT * FROM CRDTXANS WHERE TxTp = 'CRDPMC' AND DocNo = '701' "
                    "ORDER BY BaseDocNo)");
  }
};

struct SupplierTillCase {
  const char* name;
  const char* recorded[2];   // the order the branch recorded the pay-outs in
  const char* delivered[2];  // the order their triggers come in
  bool namesTill;            // the trigger carries its till
};
// gtest calls PrintTo to print a parameter, so failure output shows the case name instead of raw
// bytes.
void PrintTo(const SupplierTillCase& c, std::ostream* os) { *os << c.name; }

// Each instance runs the test below with one SupplierTillCase, varying recording order, delivery
// order and whether triggers name their till.
class TillSupplierPayout : public ::testing::TestWithParam<SupplierTillCase> {};

TEST_P(TillSupplierPayout, EachTillsPayoutIsPostedAndAllocatedOnce) {
  const SupplierTillCase& c = GetParam();
  TillSupplierPayouts f;
  f.Invoice("SUP1", 200);
  for (const char* till : c.recorded) f.TillPayout(till);
  const auto first = f.TillTrigger(c.delivered[0], c.namesTill);
  f.RunCycle();
  ASSERT_EQ(f.Message(first), "Transaction Successfull");
  // Which payout the first delivery posts: the named till when triggers carry TillNo, otherwise
  // the first row recorded. In RecordedAndSentT02First this is T02, with 52.80.
  const std::string postedFirst = c.namesTill ? c.delivered[0] : c.recorded[0];
  const std::string amount = TillSupplierPayouts::Amount(postedFirst);
  EXPECT_EQ(f.TillPayments(), "TIL:" + postedFirst + ":" + amount + "/0.00/" + amount);

  const auto second = f.TillTrigger(c.delivered[1], c.namesTill);
  f.RunCycle();
  EXPECT_EQ(f.Status(second), "9");
  EXPECT_EQ(f.Message(second), "Transaction Successfull");
  // After both deliveries, each till's payment is allocated in full, whichever was posted first.
  EXPECT_EQ(f.TillPayments(), "TIL:T01:37.45/0.00/37.45,TIL:T02:52.80/0.00/52.80");
  // 37.45 + 52.80 = 90.25 paid against the invoice of 200, leaving 200 - 90.25 = 109.75.
  EXPECT_EQ(f.HqScalar("SELECT printf('%.2f/%.2f', Balance, PaidAmount) FROM CRDTXANS WHERE TxTp = 'CRDINV'"),
            "109.75/90.25");
  EXPECT_EQ(f.HqScalar("SELECT group_concat(TillNo || ':' || DocNo || ':' || printf('%.2f', Amount), ',') FROM "
                       "(SELECT * FROM POSPayOuts ORDER BY TillNo)"),
            "T01:701:37.45,T02:701:52.80");
  EXPECT_EQ(f.HqScalar("SELECT group_concat(TxTp || ':' || DrCr || ':' || printf('%.2f', Amount), ',') FROM "
                       "(SELECT * FROM CrdTxanDetails ORDER BY Amount, TxTp)"),
            "CRDINV:C:37.45,CRDPMC:D:37.45,CRDINV:C:52.80,CRDPMC:D:52.80");
  // Cash is credited once for each till's amount, and the count of distinct traces below shows the
  // two postings did not share one.
  EXPECT_EQ(f.HqScalar("SELECT group_concat(printf('%.2f', Credit), ',') FROM (SELECT * FROM GLGAccTxans "
                       "WHERE GLAccNo = 8400 ORDER BY Credit)"),
            "37.45,52.80");
  // Two traces, each balanced.
  EXPECT_EQ(f.HqScalar("SELECT COUNT(DISTINCT GLTrace) FROM GLGAccTxans"), "2");
  EXPECT_EQ(f.UnbalancedTraces(), 0);

  // Each trigger is redelivered. The time in its "already processed" message shows which row it
  // resolves to, and the final payment string shows nothing was reposted.
  for (const auto& [id, till] : {std::pair{first, c.delivered[0]}, std::pair{second, c.delivered[1]}}) {
    qtest::ExpectRedeliveryChangesNothing(f, id, {"CRDBalances.RecID"});
    EXPECT_EQ(f.Status(id), "9");
    // The pay-out the trigger names, or the first the branch recorded.
    EXPECT_EQ(f.Message(id), "Payout Already Uploaded & Processed on: 2024/03/06/" +
                                 TillSupplierPayouts::Time(c.namesTill ? till : c.recorded[0]));
  }
  EXPECT_EQ(f.TillPayments(), "TIL:T01:37.45/0.00/37.45,TIL:T02:52.80/0.00/52.80");
}

INSTANTIATE_TEST_SUITE_P(
    SupplierPayout, TillSupplierPayout,
    ::testing::Values(SupplierTillCase{"RecordedAndSentT01First", {"T01", "T02"}, {"T01", "T02"}, false},
                      SupplierTillCase{"RecordedAndSentT02First", {"T02", "T01"}, {"T02", "T01"}, false},
                      SupplierTillCase{"T02NamedBeforeT01", {"T01", "T02"}, {"T02", "T01"}, true},
                      SupplierTillCase{"T01NamedBeforeT02", {"T02", "T01"}, {"T01", "T02"}, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Both tills' pay-outs came before the GRV's invoice was posted: each
// payment is posted once, and each allocated once when the pay-outs come again.
TEST(SupplierPayout, TwoTillsPaymentsWaitingForTheirInvoiceAreEachAllocatedOnce) {
  TillSupplierPayouts f;
  f.TillPayout("T01");
  f.TillPayout("T02");
  // Neither trigger names its till, and both are queued before one cycle. Each still posts a
  // different row, as the payment string below shows.
  const auto first = f.TillTrigger("T01", false);
  const auto second = f.TillTrigger("T02", false);
  f.RunCycle();
  for (const auto id : {first, second}) {
    EXPECT_EQ(f.Status(id), "5");
    EXPECT_EQ(f.Message(id), "Error Generating SQL For updating CRDTXANS");
  }
  // Both payments are posted but stay fully open, since no invoice with GRV 7001 exists yet.
  EXPECT_EQ(f.TillPayments(), "TIL:T01:37.45/37.45/0.00,TIL:T02:52.80/52.80/0.00");

  f.Invoice("SUP1", 200);
  // Redelivery without TillNo must find each till's own open payment, allocating both once: four
  // detail rows and the same 109.75/90.25 as in the parameterised test.
  const auto again = {f.TillTrigger("T01", false), f.TillTrigger("T02", false)};
  f.RunCycle();
  for (const auto id : again) {
    EXPECT_EQ(f.Status(id), "9");
    EXPECT_EQ(f.Message(id), "Transaction Successfull");
  }
  EXPECT_EQ(f.TillPayments(), "TIL:T01:37.45/0.00/37.45,TIL:T02:52.80/0.00/52.80");
  EXPECT_EQ(f.HqScalar("SELECT printf('%.2f/%.2f', Balance, PaidAmount) FROM CRDTXANS WHERE TxTp = 'CRDINV'"),
            "109.75/90.25");
  EXPECT_EQ(f.HqCount("CrdTxanDetails"), 4);
  for (const auto id : again) qtest::ExpectRedeliveryChangesNothing(f, id, {"CRDBalances.RecID"});
  EXPECT_EQ(f.HqCount("CRDTXANS", "TxTp = 'CRDPMC'"), 2);
  EXPECT_EQ(f.HqCount("POSPayOuts"), 2);
}

int64_t Disbursement(ServerFixture& f) {
  // SubAccount carries the till and StockCode the payout code of the disbursement, both taken from
  // the branch row.
  return f.AddTrigger("POSDBP", {{"Description1", "2024/03/06"}, {"DocNo", "D1"}, {"SubAccount", "T1"},
                                 {"StockCode", "PETTY"}});
}

TEST(TillDisbursement, CopiedOnceThenOnlyStamped) {
  ServerFixture f;
  // Two branch rows share DocNo D1 on different tills. Only the T1 row, inserted first, is
  // expected to reach HQ.
  f.Branch("INSERT INTO POSPayOuts (CO, Branch, TillNo, CashupNo, DocNo, TxTp, PayoutCode, PayDate, Paytime, Payee, "
           "Details, Amount, VATAmount, GLAcNo, GRVNo, DTODate, DTOTime, DTOUser, DTOMacID) VALUES "
           "('01','001','T1',4,'D1','POSDBP','PETTY','2024/03/06','09:00:00','Milk man','Milk for the staff',"
           "12.5,1.63,'STAFF',0,'2024/03/06','09:00:01','ANNA','TILLMAC'),"
           "('01','001','T2',5,'D1','POSDBP','PETTY','2024/03/06','09:30:00','Other','Second row',"
           "1,0,'STAFF',0,'2024/03/06','09:30:01','ANNA','TILLMAC')");
  const auto first = Disbursement(f);
  f.RunCycle();
  EXPECT_EQ(f.Status(first), "9");
  EXPECT_EQ(f.Message(first), "Transaction Successfull");
  EXPECT_EQ(f.HqScalar("SELECT TillNo || '|' || CashupNo || '|' || Payee || '|' || Amount || '|' || VATAmount || "
                       "'|' || DTODate || '|' || DTOTime || '|' || DTOUser FROM POSPayOuts"),
            "T1|4|Milk man|12.5|1.63|2024/03/06|09:00:01|ANNA");
  // Only DTODate and DTOTime are passed to the redelivery check, as these are the columns the next
  // delivery is seen to rewrite.
  qtest::ExpectRedeliveryChangesNothing(f, first, {"DTODate", "DTOTime"});

  const auto again = Disbursement(f);
  f.RunCycle();
  EXPECT_EQ(f.Status(again), "9");
  EXPECT_EQ(f.HqCount("POSPayOuts"), 1);
  // The second delivery adds no row and changes only the DTO stamp columns. The expected date and
  // time differ from those on the branch row, while DTOUser keeps the branch value.
  EXPECT_EQ(f.HqScalar("SELECT DTODate || '|' || DTOTime || '|' || DTOUser FROM POSPayOuts"),
            "2024/03/07|09:05:03|ANNA");
}

TEST(TillDisbursement, Failures) {
  ServerFixture f;
  // With no branch row for D1, the read step fails, and the message names the company, the branch
  // and the DocNo.
  const auto missing = Disbursement(f);
  f.RunCycle();
  EXPECT_EQ(f.Status(missing), "5");
  EXPECT_EQ(f.Message(missing), "[SysPOSDBP - posdbp_ReadSourceDoc] - POSPayOuts Source Data NOT FOUND [01 - 001] - D1");

  f.Branch("INSERT INTO POSPayOuts (CO, Branch, TillNo, DocNo, TxTp, PayoutCode, PayDate) VALUES "
           "('01','001','T1','D1','POSDBP','PETTY','2024/03/06')");
  // This trigger aborts every insert into HQ's POSPayOuts, so the write step fails and no partial
  // copy stays in HQ.
  RawExec(f.hqPath, "CREATE TRIGGER RefusePayout BEFORE INSERT ON POSPayOuts BEGIN SELECT RAISE(ABORT, 'refused'); END;");
  const auto refused = Disbursement(f);
  f.RunCycle();
  EXPECT_EQ(f.Status(refused), "5");
  EXPECT_EQ(f.Message(refused).rfind("[SysPOSDBP - posdbp_WriteTargetData] Error Writing POSPayOuts - ", 0), 0u)
      << f.Message(refused);
  EXPECT_EQ(f.HqCount("POSPayOuts"), 0);
}

}  // namespace

// The server killed after any commit of a supplier pay-out: its posting, its
// creditor's balances, its allocation to the GRV's invoice and the balances
// again; an allocation still waiting for the invoice ends the trigger "5".
// The next delivery leaves HQ as one clean run does, the payment posted and
// allocated once. The payment's transaction number (the
// allocations name it too) comes from a counter a killed run may have used up.
TEST(SupplierPayout, KilledAfterAnyCommitTheNextDeliveryCompletesIt) {
  // Each case gives a setup run after SeedPayouts, a source, and the status a crash-free run ends
  // with. The case without an invoice ends "5", as the allocation still waits.
  struct Case {
    const char* name;
    bool till;
    std::function<void(ServerFixture&)> setup;
    const char* cleanStatus;
  };
  const Case cases[] = {
      {"the cash office's pay-out settling its GRV's invoice", false,
       [](ServerFixture& f) { GrvInvoice(f, "SUP1", 60); }, "9"},
      {"a till's pay-out without ledger posting, the invoice under the creditor's main account", true,
       [](ServerFixture& f) {
         f.ctx.ParamTables.par_CO[20] = "N";
         f.Hq("INSERT INTO CRDMaster (CO, Branch, Account, Name, MainAccount) VALUES "
              "('01','001','SUP1','Branch store','SUPM')");
         GrvInvoice(f, "SUPM", 60);
       },
       "9"},
      {"a pay-out whose GRV's invoice HQ does not hold yet", false, [](ServerFixture&) {}, "5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    qtest::ExpectCompleteAfterACrashAtEveryCommit(
        [&](ServerFixture& f) {
          // The factory builds the whole scenario on whatever fixture it is given, so every crash
          // point starts from the same seeded state.
          SeedPayouts(f);
          c.setup(f);
          SupplierPayout(f, c.till, "SP1", 100);
          // The trigger is queued on this fixture, and its id goes into the run, whose clean
          // status is compared with how redelivery ends.
          auto run = qtest::CrashRun::OwnBranch(f, PayoutTrigger(f, c.till, "SP1"));
          run.cleanStatus = c.cleanStatus;
          return run;
        },
        {"CRDTXANS.TxNo", "CrdTxanDetails.Txno", "CrdTxanDetails.SourceTxNo"});
  }
}
