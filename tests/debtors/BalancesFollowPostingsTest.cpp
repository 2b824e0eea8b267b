// Every posting that writes debtor or creditor transactions leaves the aged
// balances of the accounts it touched exactly as a fresh recalculation from
// those transactions writes them: after its first run, and after a run that
// finds the posting at HQ but its balances gone (a process that died between
// the commit and the recalculation).
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <map>
#include <ostream>
#include <string>

#include "debtors/LaybyeScenario.h"

using qplat::Q;

namespace {

// The laybye of LaybyeScenario on debtor DLB1, open-item debtor D100 and
// creditor SUP1 of main account MAIN1; each with transactions at HQ already,
// in this period and the last, so a posting lands on an account with history.
struct Postings : laybyetest::LaybyeFixture {
  Postings() {
    LaybyeAccount();
    ctx.ParamTables.par_CO[20] = "N";
    ctx.ParamTables.par_CO[91] = "N";
    Hq("INSERT INTO DEBMaster (CO, Branch, Account, Name, DebtorType, AccountType) VALUES "
       "('01','001','D100','Debtor 100','D','OI');"
       "INSERT INTO DEBTxan (CO, Branch, DebtorType, Account, SourceBranch, TranDate, AP, DocType, DocNo, TxTp, "
       "Amount, DrCr, Balance) VALUES "
       "('01','001','D','D100','001','2024/02/10',99,'I','INV1','POSASL',300,'D',300),"
       "('01','001','D','D100','001','2024/03/02',100,'R','R0','DEBPMT',250,'C',0),"
       "('01','001','D','DLB1','001','2024/02/20',99,'R','P0','DEBPMT',400,'C',400);"
       "INSERT INTO CRDMaster (CO, Branch, Account, Name, MainAccount) VALUES ('01','001','SUP1','Supplier','MAIN1'),"
       "('01','001','MAIN1','Main supplier','');"
       "INSERT INTO CRDTXANS (CO, Branch, Account, SourceBranch, TxNo, TranDate, TxTp, DocNo, GRVNo, AP, Amount, "
       "DrCr, Balance, PaidAmount) VALUES ('01','001','MAIN1','001',900,'2024/02/15','CRDINV','INV9',7001,99,500,"
       "'C',500,0),('01','001','SUP1','001',901,'2024/03/01','CRDINV','INV8',7002,100,80,'C',80,0);"
       "INSERT INTO SysNumbers (CO, Branch, ModCode, TxTp, Number) VALUES ('01','001','DEB','DEBTXN',500),"
       "('01','001','CRD','TXNO',300);"
       "INSERT INTO SYSParameter (CO, Branch, ModCode, UserCode, ParamNo, ParamValue) VALUES "
       "('01','001','GLG','',18,'1100');"
       "UPDATE SysAP SET APActive = 'Y', APOpen = 'Y';");
  }

  // A receipt reversal of 250 (200 current, 50 a period old) at the branch.
  int64_t PaymentReversal(const std::string& txTp) {
    Branch("INSERT INTO DOCHeader (CO, Branch, TxTp, TillNo, DocNo, Account, TranDate, AP, SourceBranch, DrCr, Name, "
           "Details, Reference, TotalIncl, TotalVAT, Balance, DCURR, D030, UnAllocated, DTODate, DTOTime, DTOUser, "
           "DTOMacID) VALUES ('01','001'," + Q(txTp) + ",'T1','X1','D100','2024/03/06',100,'001','D','Till',"
           "'Reversal','RREF',250,0,250,200,50,'N','2024/03/06','12:00:00','CASHIER','TILLMAC');"
           "INSERT INTO DOCDetails (CO, Branch, TxTp, TillNo, DocNo, Account, TranDate, SourceBranch, LineNo, "
           "BaseType, BaseRef, LineTotalIncl, DrCr) VALUES ('01','001'," + Q(txTp) + ",'T1','X1','D100',"
           "'2024/03/06','001',1,'','UA/1',250,'D');"
           "INSERT INTO DOCPayments (CO, Branch, TxTp, TillNo, DocNo, Account, TranDate, PayCode, Amount, "
           "SourceBranch) VALUES ('01','001'," + Q(txTp) + ",'T1','X1','D100','2024/03/06','CSH',250,'001')");
    return AddTrigger(txTp, {{"DocNo", "X1"}, {"Account", "D100"}, {"CreateDate", "2024/03/07"}});
  }

