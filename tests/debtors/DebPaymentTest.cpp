// Debtor payments and their reversals end to end: the receipt at the branch
// and a trigger, one cycle (document upload, then the posting), then HQ's
// ledger lines, allocations, debtor transaction, balances and queued triggers.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>

#include "platform/Formats.h"
#include "support/CrashAtCommit.h"
#include "support/ServerFixture.h"

using qplat::Q;
using qtest::ServerFixture;

namespace {

struct Doc {
  std::string txTp, docNo, account;
  std::string baseType = "", baseRef = "";
  std::string tranDate = "2024/03/06";
  int ap = 100;
  std::string unAllocated = "N";
  std::string branch = "001";  // the debtor-sharing branch the till wrote
};

// Open-item debtor D100, balance-forward debtor B100, branch account D200 of
// main account M200; cash on hand 1100 (GL parameter 6), bank "FNB" on 1300
// (company parameter 69), and the links of each type.
void SeedPayments(ServerFixture& f) {
  f.Hq(
      "INSERT INTO DEBMaster (CO, Branch, Account, Name, DebtorType, AccountType, MainAccount) VALUES "
      "('01','001','D100','  Debtor 100  ','D','OI',''),('01','001','B100','Forward','D','BF',''),"
      "('01','001','D200','Branch of M200','D','OI','M200'),('01','001','M200','Main 200','D','OI','');"
      "INSERT INTO GLGAccMaster (CO, GLAccNo, Description) VALUES ('01',1000,'Debtors Control'),"
      "('01',1100,'Cash on Hand'),('01',1300,'Bank'),('01',1350,'Bank "
      "Clearing'),('01',2800,'Reversals'),('01',2810,'Reversal Charges');"
      "INSERT INTO GLGBankMaster (CO, BankCode, BankName, GLAccNo) VALUES ('01','FNB','First Bank',1300);"
      // A receipt credits the debtors control against its cash or bank
      // contra; a reversal's contra is a debit as well, so its links carry
      // the credits.
      "INSERT INTO GLGTxTpLinks (CO, TxTp, GLAccNo, DrCr, AmountType) VALUES "
      "('01','DEBPMT',1000,'C','I'),('01','DEBPMX',1000,'C','I'),"
      "('01','DEBPXR',1000,'D','I'),('01','DEBPXR',2800,'C','I'),('01','DEBPXR',2810,'C','I'),"
      "('01','DEBPMR',1000,'D','I'),('01','DEBPMR',2800,'C','I');"
      "INSERT INTO SysNumbers (CO, Branch, ModCode, TxTp, Number) VALUES ('01','','GLG','GLGTRC',41);");
  f.ctx.ParamTables.par_CO[20] = "Y";
  f.ctx.ParamTables.par_CO[91] = "N";
  f.ctx.ParamTables.par_CO[69] = "FNB";
  f.ctx.ParamTables.par_GLG[6] = "1100";
  f.ctx.MacAddress = "0A-1B-2C-3D-4E-5F";
}

// The receipt of 250 (200 current, 50 a period old) paying INV1 and INV2
// and 30 on account, and its trigger.
int64_t AddReceipt(ServerFixture& f, const Doc& d) {
  const std::string drCr = d.txTp == "DEBPMT" || d.txTp == "DEBPMX" ? "C" : "D";
  f.Branch(
      "INSERT INTO DOCHeader (CO, Branch, TxTp, TillNo, DocNo, Account, TranDate, AP, SourceBranch, DrCr, Name, "
      "Details, Reference, TotalIncl, TotalVAT, Balance, DCURR, D030, UnAllocated, BaseType, BaseRef, DTODate, "
      "DTOTime, DTOUser, DTOMacID) VALUES ('01'," +
      Q(d.branch) + "," + Q(d.txTp) + ",'T1'," + Q(d.docNo) + "," + Q(d.account) + "," + Q(d.tranDate) + "," +
      std::to_string(d.ap) + ",'001'," + Q(drCr) + ",'Till name',' Receipt ',' RREF ',250,0,250,200,50," +
      Q(d.unAllocated) + "," + Q(d.baseType) + "," + Q(d.baseRef) +
      ",'2024/03/06','12:00:00','CASHIER','TILLMAC');"
      "INSERT INTO DOCDetails (CO, Branch, TxTp, TillNo, DocNo, Account, TranDate, SourceBranch, LineNo, "
      "BaseType, BaseRef, Text1, LineTotalIncl, LineDiscount, DrCr) VALUES ('01'," +
      Q(d.branch) + "," + Q(d.txTp) + ",'T1'," + Q(d.docNo) + "," + Q(d.account) + "," + Q(d.tranDate) +
      ",'001',1,'POSASL','INV1','2024/03/01',200,0," + Q(drCr) + "),('01'," + Q(d.branch) + "," + Q(d.txTp) + ",'T1'," +
      Q(d.docNo) + "," + Q(d.account) + "," + Q(d.tranDate) + ",'001',2,'POSASL','INV2','2024/02/10',20,2," + Q(drCr) +
      "),('01'," + Q(d.branch) + "," + Q(d.txTp) + ",'T1'," + Q(d.docNo) + "," + Q(d.account) + "," + Q(d.tranDate) +
      ",'001',3,'','UA/77','',30,0," + Q(drCr) +
      ");"
      "INSERT INTO DOCPayments (CO, Branch, TxTp, TillNo, DocNo, Account, TranDate, PayCode, Amount, "
      "SourceBranch) VALUES ('01'," +
      Q(d.branch) + "," + Q(d.txTp) + ",'T1'," + Q(d.docNo) + "," + Q(d.account) + "," + Q(d.tranDate) +
      ",'CSH',250,'001')");
  return f.AddTrigger(
      d.txTp, {{"DocNo", d.docNo}, {"Account", d.account}, {"CreateDate", "2024/03/07"}, {"CreateUser", "TRIGUSER"}});
}

// Invoices of 200 (this period) and 50 (last period) and the aged balance
// they left, so the receipt settles them.
void SeedOpenInvoices(ServerFixture& f, const std::string& account) {
  f.Hq(
      "INSERT INTO DEBTxan (CO, Branch, DebtorType, Account, SourceBranch, TranDate, AP, DocType, DocNo, TxTp, "
      "Amount, DrCr, Balance) VALUES ('01','001','D'," +
      Q(account) + ",'001','2024/03/01',100,'I','INV1','POSASL',200,'D',200),('01','001','D'," + Q(account) +
      ",'001','2024/02/10',99,'I','INV2','POSASL',50,'D',50);"
      "INSERT INTO DEBBalance (CO, Branch, Account, AP, DebtorType, DCurr, D030) VALUES ('01','001'," +
      Q(account) + ",100,'D',200,50)");
}

struct PaymentFixture : ServerFixture {
  PaymentFixture() { SeedPayments(*this); }
  int64_t Receipt(const Doc& d) { return AddReceipt(*this, d); }
  void OpenInvoices(const std::string& account) { SeedOpenInvoices(*this, account); }

