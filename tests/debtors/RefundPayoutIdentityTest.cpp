// Which debtor refund HQ already holds: a pay-out is known by its series
// (till or cash office), its number and its pay date. Each case posts one
// pay-out through its processor, then delivers a second one sharing the
// debtor and the number, end to end.
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <set>
#include <string>

#include "platform/Formats.h"
#include "support/CrashAtCommit.h"
#include "support/ServerFixture.h"

using qplat::Q;
using qtest::ServerFixture;

namespace {

enum class Via {
  Till,        // "DEBRFN" of a till pay-out
  Refund,      // "DEBRFN" of a cash-office pay-out (Text1 "COF")
  CashOffice,  // "POSCDR": the cash office's own posting of its pay-out
};

struct Delivery {
  Via via;
  const char* payDate;
  double amount;
};

const char* kAlreadyRefunded = "DebTxan Already Exists - Document Already Processed Successfully";
const char* kAlreadyCashOffice = "Debtor Refund Already Processed";

// Debtor D100; cash-office debtor numbers from 500; the debtor account of the
// cash-office posting (GL parameter 18) and the branch cash on hand; no ledger.
struct PayoutFixture : ServerFixture {
  PayoutFixture() {
    Hq("INSERT INTO DEBMaster (CO, Branch, Account, Name, DebtorType) VALUES ('01','001','D100','Debtor 100','D');"
       "INSERT INTO SysNumbers (CO, Branch, ModCode, TxTp, Number) VALUES ('01','001','DEB','DEBTXN',500);"
       "INSERT INTO SYSParameter (CO, Branch, ModCode, UserCode, ParamType, ParamNo, ParamValue) VALUES "
       "('01','001','GLG','','',18,'1100'),('01','001','','','B',171,'1150');");
    ctx.ParamTables.par_CO[20] = "N";
  }

  // The pay-out where its processor reads it (once per pay-out), and its trigger.
  int64_t Deliver(const Delivery& d) {
    const bool till = d.via == Via::Till;
    const std::string key = std::string(till ? "T" : "C") + d.payDate;
    if (seeded.insert(key).second) {
      const std::string common = Q(docNo) + ",'POSCOP'," + std::string(till ? "'DEBRFN'," : "'REFUND',") +
                                 Q(d.payDate) + ",'Refund to D100','RF1'," + qplat::FloatToStr(d.amount) +
                                 ",'DEBPAY','D100','2024/03/06','11:00:01','CASHIER','MAC')";
      if (till) {
        Branch("INSERT INTO POSPayOuts (CO, Branch, TillNo, CashupNo, DocNo, TxTp, PayoutCode, PayDate, Details, "
               "Reference, Amount, GLAcNo, SAPGLAcNo, DTODate, DTOTime, DTOUser, DTOMacID) VALUES ('01','001','T1',4," +
               common);
      } else {
        // The cash-office day has copied it to HQ.
        const std::string row = "INSERT INTO POSCOFPayOuts (CO, Branch, COFTillNo, DocNo, TxTp, PayoutCode, PayDate, "
                                "Details, Reference, Amount, GLAcNo, SAPGLAcNo, DTODate, DTOTime, DTOUser, DTOMacID) "
                                "VALUES ('01','001','C1'," +
                                common;
        Branch(row);
        Hq(row);
      }
    }
    switch (d.via) {
      case Via::Till:
        return AddTrigger("DEBRFN", {{"DocNo", docNo}, {"Account", "D100"}});
      case Via::Refund:
        return AddTrigger("DEBRFN", {{"DocNo", docNo}, {"Text1", "COF"}, {"LinkCode", "REFUND"}, {"Account", "D100"}});
      case Via::CashOffice:
        break;
    }
    return AddTrigger("POSCDR", {{"Description1", d.payDate}, {"LinkCode", "REFUND"}, {"StockCode", "DEBPAY"}});
  }