  // A journal of 115 on D100 at the branch, in period ap.
  int64_t Journal(const std::string& txTp, const std::string& tranDate, int ap) {
    Branch("INSERT INTO DEBTxan (CO, Branch, DebtorType, Account, SourceBranch, TxNo, TranDate, AP, DocType, DocNo, "
           "Reference, TxTp, Details, Amount, DrCr, VATAmount, Balance) VALUES ('01','001','D','D100','001',77," +
           Q(tranDate) + "," + std::to_string(ap) + ",'J','J1','JREF'," + Q(txTp) + ",'Journal',115," +
           Q(txTp == "DEBJDR" ? "D" : "C") + ",15,115)");
    return AddTrigger(txTp, {{"DocNo", "J1"}, {"Account", "D100"}});
  }

  int64_t LaybyeDocument(const std::string& txTp, const std::string& docNo, double amount) {
    RefundDocument(txTp, docNo, amount);
    return AddTrigger(txTp, {{"Account", "DLB1"}, {"DocNo", docNo}, {"Text1", "LB100"}, {"Text2", "5001"}});
  }

  // A cash-office pay-out of 150 to D100, paid last period.
  int64_t CashOfficeDebtorRefund() {
    Hq("INSERT INTO POSCOFPayOuts (CO, Branch, COFTillNo, DocNo, TxTp, PayoutCode, PayDate, Payee, Details, "
       "Reference, Amount, GLAcNo, SAPGLAcNo, DTODate, DTOTime, DTOUser, DTOMacID) VALUES ('01','001','C1','7001',"
       "'POSCOP','REFUND','2024/02/20','Mr D','Refund to D100','RF1',150,'DEBPAY','D100','2024/02/20','11:00:01',"
       "'CASHIER','COFMAC')");
    return AddTrigger("POSCDR", {{"Description1", "2024/02/20"}, {"LinkCode", "REFUND"}, {"StockCode", "DEBPAY"}});
  }

  // A cash-office payment of 200 to SUP1 against GRV 7001, whose invoice
  // stands under the main account.
  int64_t SupplierPayment() { return SupplierPayment("SP1", "2024/03/06", 200, 7001); }
  int64_t SupplierPayment(const std::string& docNo, const std::string& payDate, double amount, int grvNo) {
    Branch("INSERT INTO POSCOFPayOuts (CO, Branch, COFTillNo, DocNo, TxTp, PayoutCode, PayDate, PayTime, Payee, "
           "Details, Reference, Amount, GLAcNo, SAPGLAcNo, GRVNo, CCYCode, DTODate, DTOTime, DTOUser, DTOMacID) "
           "VALUES ('01','001','C1'," + Q(docNo) + ",'POSCOP','PURCH'," + Q(payDate) + ",'15:00:00','Supplier',"
           "'Paid supplier','REF1'," + std::to_string(amount) + ",'SUPPAY','SUP1'," + std::to_string(grvNo) +
           ",'ZAR'," + Q(payDate) + ",'15:00:00','CASHIER','COFMAC')");
    return AddTrigger("POSCSP", {{"Description1", payDate}, {"DocNo", docNo}, {"Account", "SUP1"}});
  }

