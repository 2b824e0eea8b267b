// A receipt or a payment reversal is known as posted by HQ's own debtor row
// of it, end to end: not by the row a laybye payment or a laybye refund of
// the same number wrote under the same type, and not only under the account
// the debtor master names at the time.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "debtors/LaybyeScenario.h"
#include "platform/Formats.h"

using laybyetest::LaybyeFixture;
using qplat::Q;

namespace {

// The laybye of LaybyeFixture, its customer's debtor DLB1 (balance forward),
// debtor D100, and D200 a branch account of M200 (M300 another main account).
// No ledger.
struct ReceiptFixture : LaybyeFixture {
  ReceiptFixture() {
    Hq("INSERT INTO DEBMaster (CO, Branch, Account, Name, DebtorType, AccountType, MainAccount) VALUES "
       "('01','001','DLB1','O''Brien','D','BF',''),('01','001','D100','Debtor 100','D','BF',''),"
       "('01','001','D200','Branch of M200','D','BF','M200'),('01','001','M200','Main 200','D','BF',''),"
       "('01','001','M300','Main 300','D','BF','')");
    ctx.ParamTables.par_CO[20] = "N";
  }

  // A receipt (DEBPMT) or a reversal (DEBPMR) of 60 as the till wrote it, and its trigger.
  int64_t Document(const std::string& txTp, const std::string& docNo, const std::string& account) {
    const std::string drCr = txTp == "DEBPMT" ? "C" : "D";
    Branch("INSERT INTO DOCHeader (CO, Branch, TxTp, TillNo, DocNo, Account, TranDate, AP, SourceBranch, DrCr, "
           "Name, Details, Reference, TotalIncl, TotalVAT, Balance, DCURR, UnAllocated, DTODate, DTOTime, DTOUser, "
           "DTOMacID) VALUES ('01','001'," +
           Q(txTp) + ",'T1'," + Q(docNo) + "," + Q(account) + ",'2024/03/06',100,'001'," + Q(drCr) +
           ",'Till','Receipt','REF',60,0,60,60,'Y','2024/03/06','12:00:00','CASHIER','MAC');"
           "INSERT INTO DOCPayments (CO, Branch, TxTp, TillNo, DocNo, Account, TranDate, PayCode, Amount, "
           "SourceBranch) VALUES ('01','001'," +
           Q(txTp) + ",'T1'," + Q(docNo) + "," + Q(account) + ",'2024/03/06','CSH',60,'001')");
    return AddTrigger(txTp, {{"DocNo", docNo}, {"Account", account}, {"CreateDate", "2024/03/06"}});
  }

  // Laybye payment P1 of 100 on DLB1, posted: HQ holds its "DEBPMT" row P1.
  void LaybyePayment() {
    PaymentDocument("P1", 100);
    const auto id =
        AddTrigger("POSLPM", {{"Account", "DLB1"}, {"DocNo", "P1"}, {"Text1", "LB100"}, {"Text2", "5001"}});
    RunCycle();
    ASSERT_EQ(Status(id), "9") << Message(id);
  }

  // Laybye refund R1 of 400 on DLB1 dated 2024/03/06, posted: HQ holds its "DEBPMR" row R1.
  void LaybyeRefund() {
    Items();
    LaybyeAccount();
    Header(400, 600, "LB100", 0);
    StockLine(1, "A1", 1);
    RefundDocument("POSLBR", "R1", 400);
    Hq("INSERT INTO STKBalance (CO, Branch, StockCode, WH, Onhand, Laybye) VALUES ('01','001','A1','01',5,1)");
    const auto id =
        AddTrigger("POSLBR", {{"Account", "DLB1"}, {"DocNo", "R1"}, {"Text1", "LB100"}, {"Text2", "5001"}});
    RunCycle();
    ASSERT_EQ(Status(id), "9") << Message(id);
  }

