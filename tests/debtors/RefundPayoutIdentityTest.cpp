// Which debtor refund HQ already holds: a pay-out is known by its series
// (till or cash office), its number and its pay date. Each case posts one
// pay-out through its processor, then delivers a second one sharing the
// debtor and the number, end to end.
#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>

#include "platform/Formats.h"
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

}  // namespace
