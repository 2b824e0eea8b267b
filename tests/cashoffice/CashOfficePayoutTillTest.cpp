// The cash office numbers its pay-outs as one office, whichever of its tills
// paid: a debtor refund or a supplier payment it paid is posted once, and the
// branch may move the pay-out to another of its tills afterwards (HQ keeps
// its own row's till). Sent again after that, end to end, the pay-out is
// known as posted: no second debtor or creditor transaction, ledger trace,
// allocation or follow-up, the balances as they were.
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>

#include "platform/Formats.h"
#include "support/ServerFixture.h"

using qplat::Q;
using qtest::ServerFixture;

namespace {

// Debtor D1 and creditor SUP1, whose GRV 7001 invoice of 100.00 waits for
// payment. The ledger is posted: the refund in two lines (refund account 8400
// against the branch's cash on hand 1150), the supplier payment by the links
// of "CRDPMC" against the same cash on hand.
struct CashOfficeTills : ServerFixture {
  CashOfficeTills() {
    Hq("INSERT INTO DEBMaster (CO, Branch, Account, Name, DebtorType) VALUES ('01','001','D1','Debtor 1','D');"
       "INSERT INTO SYSParameter (CO, Branch, ModCode, UserCode, ParamType, ParamNo, ParamValue) VALUES "
       "('01','','GLG','','',4,'8400'),('01','001','','','B',171,'1150');"
       "INSERT INTO GLGAccMaster (CO, GLAccNo, Description) VALUES ('01',1150,'Cash on Hand 001'),"
       "('01',8400,'Refunds'),('01',2000,'Creditors');"
       "INSERT INTO GLGTxTpLinks (CO, TxTp, GLAccNo, DrCr, AmountType) VALUES ('01','CRDPMC',2000,'D','I');"
       "INSERT INTO SysNumbers (CO, Branch, ModCode, TxTp, Number) VALUES ('01','001','CRD','TXNO',300),"
       "('01','','GLG','GLGTRC',41);"
       "INSERT INTO CRDTXANS (CO, Branch, Account, SourceBranch, TxNo, TranDate, TxTp, DocNo, GRVNo, AP, Amount, "
       "DrCr, Balance, PaidAmount) VALUES ('01','001','SUP1','001',900,'2024/03/01','CRDINV','INV1',7001,100,100,"
       "'C',100,0);");
    ctx.ParamTables.par_CO[20] = "Y";
    ctx.ParamTables.par_CO[91] = "Y";
  }
};

struct PayoutCase {
  const char* name;
  const char* trigger;             // "DEBRFN" of a cash-office refund, "POSCSP" of a supplier payment
  std::map<std::string, std::string> fields;  // the trigger's, but its till
  const char* payoutCode;          // of the cash office's pay-out row
  const char* glAcNo;              // "DEBPAY" or "SUPPAY"
  const char* account;             // the debtor or the creditor paid
  int grvNo;                       // the voucher the payment settles
  const char* postings;            // where the posting is written
  const char* postingTxTp;
  const char* balances;            // the aged balances the posting moves
  const char* settledQuery;        // what the posting settled or raised besides
  const char* settled;
  const char* alreadyPosted;       // the message of a pay-out HQ has posted
  bool namesTill;                  // the trigger names the till that paid
};
void PrintTo(const PayoutCase& c, std::ostream* os) { *os << c.name; }

class CashOfficePayoutTill : public ::testing::TestWithParam<PayoutCase> {};

TEST_P(CashOfficePayoutTill, APayoutMovedToAnotherTillIsStillPostedOnce) {
  const PayoutCase& c = GetParam();
  CashOfficeTills f;
  f.Branch("INSERT INTO POSCOFPayOuts (CO, Branch, COFTillNo, DocNo, TxTp, PayoutCode, PayDate, PayTime, Payee, "
           "Details, Reference, Amount, GLAcNo, SAPGLAcNo, GRVNo, CCYCode, DTODate, DTOTime, DTOUser, DTOMacID) "
           "VALUES ('01','001','C01','501','POSCOP'," + Q(c.payoutCode) + ",'2024/03/06','11:00:00','Payee',"
           "'Paid out','RF1',40.25," + Q(c.glAcNo) + "," + Q(c.account) + "," + std::to_string(c.grvNo) +
           ",'ZAR','2024/03/06','11:00:01','CASHIER','COFMAC')");
  auto fields = c.fields;
  if (c.namesTill) fields["TillNo"] = "C01";
  const auto id = f.AddTrigger(c.trigger, fields);
  f.RunCycle();
  ASSERT_EQ(f.Status(id), "9") << f.Message(id);
  ASSERT_EQ(f.Message(id), "Transaction Successfull");

  const std::string postings = "SELECT group_concat(BaseDocType || ':' || BaseDocNo || ':' || DocNo || ':' || "
                               "printf('%.2f', Amount), ',') FROM " + std::string(c.postings) + " WHERE TxTp = " +
                               Q(c.postingTxTp);
  const std::string balance = "SELECT group_concat(AP || ':' || printf('%.2f', DCurr), ',') FROM " +
                              std::string(c.balances) + " WHERE Account = " + Q(c.account);
  // The posting records the till that paid.
  EXPECT_EQ(f.HqScalar(postings), "COF:C01:501:40.25");
  EXPECT_EQ(f.HqScalar(c.settledQuery), c.settled);
  const std::string balanceBefore = f.HqScalar(balance);
  ASSERT_FALSE(balanceBefore.empty());

  // The cash office moves the pay-out to its till C02; then the trigger comes again.
  f.Branch("UPDATE POSCOFPayOuts SET COFTillNo = 'C02' WHERE DocNo = '501'");
  qtest::ExpectRedeliveryChangesNothing(f, id, {std::string(c.balances) + ".RecID"});
  EXPECT_EQ(f.Status(id), "9");
  EXPECT_EQ(f.Message(id), c.alreadyPosted);

  EXPECT_EQ(f.HqScalar(postings), "COF:C01:501:40.25");
  EXPECT_EQ(f.HqScalar("SELECT COUNT(DISTINCT GLTrace) FROM GLGAccTxans"), "1");
  EXPECT_EQ(f.UnbalancedTraces(), 0);
  EXPECT_EQ(f.HqScalar(balance), balanceBefore);
  EXPECT_EQ(f.HqScalar(c.settledQuery), c.settled);
  // HQ keeps its own row of the pay-out, and its till.
  EXPECT_EQ(f.HqScalar("SELECT group_concat(COFTillNo || ':' || DocNo, ',') FROM POSCOFPayOuts"), "C01:501");
}

const PayoutCase kRefund{
    "Refund", "DEBRFN", {{"DocNo", "501"}, {"Text1", "COF"}, {"LinkCode", "REFUND"}, {"Account", "D1"}},
    "REFUND", "DEBPAY", "D1", 0, "DEBTxan", "DEBRFN", "DEBBalance",
    // Its follow-ups to the other trading branches.
    "SELECT group_concat(Branch, ',') FROM (SELECT Branch FROM SvrTrig WHERE TxTp = 'DEBRFN' ORDER BY Branch)",
    "002,003", "DebTxan Already Exists - Document Already Processed Successfully", false};
const PayoutCase kSupplier{
    "SupplierPayment", "POSCSP", {{"Description1", "2024/03/06"}, {"DocNo", "501"}, {"Account", "SUP1"}},
    "PURCH", "SUPPAY", "SUP1", 7001, "CRDTXANS", "CRDPMC", "CRDBalances",
    // The GRV's invoice it settled, and the allocation rows.
    "SELECT printf('%.2f/%.2f', Balance, PaidAmount) || ':' || (SELECT COUNT(*) FROM CrdTxanDetails) FROM CRDTXANS "
    "WHERE TxTp = 'CRDINV'",
    "59.75/40.25:2", "Payout Already Uploaded & Processed on: 2024/03/06/11:00:01", false};

PayoutCase NamingItsTill(PayoutCase c, const char* name) {
  c.name = name;
  c.namesTill = true;
  return c;
}

INSTANTIATE_TEST_SUITE_P(CashOffice, CashOfficePayoutTill,
                         ::testing::Values(kRefund, kSupplier, NamingItsTill(kRefund, "RefundNamingItsTill"),
                                           NamingItsTill(kSupplier, "SupplierPaymentNamingItsTill")),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