  // The posted rows of a type and number: account, amount and base document type.
  std::string Rows(const std::string& txTp, const std::string& docNo) const {
    return HqScalar("SELECT group_concat(Account || ':' || Amount || ':' || BaseDocType, ',') FROM (SELECT * FROM "
                    "DEBTxan WHERE TxTp = " + Q(txTp) + " AND DocNo = " + Q(docNo) + " ORDER BY RecID)");
  }
};

struct LaybyeRowCase {
  const char* name;
  std::function<void(ReceiptFixture&)> laybye;  // the laybye step HQ posted before
  const char* txTp;
  const char* docNo;
  const char* account;
  const char* rows;   // the type's rows of the number after the receipt or reversal
  const char* again;  // the outcome of the receipt or reversal delivered again
};
void PrintTo(const LaybyeRowCase& c, std::ostream* os) { *os << c.name; }

class LaybyeRowOfTheSameNumber : public ::testing::TestWithParam<LaybyeRowCase> {};

TEST_P(LaybyeRowOfTheSameNumber, DoesNotStandForTheReceiptOrReversal) {
  const LaybyeRowCase& c = GetParam();
  ReceiptFixture f;
  c.laybye(f);
  const auto id = f.Document(c.txTp, c.docNo, c.account);
  f.RunCycle();
  EXPECT_EQ(f.Status(id) + "|" + f.Message(id), "9|Transaction Successfull");
  EXPECT_EQ(f.Rows(c.txTp, c.docNo), c.rows);
  qtest::ExpectRedeliveryChangesNothing(f, id, {"RecID"});
  EXPECT_EQ(f.Status(id) + "|" + f.Message(id), std::string("9|") + c.again);
  EXPECT_EQ(f.Rows(c.txTp, c.docNo), c.rows);
  qtest::ExpectBalancesAsRecalculated(f, "DEBBalance");
}

INSTANTIATE_TEST_SUITE_P(
    Debtors, LaybyeRowOfTheSameNumber,
    ::testing::Values(
        LaybyeRowCase{"ReceiptAfterLaybyePaymentOfTheSameAccount", &ReceiptFixture::LaybyePayment, "DEBPMT", "P1",
                      "DLB1", "DLB1:100.0:POSLPM,DLB1:60.0:",
                      "DebTxan Already Exists - Document Already Processed Successfully"},
        LaybyeRowCase{"ReceiptAfterLaybyePaymentOfAnotherAccount", &ReceiptFixture::LaybyePayment, "DEBPMT", "P1",
                      "D100", "DLB1:100.0:POSLPM,D100:60.0:",
                      "DebTxan Already Exists - Document Already Processed Successfully"},
        LaybyeRowCase{"ReversalAfterLaybyeRefundOfTheSameAccountAndDay", &ReceiptFixture::LaybyeRefund, "DEBPMR",
                      "R1", "DLB1", "DLB1:400.0:POSLBS,DLB1:60.0:",
                      "DEBTxan Already Exists - Document Already Processed Successfully"}),
    [](const auto& info) { return std::string(info.param.name); });

struct MasterChange {
  const char* name;
  const char* mainAccount;  // D200's main account after the upload
};
void PrintTo(const MasterChange& c, std::ostream* os) { *os << c.name; }

class ReceiptAfterMasterChange : public ::testing::TestWithParam<MasterChange> {};

// Posted under M200; the branch then changes D200's main account and uploads
// its master; the receipt delivered again (its write-back lost) is found.
TEST_P(ReceiptAfterMasterChange, IsNotPostedAgainUnderTheAccountTheMasterNamesNow) {
  ReceiptFixture f;
  const auto id = f.Document("DEBPMT", "R7", "D200");
  f.RunCycle();
  ASSERT_EQ(f.Status(id) + "|" + f.Message(id), "9|Transaction Successfull");
  EXPECT_EQ(f.Rows("DEBPMT", "R7"), "M200:60.0:");

  f.Branch("INSERT INTO DEBMaster (CO, Branch, Account, Name, DebtorType, AccountType, MainAccount) VALUES "
           "('01','001','D200','Branch of M200','D','BF'," +
           Q(GetParam().mainAccount) +
           ");"
           "INSERT INTO DEBContacts (CO, Branch, DebtorType, Account, Name, PrtySeq) VALUES "
           "('01','001','D','D200','Buyer',1)");
  const auto master = f.AddTrigger("DEBMSU", {{"Account", "D200"}});
  f.RunCycle();
  ASSERT_EQ(f.Status(master), "9") << f.Message(master);
  ASSERT_EQ(f.HqScalar("SELECT MainAccount FROM DEBMaster WHERE Account = 'D200'"), GetParam().mainAccount);

  qtest::ExpectRedeliveryChangesNothing(f, id, {"RecID"});
  EXPECT_EQ(f.Status(id) + "|" + f.Message(id),
            "9|DebTxan Already Exists - Document Already Processed Successfully");
  EXPECT_EQ(f.Rows("DEBPMT", "R7"), "M200:60.0:");
}

INSTANTIATE_TEST_SUITE_P(Debtors, ReceiptAfterMasterChange,
                         ::testing::Values(MasterChange{"MainAccountCleared", ""},
                                           MasterChange{"MainAccountMoved", "M300"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