  std::string docNo = "5001";
  std::set<std::string> seeded;
};

struct PayoutCase {
  const char* name;
  Delivery first, second;
  bool secondPosted;
  const char* secondMessage;
};
void PrintTo(const PayoutCase& c, std::ostream* os) { *os << c.name; }

class RefundPayout : public ::testing::TestWithParam<PayoutCase> {};

TEST_P(RefundPayout, IsPostedOnceAndNeverTakenForAnother) {
  const PayoutCase& c = GetParam();
  PayoutFixture f;
  const auto first = f.Deliver(c.first);
  f.RunCycle();
  ASSERT_EQ(f.Message(first), "Transaction Successfull");
  ASSERT_EQ(f.HqCount("DEBTxan"), 1);
  const auto second = f.Deliver(c.second);
  f.RunCycle();
  EXPECT_EQ(f.Status(second), "9");
  EXPECT_EQ(f.Message(second), c.secondMessage);
  const std::string amounts = qplat::FloatToStr(c.first.amount) +
                              (c.secondPosted ? "," + qplat::FloatToStr(c.second.amount) : std::string());
  EXPECT_EQ(f.HqScalar("SELECT group_concat(Amount, ',') FROM (SELECT printf('%g', Amount) AS Amount FROM DEBTxan "
                       "WHERE Account = 'D100' ORDER BY RecID)"),
            amounts);
  qtest::ExpectRedeliveryChangesNothing(f, second, {"DEBBalance.RecID"});
  EXPECT_EQ(f.Message(second), c.secondPosted ? (c.second.via == Via::CashOffice ? kAlreadyCashOffice : kAlreadyRefunded)
                                              : c.secondMessage);
}

constexpr const char* kToday = "2024/03/06";
constexpr const char* kLastMonth = "2024/02/20";
const char* kPosted = "Transaction Successfull";

INSTANTIATE_TEST_SUITE_P(
    Debtors, RefundPayout,
    ::testing::Values(
        // Till and cash-office numbers are separate series.
        PayoutCase{"TillRefundThenCashOfficePosting", {Via::Till, kToday, 250}, {Via::CashOffice, kToday, 80}, true,
                   kPosted},
        PayoutCase{"TillRefundThenCashOfficeRefund", {Via::Till, kToday, 250}, {Via::Refund, kToday, 80}, true,
                   kPosted},
        PayoutCase{"CashOfficeRefundThenTillRefund", {Via::Refund, kToday, 250}, {Via::Till, kToday, 80}, true,
                   kPosted},
        PayoutCase{"CashOfficePostingThenTillRefund", {Via::CashOffice, kToday, 250}, {Via::Till, kToday, 80}, true,
                   kPosted},
        // A pay-out is known by its pay date as well.
        PayoutCase{"LastMonthsCashOfficePosting", {Via::CashOffice, kLastMonth, 250}, {Via::CashOffice, kToday, 80},
                   true, kPosted},
        PayoutCase{"LastMonthsCashOfficeRefund", {Via::Refund, kLastMonth, 250}, {Via::Refund, kToday, 80}, true,
                   kPosted},
        PayoutCase{"LastMonthsCashOfficePostingThenRefund", {Via::CashOffice, kLastMonth, 250},
                   {Via::Refund, kToday, 80}, true, kPosted},
        PayoutCase{"LastMonthsTillRefund", {Via::Till, kLastMonth, 250}, {Via::Till, kToday, 80}, true, kPosted},
        // One pay-out delivered twice, by either trigger.
        PayoutCase{"OneTillPayoutTwice", {Via::Till, kToday, 250}, {Via::Till, kToday, 250}, false, kAlreadyRefunded},
        PayoutCase{"OneCashOfficePayoutPostedThenRefunded", {Via::CashOffice, kToday, 250}, {Via::Refund, kToday, 250},
                   false, kAlreadyRefunded},
        PayoutCase{"OneCashOfficePayoutRefundedThenPosted", {Via::Refund, kToday, 250}, {Via::CashOffice, kToday, 250},
                   false, kAlreadyCashOffice},
        PayoutCase{"OneCashOfficePayoutPostedTwice", {Via::CashOffice, kToday, 250}, {Via::CashOffice, kToday, 250},
                   false, kAlreadyCashOffice}),
    [](const auto& info) { return std::string(info.param.name); });

// Tills number their own pay-outs: tills T01 and T02 of branch 001 each pay
// debtor D1 a refund numbered 501 on one day. Each is posted once, whichever
// the branch recorded first and whichever trigger comes first; a trigger that
// names its till posts that till's pay-out, one that names none the first
// pay-out HQ does not hold. The ledger is posted in two lines per refund.
void SeedTwoTills(ServerFixture& f) {
  f.Hq("INSERT INTO DEBMaster (CO, Branch, Account, Name, DebtorType) VALUES ('01','001','D1','Debtor 1','D');"
       "INSERT INTO SYSParameter (CO, Branch, ModCode, UserCode, ParamType, ParamNo, ParamValue) VALUES "
       "('01','','GLG','','',4,'8400'),('01','001','','','B',171,'1150');"
       "INSERT INTO GLGAccMaster (CO, GLAccNo, Description) VALUES ('01',1150,'Cash on Hand 001'),"
       "('01',8400,'Refunds');"
       "INSERT INTO SysNumbers (CO, Branch, ModCode, TxTp, Number) VALUES ('01','','GLG','GLGTRC',41);");
  f.ctx.ParamTables.par_CO[20] = "Y";
  f.ctx.ParamTables.par_CO[91] = "Y";
}

const char* TillAmount(const std::string& till) { return till == "T01" ? "40.25" : "65.40"; }

void AddTillPayout(ServerFixture& f, const std::string& till, const std::string& debtor = "D1") {
  f.Branch("INSERT INTO POSPayOuts (CO, Branch, TillNo, CashupNo, DocNo, TxTp, PayoutCode, PayDate, Paytime, Details, "
           "Reference, Amount, GLAcNo, SAPGLAcNo, DTODate, DTOTime, DTOUser, DTOMacID) VALUES ('01','001'," +
           Q(till) + ",4,'501','POSCOP','DEBRFN','2024/03/06','11:00:00','Refund to D1','RF'," + TillAmount(till) +
           ",'DEBPAY'," + Q(debtor) + ",'2024/03/06','11:00:01','CASHIER','TILLMAC')");
}

int64_t AddTillTrigger(ServerFixture& f, const std::string& till, bool namesTill) {
  std::map<std::string, std::string> fields{{"DocNo", "501"}, {"Account", "D1"}};
  if (namesTill) fields["TillNo"] = till;
  return f.AddTrigger("DEBRFN", fields);
}

struct TwoTills : ServerFixture {
  TwoTills() { SeedTwoTills(*this); }