  // The next month, open for postings dated ahead.
  void NextPeriod() {
    Hq("INSERT INTO SysAP (CO, AP, FromDate, ToDate, APActive, APOpen) VALUES "
       "('01',101,'2024/04/01','2024/04/30','Y','Y')");
  }
};

struct Case {
  const char* name;
  std::function<int64_t(Postings&)> arrange;
  const char* outcome;   // Status and message of the first run
  const char* table;
  const char* accounts;  // whose rows the posting writes, quoted and joined by ","
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class BalancesFollowPostings : public ::testing::TestWithParam<Case> {};

TEST_P(BalancesFollowPostings, AsAFreshRecalculationWritesThem) {
  const Case& c = GetParam();
  Postings f;
  // The history's balances as the transactions give them, before the posting.
  f.RunCycle();
  f.ctx.CurAP = 100;
  qtest::RecalculateBalances(f, "DEBBalance");
  qtest::RecalculateBalances(f, "CRDBalances");
  f.Hq(std::string("CREATE TABLE Settled AS SELECT * FROM ") + c.table);
  const auto id = c.arrange(f);
  f.RunCycle();
  ASSERT_EQ(f.Status(id) + " " + f.Message(id), c.outcome);
  const std::string current = f.HqScalar(std::string("SELECT group_concat(Account || ':' || BCurr, ',') FROM (SELECT "
                                         "* FROM ") + c.table + " WHERE AP = 100 AND Account IN (" + c.accounts +
                                         ") ORDER BY Account)");
  ASSERT_FALSE(current.empty()) << "no balance of the current period for " << c.accounts;
  qtest::ExpectBalancesAsRecalculated(f, c.table);

  // Found posted again with the balances as they stood before it (the process
  // died between the commit and the recalculation): they follow it all the same.
  f.Hq(std::string("DELETE FROM ") + c.table + "; INSERT INTO " + c.table + " SELECT * FROM Settled; DROP TABLE Settled");
  f.Branch("UPDATE SvrTrig SET Status = '0' WHERE RecID = " + std::to_string(id));
  f.RunCycle();
  EXPECT_NE(f.Status(id), "0");
  EXPECT_EQ(f.HqScalar(std::string("SELECT group_concat(Account || ':' || BCurr, ',') FROM (SELECT * FROM ") +
                       c.table + " WHERE AP = 100 AND Account IN (" + c.accounts + ") ORDER BY Account)"),
            current);
  qtest::ExpectBalancesAsRecalculated(f, c.table);
}

const char* const kDone = "9 Transaction Successfull";

INSTANTIATE_TEST_SUITE_P(
    Postings, BalancesFollowPostings,
    ::testing::Values(
        Case{"PaymentReversal", [](Postings& f) { return f.PaymentReversal("DEBPMR"); }, kDone, "DEBBalance", "'D100'"},
        Case{"BankPaymentReversal", [](Postings& f) { return f.PaymentReversal("DEBPXR"); }, kDone, "DEBBalance",
             "'D100'"},
        Case{"DebitJournal", [](Postings& f) { return f.Journal("DEBJDR", "2024/03/05", 100); }, kDone,
             "DEBBalance", "'D100'"},
        // Dated and filed in the last period: the balance of that period is rebuilt too.
        Case{"CreditJournalOfTheLastPeriod", [](Postings& f) { return f.Journal("DEBJCR", "2024/02/12", 99); },
             kDone, "DEBBalance", "'D100'"},
        Case{"LaybyeFullRefund",
             [](Postings& f) {
               f.Items();
               f.Header(400, 600, "LB100", 25);
               f.StockLine(1, "SVC", 1, "01", "x");
               return f.LaybyeDocument("POSLBR", "R1", 400);
             },
             kDone, "DEBBalance", "'DLB1'"},
        Case{"ExpiredLaybyeRefund",
             [](Postings& f) {
               f.Header(400, 600, "LB100", 25);
               f.HqHeader("E", 400, 600, 10);
               return f.LaybyeDocument("POSLER", "ER1", 375);
             },
             kDone, "DEBBalance", "'DLB1'"},
        Case{"LaybyePaymentReversal",
             [](Postings& f) {
               f.Header(400, 600, "LB100", 10);
               f.HqHeader();
               return f.LaybyeDocument("POSLPR", "PR1", 150);
             },
             kDone, "DEBBalance", "'DLB1'"},
        Case{"CashOfficeDebtorRefund", [](Postings& f) { return f.CashOfficeDebtorRefund(); }, kDone, "DEBBalance",
             "'D100'"},
        // The payment stands under the creditor; the invoice it settles, under
        // the main account and in the last period.
        Case{"SupplierPaymentSettlingTheMainAccountsInvoice", [](Postings& f) { return f.SupplierPayment(); }, kDone,
             "CRDBalances", "'SUP1','MAIN1'"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

// A posting dated next month writes the account's row of next month; a
// posting dated today then changes what every later period holds, and that
// row follows it as well as this month's.
struct AheadCase {
  const char* name;
  std::function<int64_t(Postings&)> ahead, today;
  const char* table;
  const char* account;
  // The row of next month as the account's own transactions give it:
  // DCurr, D030, D060, then BCurr, B030, B060.
  std::array<double, 6> nextMonth;
};
void PrintTo(const AheadCase& c, std::ostream* os) { *os << c.name; }

class BalancesOfALaterPeriod : public ::testing::TestWithParam<AheadCase> {};

TEST_P(BalancesOfALaterPeriod, FollowAPostingDatedBeforeThem) {
  const AheadCase& c = GetParam();
  Postings f;
  f.NextPeriod();
  // The history's balances as the transactions give them, before the postings.
  f.RunCycle();
  f.ctx.CurAP = 100;
  qtest::RecalculateBalances(f, "DEBBalance");
  qtest::RecalculateBalances(f, "CRDBalances");
  const auto ahead = c.ahead(f);
  f.RunCycle();
  ASSERT_EQ(f.Status(ahead) + " " + f.Message(ahead), "9 Transaction Successfull");
  const std::string nextRow = std::string("SELECT DCurr, D030, D060, BCurr, B030, B060 FROM ") + c.table +
                              " WHERE AP = 101 AND Account = " + Q(c.account);
  ASSERT_EQ(qtest::QueryRows(f.hqPath, nextRow).size(), 1u) << "no row of next month";

  const auto today = c.today(f);
  f.RunCycle();
  ASSERT_EQ(f.Status(today) + " " + f.Message(today), "9 Transaction Successfull");
  const auto rows = qtest::QueryRows(f.hqPath, nextRow);
  ASSERT_EQ(rows.size(), 1u);
  std::array<double, 6> got{};
  for (size_t i = 0; i < got.size(); ++i) got[i] = qplat::StrToFloat(rows[0][i]);
  EXPECT_EQ(got, c.nextMonth);
  f.ctx.CurAP = 100;
  qtest::ExpectBalancesAsRecalculated(f, c.table);
}

INSTANTIATE_TEST_SUITE_P(
    Postings, BalancesOfALaterPeriod,
    ::testing::Values(
        // D100: 300 owed since last month, 250 paid this month; a journal of
        // 115 next month, then the payment reversed today (250 owed again).
        // Next month ages 115 of its own, 250 a month old and the 50 of the
        // 300 that the 250 paid left; its open amounts are 115, 250 and 300.
        AheadCase{"DebtorJournalThenPaymentReversal",
                  [](Postings& f) { return f.Journal("DEBJDR", "2024/04/05", 101); },
                  [](Postings& f) { return f.PaymentReversal("DEBPMR"); }, "DEBBalance", "D100",
                  {115, 250, 50, 115, 250, 300}},
        // SUP1: 80 owed this month; 30 paid next month, then 200 paid today.
        // Next month 230 paid against 80 owed leaves 150 paid ahead; its open
        // amounts are the 30 of its own and 80 - 200 of this month.
        AheadCase{"CreditorPaymentsAheadAndToday",
                  [](Postings& f) { return f.SupplierPayment("SP2", "2024/04/06", 30, 0); },
                  [](Postings& f) { return f.SupplierPayment("SP3", "2024/03/06", 200, 0); }, "CRDBalances", "SUP1",
                  {-150, 0, 0, -30, -120, 0}}),
    [](const auto& info) { return std::string(info.param.name); });