  double Hf(const std::string& sql) const { return qplat::StrToFloatDef(HqScalar(sql), 0); }
};

TEST(DebPayment, CashReceiptOfAnOpenItemDebtorPostsLedgerAllocationsTransactionAndBalance) {
  PaymentFixture f;
  f.OpenInvoices("D100");
  const auto id = f.Receipt({"DEBPMT", "R1", "D100"});
  f.RunCycle();
  EXPECT_EQ(f.Message(id), "Transaction Successfull");
  ASSERT_EQ(f.Status(id), "9");
  EXPECT_EQ(f.HqCount("GLGAccTxans"), 2);
  EXPECT_EQ(f.HqCount("GLGAccTxans",
                      "GLTrace = 42 AND GLAccNo = 1000 AND DrCr = 'C' AND Amount = 250 "
                      "AND TxTp = 'DEBPMT' AND DocTxTp = 'DEBPMT' AND DocNo = 'R1' AND AP = 100 "
                      "AND Details = 'Account Payment: [D100] Debtor 100' AND Remarks = ' RREF '"),
            1);
  EXPECT_EQ(f.HqCount("GLGAccTxans", "GLTrace = 42 AND GLAccNo = 1100 AND DrCr = 'D' AND Amount = 250"), 1);
  // Two lines allocated, each with its mirror; the "UA/" line is not.
  EXPECT_EQ(f.HqCount("DebTxanDetail"), 4);
  EXPECT_EQ(f.HqCount("DebTxanDetail",
                      "SourceTxTp = 'DEBPMT' AND SourceDocNo = 'R1' AND TxTp = 'POSASL' "
                      "AND DocNo = 'INV1' AND Amount = 200 AND DocDate = '2024/03/01' "
                      "AND DTOUser = 'HQSVR'"),
            1);
  EXPECT_EQ(f.HqCount("DebTxanDetail",
                      "SourceTxTp = 'POSASL' AND SourceDocNo = 'INV2' AND TxTp = 'DEBPMT' "
                      "AND DocNo = 'R1' AND Amount = 20 AND Discount = 2"),
            1);
  EXPECT_EQ(f.HqCount("DebTxanDetail", "DocNo LIKE 'UA/%' OR SourceDocNo LIKE 'UA/%'"), 0);
  EXPECT_EQ(f.HqCount("DEBTxan", "TxTp = 'DEBPMT'"), 1);
  EXPECT_EQ(f.HqCount("DEBTxan",
                      "TxTp = 'DEBPMT' AND DocNo = 'R1' AND Account = 'D100' AND DocType = 'R' "
                      "AND VATCode = 'S' AND VATRate = 14 AND Gltrace = 42 AND Amount = 250 "
                      "AND DrCr = 'C' AND Details = 'Receipt' AND Reference = 'RREF' AND AP = 100 "
                      "AND DCurr = 200 AND D030 = 50 AND DTOUser = 'CASHIER'"),
            1);
  // The receipt settles both invoices.
  for (const char* b : {"DCurr", "D030", "D060"})
    EXPECT_DOUBLE_EQ(f.Hf(std::string("SELECT ") + b + " FROM DEBBalance WHERE Account = 'D100' AND AP = 100"), 0) << b;
  // Re-broadcast with the document's stamps.
  EXPECT_EQ(f.HqCount("SvrTrig",
                      "TxTp = 'DEBPMT' AND DocNo = 'R1' AND Branch IN ('002','003') "
                      "AND CreateUser = 'CASHIER' AND CreateMacID = 'TILLMAC' AND CreateTime = '12:00:00'"),
            2);
  EXPECT_EQ(f.HqCount("SvrTrig"), 2);
  // The document upload replaces HQ's copy of the receipt whole.
  qtest::ExpectRedeliveryChangesNothing(f, id, {"RecID"});
}

TEST(DebPayment, ASecondRunPostsNothingAndQueuesNoSecondCopy) {
  PaymentFixture f;
  const auto first = f.Receipt({"DEBPMT", "R2", "D100"});
  f.RunCycle();
  ASSERT_EQ(f.Status(first), "9") << f.Message(first);
  const auto again = f.AddTrigger("DEBPMT", {{"DocNo", "R2"}, {"Account", "D100"}});
  f.RunCycle();
  EXPECT_EQ(f.Status(again), "9");
  EXPECT_EQ(f.Message(again), "DebTxan Already Exists - Document Already Processed Successfully");
  EXPECT_EQ(f.HqCount("DEBTxan"), 1);
  EXPECT_EQ(f.HqCount("GLGAccTxans"), 2);
  EXPECT_EQ(f.HqCount("DebTxanDetail"), 4);
  EXPECT_EQ(f.HqCount("SvrTrig", "TxTp = 'DEBPMT' AND Status = '0'"), 2);
}

TEST(DebPayment, ABranchAccountPostsUnderItsMainAccountOnce) {
  PaymentFixture f;
  const auto first = f.Receipt({"DEBPMT", "R3", "D200"});
  f.RunCycle();
  ASSERT_EQ(f.Status(first), "9") << f.Message(first);
  EXPECT_EQ(f.HqCount("DEBTxan", "DocNo = 'R3' AND Account = 'M200'"), 1);
  EXPECT_EQ(f.HqCount("GLGAccTxans", "Account = 'M200' AND Details = 'Account Payment: [M200] Branch of M200'"), 2);
  EXPECT_EQ(f.HqCount("DEBBalance", "Account = 'M200' AND AP = 100"), 1);
  const auto again = f.AddTrigger("DEBPMT", {{"DocNo", "R3"}, {"Account", "D200"}});
  f.RunCycle();
  EXPECT_EQ(f.Status(again), "9");
  EXPECT_EQ(f.Message(again), "DebTxan Already Exists - Document Already Processed Successfully");
  EXPECT_EQ(f.HqCount("DEBTxan"), 1);
  EXPECT_EQ(f.HqCount("GLGAccTxans"), 2);
}

// The process died after the receipt committed, before the balances were
// rewritten: the re-run rebuilds them, of the main account too.
TEST(DebPayment, ARerunAfterACrashBeforeTheRecalculationRebuildsTheBalances) {
  for (const char* account : {"D100", "D200"}) {
    SCOPED_TRACE(account);
    PaymentFixture f;
    f.OpenInvoices(account);
    const auto id = f.Receipt({"DEBPMT", "R9", account});
    f.RunCycle();
    ASSERT_EQ(f.Status(id), "9") << f.Message(id);
    qtest::ExpectRerunRebuildsBalances(f, id, "DEBBalance", {"RecID"});
    EXPECT_EQ(f.Status(id), "9");
    EXPECT_EQ(f.Message(id), "DebTxan Already Exists - Document Already Processed Successfully");
  }
}

struct LedgerCase {
  const char* name;
  Doc doc;
  const char* param20;
  const char* param69;
  int64_t contraAccount;  // 0: no contra line
  int64_t lines;          // ledger lines written
  const char* seed = "";  // HQ statements before the cycle
};
void PrintTo(const LedgerCase& c, std::ostream* os) { *os << c.name; }

const char* kClearingLink =
    "INSERT INTO GLGTxTpLinks (CO, TxTp, GLAccNo, DrCr, AmountType) VALUES ('01','DEBPMX',1350,'D','I')";

class PaymentLedger : public ::testing::TestWithParam<LedgerCase> {};

TEST_P(PaymentLedger, ContraFollowsTheTypeAndTheBank) {
  const LedgerCase& c = GetParam();
  PaymentFixture f;
  f.ctx.ParamTables.par_CO[20] = c.param20;
  f.ctx.ParamTables.par_CO[69] = c.param69;
  f.Hq(c.seed);
  const auto id = f.Receipt(c.doc);
  f.RunCycle();
  ASSERT_EQ(f.Status(id), "9") << f.Message(id);
  EXPECT_EQ(f.HqCount("GLGAccTxans"), c.lines);
  if (c.contraAccount != 0)
    EXPECT_EQ(f.HqCount("GLGAccTxans",
                        "GLAccNo = " + std::to_string(c.contraAccount) +
                            " AND DrCr = 'D' "
                            "AND Amount = 250 AND Details = " +
                            Q(c.doc.txTp == "DEBPXR" || c.doc.txTp == "DEBPMR" ? "Payment Reversal"
                                                                               : "Account Payment: [D100] Debtor 100")),
              1);
  else
    EXPECT_EQ(f.HqCount("GLGAccTxans", "GLAccNo IN (1100, 1300)"), 0);
  EXPECT_EQ(f.HqCount("DEBTxan", "DocNo = " + Q(c.doc.docNo) + " AND Gltrace = " + (c.lines ? "42" : "0")), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Debtors, PaymentLedger,
    ::testing::Values(
        LedgerCase{"CashReceiptTakesTheBranchCash", {"DEBPMT", "L1", "D100"}, "Y", "FNB", 1100, 2},
        LedgerCase{"BankReceiptTakesTheBankOfParameter69", {"DEBPMX", "L2", "D100", "BANK"}, "Y", "FNB", 1300, 2},
        // Without a contra the type's own links must balance.
        LedgerCase{"BankReceiptWithoutABank", {"DEBPMX", "L3", "D100", "BANK"}, "Y", "NOBANK", 0, 2, kClearingLink},
        LedgerCase{"ReceiptOfAnotherBaseType", {"DEBPMX", "L4", "D100", "CHQ"}, "Y", "FNB", 0, 2, kClearingLink},
        LedgerCase{"LowerCaseYIsNoLedger", {"DEBPMT", "L5", "D100"}, "y", "FNB", 0, 0},
        LedgerCase{"BankReversalTakesTheBankItNames", {"DEBPXR", "L6", "D100", "BANK", "FNB"}, "Y", "", 1300, 4},
        LedgerCase{"ReversalWithoutABank", {"DEBPMR", "L7", "D100"}, "Y", "FNB", 0, 2}),
    [](const auto& info) { return std::string(info.param.name); });

struct AllocationCase {
  const char* name;
  const char* account;
  const char* unAllocated;
};
void PrintTo(const AllocationCase& c, std::ostream* os) { *os << c.name; }

class NoAllocation : public ::testing::TestWithParam<AllocationCase> {};

TEST_P(NoAllocation, OnlyOpenItemReceiptsThatAreAllocatedAreAllocated) {
  const AllocationCase& c = GetParam();
  PaymentFixture f;
  Doc d{"DEBPMT", "A1", c.account};
  d.unAllocated = c.unAllocated;
  const auto id = f.Receipt(d);
  f.RunCycle();
  ASSERT_EQ(f.Status(id), "9") << f.Message(id);
  EXPECT_EQ(f.HqCount("DebTxanDetail"), 0);
  EXPECT_EQ(f.HqCount("DEBTxan", "DocNo = 'A1'"), 1);
}

INSTANTIATE_TEST_SUITE_P(Debtors, NoAllocation,
                         ::testing::Values(AllocationCase{"BalanceForwardDebtor", "B100", "N"},
                                           AllocationCase{"UnallocatedReceipt", "D100", "Y"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DebPaymentReversal, PutsTheAgedAmountsBackAndIsRecognisedWhateverDayItsTriggerCame) {
  PaymentFixture f;
  // The receipt being reversed, as its posting left it.
  f.Hq("INSERT INTO DEBTxan (CO, Branch, DebtorType, Account, SourceBranch, TranDate, AP, DocType, DocNo, TxTp, "
       "Amount, DrCr, Balance) VALUES ('01','001','D','D100','001','2024/03/05',100,'R','R9','DEBPMT',250,'C',250);"
       "INSERT INTO DEBBalance (CO, Branch, Account, AP, DCurr, D030) VALUES ('01','001','D100',100,-200,-50)");
  Doc d{"DEBPXR", "X1", "D100", "BANK", "FNB"};
  d.tranDate = "2024/03/06";  // the day before the trigger's creation date
  const auto id = f.Receipt(d);
  f.RunCycle();
  EXPECT_EQ(f.Message(id), "Transaction Successfull");
  ASSERT_EQ(f.Status(id), "9");
  EXPECT_DOUBLE_EQ(f.Hf("SELECT DCurr FROM DEBBalance WHERE Account = 'D100' AND AP = 100"), 0);
  EXPECT_DOUBLE_EQ(f.Hf("SELECT D030 FROM DEBBalance WHERE Account = 'D100' AND AP = 100"), 0);
  EXPECT_DOUBLE_EQ(f.Hf("SELECT BCurr FROM DEBBalance WHERE Account = 'D100' AND AP = 100"), 0);
  // Written by the recalculation, which stamps the server's machine id.
  EXPECT_EQ(f.HqCount("DEBBalance", "Account = 'D100' AND DTOUser = 'HQSVR' AND DTOMacID = " + Q(f.ctx.MacID)), 1);
  EXPECT_EQ(f.HqCount("DEBTxan",
                      "TxTp = 'DEBPXR' AND DocNo = 'X1' AND VATCode = 'Z' AND VATRate = 0 AND "
                      "DocType = 'R' AND Gltrace = 42 AND DrCr = 'D' AND DCurr = 200 AND "
                      "Details = ' Receipt ' AND Reference = ' RREF '"),
            1);
  EXPECT_EQ(f.HqCount("DebTxanDetail"), 0);
  EXPECT_EQ(f.HqCount("SvrTrig", "TxTp = 'DEBPXR' AND Branch IN ('002','003')"), 2);
  qtest::ExpectRedeliveryChangesNothing(f, id, {"RecID"});

  const auto again = f.AddTrigger("DEBPXR", {{"DocNo", "X1"}, {"Account", "D100"}, {"CreateDate", "2024/03/07"}});
  f.RunCycle();
  EXPECT_EQ(f.Status(again), "9");
  EXPECT_EQ(f.Message(again), "DEBTxan Already Exists - Document Already Processed Successfully");
  EXPECT_EQ(f.HqCount("DEBTxan", "TxTp = 'DEBPXR'"), 1);
  EXPECT_EQ(f.HqCount("GLGAccTxans"), 4);
  EXPECT_EQ(f.HqCount("SvrTrig"), 2);
  EXPECT_DOUBLE_EQ(f.Hf("SELECT DCurr FROM DEBBalance WHERE Account = 'D100' AND AP = 100"), 0);
}

struct MissingCase {
  const char* name;
  Doc doc;
  const char* message;
};
void PrintTo(const MissingCase& c, std::ostream* os) { *os << c.name; }

class PaymentMissing : public ::testing::TestWithParam<MissingCase> {};

TEST_P(PaymentMissing, EndsFailedAndPostsNothing) {
  const MissingCase& c = GetParam();
  PaymentFixture f;
  const auto id = f.Receipt(c.doc);
  f.RunCycle();
  EXPECT_EQ(f.Status(id), "5");
  EXPECT_EQ(f.Message(id), c.message);
  EXPECT_EQ(f.HqCount("DEBTxan") + f.HqCount("GLGAccTxans") + f.HqCount("DebTxanDetail") + f.HqCount("SvrTrig") +
                f.HqCount("DEBBalance"),
            0);
}

Doc OtherSharingBranch(Doc d) {
  d.branch = "009";
  return d;
}

INSTANTIATE_TEST_SUITE_P(Debtors, PaymentMissing,
                         ::testing::Values(
                             // The till wrote the document under another debtor-sharing branch.
                             MissingCase{"PaymentDocumentNotAtHq", OtherSharingBranch({"DEBPMT", "M1", "D100"}),
                                         "Doc.NOT FOUND on HQ Database : [01/001] DEBPMT - M1"},
                             MissingCase{
                                 "PaymentDebtorNotAtHq", {"DEBPMT", "M2", "D999"}, "D999Not Found on DEBMASTER"},
                             MissingCase{"ReversalDocumentNotAtHq", OtherSharingBranch({"DEBPMR", "M3", "D100"}),
                                         "[SysPayments(spr_ReadDoc): DOCUMENT NUMBER NOT FOUND ON LOCAL DATABASE"},
                             MissingCase{"ReversalDebtorNotAtHq",
                                         {"DEBPMR", "M4", "D999"},
                                         "[SysPayments - spr_ReadDoc] : Account Not Found on DEBMASTER : D999"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DebPayment, ACashAccountThatIsNotAWholeNumberEndsFailed) {
  PaymentFixture f;
  f.ctx.ParamTables.par_GLG[6] = "";
  const auto id = f.Receipt({"DEBPMT", "C1", "D100"});
  f.RunCycle();
  EXPECT_EQ(f.Status(id), "5");
  EXPECT_EQ(f.Message(id),
            "[SysPayments: PostGL] - Cash-on-Hand GL Account of Branch 001 is not a whole number : \"\"");
  EXPECT_EQ(f.HqCount("DEBTxan") + f.HqCount("GLGAccTxans") + f.HqCount("SvrTrig"), 0);
}

}  // namespace

// The document upload keeps 15 characters of a longer number in the lines,
// as their record does: the allocations are found by that cut.
TEST(DebPayment, AReceiptWithALongNumberAllocatesItsLines) {
  PaymentFixture f;
  f.OpenInvoices("D100");
  const std::string docNo = "RCPT-001-000000000007";
  const auto id = f.Receipt({"DEBPMT", docNo, "D100"});
  f.RunCycle();
  ASSERT_EQ(f.Status(id), "9") << f.Message(id);
  EXPECT_EQ(f.HqCount("DOCDetails", "DocNo = " + Q(docNo.substr(0, 15))), 3);
  EXPECT_EQ(f.HqCount("DebTxanDetail", "SourceDocNo = " + Q(docNo) + " AND DocNo = 'INV1' AND Amount = 200"), 1);
  EXPECT_EQ(f.HqCount("DebTxanDetail"), 4);
  for (const char* b : {"DCurr", "D030", "D060"})
    EXPECT_DOUBLE_EQ(f.Hf(std::string("SELECT ") + b + " FROM DEBBalance WHERE Account = 'D100' AND AP = 100"), 0) << b;
  qtest::ExpectRedeliveryChangesNothing(f, id, {"RecID"});
}

// Another process writes the debtor's balance row of the receipt's period
// while the receipt is being prepared: the account never holds two rows of
// one period, not even before the recalculation that follows the receipt.
TEST(DebPayment, ABalanceRowWrittenMeanwhileIsNotDoubled) {
  PaymentFixture f;
  f.Hq("INSERT INTO DEBTxan (CO, Branch, DebtorType, Account, SourceBranch, TranDate, AP, DocType, DocNo, TxTp, "
       "Amount, DrCr, Balance) VALUES ('01','001','D','D100','001','2024/03/01',100,'I','INV1','POSASL',200,'D',200),"
       "('01','001','D','D100','001','2024/02/10',99,'I','INV2','POSASL',50,'D',50)");
  bool written = false;
  int64_t mostRows = 0;  // of the period, seen before each later batch
  f.ctx.BeforeHqBatch = [&](const std::string& batch) {
    if (written) {
      mostRows = std::max(mostRows, f.HqCount("DEBBalance", "Account = 'D100' AND AP = 100"));
      return;
    }
    if (batch.find("INSERT INTO DEBTxan ") == std::string::npos) return;
    written = true;
    qtest::Exec(f.hqPath, "INSERT INTO DEBBalance (CO, Branch, Account, AP, DebtorType, DCurr, D030) VALUES "
                          "('01','001','D100',100,'D',200,50)");
  };
  const auto id = f.Receipt({"DEBPMT", "R5", "D100"});
  f.RunCycle();
  ASSERT_TRUE(written);
  ASSERT_EQ(f.Status(id), "9") << f.Message(id);
  EXPECT_EQ(mostRows, 1);
  EXPECT_EQ(f.HqCount("DEBBalance", "Account = 'D100' AND AP = 100"), 1);
  for (const char* b : {"DCurr", "D030", "D060"})
    EXPECT_DOUBLE_EQ(f.Hf(std::string("SELECT ") + b + " FROM DEBBalance WHERE Account = 'D100' AND AP = 100"), 0) << b;
}

// A receipt dated on a day that does not exist is refused by the document
// upload, also with the ledger off, where no period look-up would notice it:
// nothing is posted, allocated or queued and the balances stay as they were.
TEST(DebPayment, AReceiptDatedOnADayThatDoesNotExistPostsNothing) {
  for (const std::string date : {"2026/02/30", "abc"}) {
    SCOPED_TRACE(date);
    PaymentFixture f;
    f.ctx.ParamTables.par_CO[20] = "N";
    f.OpenInvoices("D100");
    Doc d{"DEBPMT", "R7", "D100"};
    d.tranDate = date;
    const auto id = f.Receipt(d);
    f.RunCycle();
    EXPECT_EQ(f.Status(id), "5");
    const std::string refusal = "Field TranDate: '" + date + "' is not a valid date (yyyy/mm/dd)";
    EXPECT_NE(f.Message(id).find(refusal), std::string::npos) << f.Message(id);
    EXPECT_EQ(f.HqCount("DEBTxan", "TxTp = 'DEBPMT'"), 0);
    for (const char* table : {"DebTxanDetail", "GLGAccTxans", "SvrTrig", "DOCHeader", "DOCDetails"})
      EXPECT_EQ(f.HqCount(table), 0) << table;
    EXPECT_EQ(f.HqCount("DEBBalance"), 1);
    EXPECT_EQ(f.HqCount("DEBBalance", "Account = 'D100' AND AP = 100 AND DCurr = 200 AND D030 = 50"), 1);
  }
}

// A receipt too large for the sums that age it (1E308 against 300 owed) is
// refused before anything is written, not left posted under a failed trigger.
TEST(DebPayment, AReceiptTooLargeForItsSumsPostsNothing) {
  PaymentFixture f;
  f.Hq("INSERT INTO DEBTxan (CO, Branch, DebtorType, Account, SourceBranch, TranDate, AP, DocType, DocNo, TxTp, "
       "Amount, DrCr, Balance) VALUES ('01','001','D','D100','001','2024/03/01',100,'I','INV1','POSASL',300,'D',300);"
       "INSERT INTO DEBBalance (CO, Branch, Account, AP, DebtorType, DCurr) VALUES ('01','001','D100',100,'D',300)");
  const auto id = f.Receipt({"DEBPMT", "R8", "D100"});
  f.Branch("UPDATE DOCHeader SET TotalIncl = 1e308, Balance = 1e308 WHERE DocNo = 'R8';"
           "UPDATE DOCDetails SET LineTotalIncl = 1e308 WHERE DocNo = 'R8' AND LineNo = 1");
  f.RunCycle();
  EXPECT_EQ(f.Status(id), "5");
  EXPECT_NE(f.Message(id).find("Field TotalIncl: '1E308' is out of range (magnitude must be below 1E15)"),
            std::string::npos)
      << f.Message(id);
  EXPECT_EQ(f.HqCount("DEBTxan"), 1);
  EXPECT_EQ(f.HqCount("DEBTxan", "TxTp = 'DEBPMT'"), 0);
  for (const char* table : {"DebTxanDetail", "GLGAccTxans", "SvrTrig", "DOCHeader", "DOCDetails"})
    EXPECT_EQ(f.HqCount(table), 0) << table;
  EXPECT_EQ(f.HqCount("DEBBalance"), 1);
  EXPECT_EQ(f.HqCount("DEBBalance", "Account = 'D100' AND AP = 100 AND DCurr = 300"), 1);
}

// The server killed after any commit of a receipt or a reversal (the
// document upload, the group's triggers, the ledger's trace number, the
// posting, each account's aged-balance rebuild, the write-back): the next
// delivery leaves HQ as one clean run does. A branch account's receipt
// rebuilds its own account and its main account.
TEST(DebPayment, KilledAfterAnyCommitTheNextDeliveryCompletesIt) {
  struct Case {
    const char* name;
    Doc doc;
    const char* param20;  // ledger posting
    bool group;           // the debtor is a company of the group
  };
  const Case cases[] = {
      {"bank receipt of a branch account of the group", {"DEBPMX", "K1", "D200", "BANK"}, "Y", true},
      {"cash receipt without the ledger", {"DEBPMT", "K2", "D100"}, "N", false},
      {"bank reversal, ledger", {"DEBPXR", "K3", "D100", "BANK", "FNB"}, "Y", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A debtor row names its ledger trace, drawn from a counter as GLTrace is.
    const std::set<std::string> drawn = {"DEBTxan.Gltrace"};
    qtest::ExpectCompleteAfterACrashAtEveryCommit(
        [&c](ServerFixture& f) {
          SeedPayments(f);
          SeedOpenInvoices(f, c.doc.account == "D200" ? "M200" : c.doc.account);
          f.ctx.ParamTables.par_CO[20] = c.param20;
          if (c.group) {
            f.Hq("INSERT INTO SysCompany (CO, COName, COGroup) VALUES ('01','One','GRP'),('02','Two','GRP');"
                 "INSERT INTO SysBranch (CO, Branch, BRName, TradingBranch) VALUES ('02','010','Two B','Y');"
                 "UPDATE DEBMaster SET GroupType = 'C', GroupCode = 'GRP' WHERE Account = " +
                 Q(c.doc.account));
            f.ctx.ParamTables.par_CO[64] = "GRP";
          }
          return qtest::CrashRun::OwnBranch(f, AddReceipt(f, c.doc));
        },
        drawn);
  }
}