  static const char* Amount(const std::string& till) { return TillAmount(till); }
  void Payout(const std::string& till) { AddTillPayout(*this, till); }
  int64_t Trigger(const std::string& till, bool namesTill) { return AddTillTrigger(*this, till, namesTill); }

  // Till and amount of each refund HQ holds: the debtor transactions, the
  // pay-out copies and the cash-on-hand credits.
  std::string Refunds() const {
    return HqScalar("SELECT group_concat(BaseDocType || ':' || BaseDocNo || ':' || DocNo || ':' || printf('%.2f', "
                    "Amount), ',') FROM (SELECT * FROM DEBTxan ORDER BY BaseDocNo)");
  }
  std::string Payouts() const {
    return HqScalar("SELECT group_concat(TillNo || ':' || DocNo || ':' || printf('%.2f', Amount), ',') FROM "
                    "(SELECT * FROM POSPayOuts ORDER BY TillNo)");
  }
  std::string CashCredits() const {
    return HqScalar("SELECT group_concat(printf('%.2f', Credit), ',') FROM (SELECT * FROM GLGAccTxans WHERE "
                    "GLAccNo = 1150 ORDER BY Credit)");
  }
};

struct TillCase {
  const char* name;
  const char* recorded[2];   // the order the branch recorded the pay-outs in
  const char* delivered[2];  // the order their triggers come in
  bool namesTill;            // the trigger carries its till
};
void PrintTo(const TillCase& c, std::ostream* os) { *os << c.name; }

class TillRefunds : public ::testing::TestWithParam<TillCase> {};

TEST_P(TillRefunds, EachTillsRefundIsPostedOnce) {
  const TillCase& c = GetParam();
  TwoTills f;
  for (const char* till : c.recorded) f.Payout(till);
  const auto first = f.Trigger(c.delivered[0], c.namesTill);
  f.RunCycle();
  ASSERT_EQ(f.Message(first), "Transaction Successfull");
  const std::string postedFirst = c.namesTill ? c.delivered[0] : c.recorded[0];
  EXPECT_EQ(f.Refunds(), "TIL:" + postedFirst + ":501:" + TwoTills::Amount(postedFirst));

  const auto second = f.Trigger(c.delivered[1], c.namesTill);
  f.RunCycle();
  EXPECT_EQ(f.Status(second), "9");
  EXPECT_EQ(f.Message(second), "Transaction Successfull");
  EXPECT_EQ(f.Refunds(), "TIL:T01:501:40.25,TIL:T02:501:65.40");
  EXPECT_EQ(f.Payouts(), "T01:501:40.25,T02:501:65.40");
  EXPECT_EQ(f.CashCredits(), "40.25,65.40");
  // Two traces, each balanced.
  EXPECT_EQ(f.HqScalar("SELECT COUNT(DISTINCT GLTrace) FROM GLGAccTxans"), "2");
  EXPECT_EQ(f.UnbalancedTraces(), 0);
  EXPECT_EQ(f.HqScalar("SELECT printf('%.2f', DCurr) FROM DEBBalance WHERE Account = 'D1' AND AP = 100"), "105.65");

  for (const auto id : {first, second}) {
    qtest::ExpectRedeliveryChangesNothing(f, id, {"DEBBalance.RecID"});
    EXPECT_EQ(f.Status(id), "9");
    EXPECT_EQ(f.Message(id), kAlreadyRefunded);
  }
  EXPECT_EQ(f.Refunds(), "TIL:T01:501:40.25,TIL:T02:501:65.40");
}

INSTANTIATE_TEST_SUITE_P(
    Debtors, TillRefunds,
    ::testing::Values(TillCase{"RecordedAndSentT01First", {"T01", "T02"}, {"T01", "T02"}, false},
                      TillCase{"RecordedAndSentT02First", {"T02", "T01"}, {"T02", "T01"}, false},
                      TillCase{"T02NamedBeforeT01", {"T01", "T02"}, {"T02", "T01"}, true},
                      TillCase{"T01NamedBeforeT02", {"T02", "T01"}, {"T01", "T02"}, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Till T02's refund of the number goes to another debtor, D2. Delivered
// again after a crash between its posting and its recalculation, T01's
// trigger finds T01's refund held and posts T02's: D1's balances, which that
// run never rebuilt, are rebuilt with D2's.
TEST(TillRefunds, ARunStoppedBeforeItsRecalculationIsRebuiltByTheNextPayoutOfTheNumber) {
  TwoTills f;
  f.Hq("INSERT INTO DEBMaster (CO, Branch, Account, Name, DebtorType) VALUES ('01','001','D2','Debtor 2','D')");
  AddTillPayout(f, "T01", "D1");
  AddTillPayout(f, "T02", "D2");
  const auto first = f.Trigger("T01", false);
  f.RunCycle();
  ASSERT_EQ(f.Message(first), "Transaction Successfull");
  // What the recalculation wrote, as if it had never run; the write-back is lost.
  f.Hq("DELETE FROM DEBBalance");
  qtest::Exec(f.branchPath, "UPDATE SvrTrig SET Status = '0' WHERE RecID = " + std::to_string(first));
  f.RunCycle();
  EXPECT_EQ(f.Message(first), "Transaction Successfull");
  EXPECT_EQ(f.Refunds(), "TIL:T01:501:40.25,TIL:T02:501:65.40");
  EXPECT_EQ(f.HqScalar("SELECT group_concat(Account || ':' || printf('%.2f', DCurr), ',') FROM (SELECT * FROM "
                       "DEBBalance WHERE AP = 100 ORDER BY Account)"),
            "D1:40.25,D2:65.40");
  qtest::ExpectBalancesAsRecalculated(f, "DEBBalance");
}

// The server killed after any commit of the second till's refund (its trace
// number, the refund, the rebuild of each debtor, the write-back): the next
// delivery, which finds both refunds held, leaves HQ as one clean run does,
// each debtor's balances rebuilt.
TEST(TillRefunds, KilledAfterAnyCommitOfTheSecondTheNextDeliveryCompletesIt) {
  qtest::ExpectCompleteAfterACrashAtEveryCommit([](ServerFixture& f) {
    SeedTwoTills(f);
    f.Hq("INSERT INTO DEBMaster (CO, Branch, Account, Name, DebtorType) VALUES ('01','001','D2','Debtor 2','D')");
    AddTillPayout(f, "T01", "D1");
    AddTillPayout(f, "T02", "D2");
    const auto first = AddTillTrigger(f, "T01", false);
    f.RunCycle();
    EXPECT_EQ(f.Message(first), "Transaction Successfull");
    return qtest::CrashRun::OwnBranch(f, AddTillTrigger(f, "T02", false));
  });
}

}  // namespace
