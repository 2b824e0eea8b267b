// Two branches that share their debtors and number their documents
// themselves: branch 001 and branch 002 each post a receipt, a reversal or a
// journal with one number for one debtor, end to end. Both are posted, each
// once however often it is delivered.
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>

#include "platform/Formats.h"
#include "support/SecondBranch.h"
#include "support/ServerFixture.h"
#include "support/TestDb.h"

using qplat::Q;
using qtest::SecondBranch;
using qtest::ServerFixture;

namespace {

// Debtor D100 kept under branch 001 for both branches; no ledger.
struct SharedDebtors : ServerFixture {
  SharedDebtors() : second(*this, "002") {
    Hq("UPDATE SysBrShare SET SHDEB = '001' WHERE BRANCH = '002';"
       "INSERT INTO DEBMaster (CO, Branch, Account, Name, DebtorType, AccountType) VALUES "
       "('01','001','D100','Debtor 100','D','OI');");
    ctx.ParamTables.par_CO[20] = "N";
  }

  // A receipt or a reversal as the till of `branch` wrote it, under the
  // debtor-sharing branch.
  static std::string Document(const std::string& branch, const std::string& txTp, const std::string& docNo,
                              double amount) {
    const std::string drCr = txTp == "DEBPMT" ? "C" : "D";
    const std::string a = qplat::FloatToStr(amount);
    return "INSERT INTO DOCHeader (CO, Branch, TxTp, TillNo, DocNo, Account, TranDate, AP, SourceBranch, DrCr, Name, "
           "Details, Reference, TotalIncl, TotalVAT, Balance, DCURR, UnAllocated, DTODate, DTOTime, DTOUser, "
           "DTOMacID) VALUES ('01','001'," +
           Q(txTp) + ",'T1'," + Q(docNo) + ",'D100','2024/03/06',100," + Q(branch) + "," + Q(drCr) +
           ",'Till','Receipt','REF'," + a + ",0," + a + "," + a + ",'Y','2024/03/06','12:00:00','CASHIER','MAC');" +
           "INSERT INTO DOCPayments (CO, Branch, TxTp, TillNo, DocNo, Account, TranDate, PayCode, Amount, "
           "SourceBranch) VALUES ('01','001'," +
           Q(txTp) + ",'T1'," + Q(docNo) + ",'D100','2024/03/06','CSH'," + a + "," + Q(branch) + ")";
  }

  // A journal as `branch` wrote it in its own debtors ledger.
  static std::string Journal(const std::string& branch, const std::string& txTp, const std::string& docNo,
                             double amount) {
    return "INSERT INTO DEBTxan (CO, Branch, DebtorType, Account, SourceBranch, TxNo, TranDate, AP, DocType, DocNo, "
           "Reference, TxTp, Details, Amount, DrCr, VATAmount, VATRate, VATCode, Balance, DTODate, DTOTime, DTOUser, "
           "DTOMacID, GLAccNo) VALUES ('01','001','D','D100'," +
           Q(branch) + ",77,'2024/03/06',100,'J'," + Q(docNo) + ",'JREF'," + Q(txTp) + ",'Journal'," +
           qplat::FloatToStr(amount) + ",'D',0,0,'Z'," + qplat::FloatToStr(amount) +
           ",'2024/03/06','10:00:00','CLERK','MAC',4000)";
  }

  SecondBranch second;
};

struct NumberCase {
  const char* name;
  const char* txTp;
  const char* docNo;
  bool journal;
  const char* again;  // Status and message of a delivery HQ has posted
};
void PrintTo(const NumberCase& c, std::ostream* os) { *os << c.name; }

class SharedDebtorNumber : public ::testing::TestWithParam<NumberCase> {};

TEST_P(SharedDebtorNumber, EachBranchsDocumentIsPostedOnce) {
  const NumberCase& c = GetParam();
  SharedDebtors f;
  const auto seed = c.journal ? &SharedDebtors::Journal : &SharedDebtors::Document;
  f.Branch(seed("001", c.txTp, c.docNo, 250));
  f.second.Exec(seed("002", c.txTp, c.docNo, 90));
  const std::map<std::string, std::string> fields = {{"DocNo", c.docNo}, {"Account", "D100"}};

  const auto first = f.AddTrigger(c.txTp, fields);
  f.RunCycle();
  EXPECT_EQ(f.Status(first) + "|" + f.Message(first), "9|Transaction Successfull");
  const auto other = f.second.AddTrigger(c.txTp, fields);
  f.second.RunCycle();
  EXPECT_EQ(f.second.Status(other) + "|" + f.second.Message(other), "9|Transaction Successfull");
  const std::string posted = "001:250.0,002:90.0";
  const auto postings = [&] {
    return f.HqScalar("SELECT group_concat(SourceBranch || ':' || Amount, ',') FROM (SELECT * FROM DEBTxan WHERE "
                      "TxTp = " + Q(c.txTp) + " AND DocNo = " + Q(c.docNo) + " ORDER BY SourceBranch)");
  };
  EXPECT_EQ(postings(), posted);

  // Each delivered again, from either branch, finds its own posting.
  qtest::ExpectRedeliveryChangesNothing(f, first, {"RecID"});
  EXPECT_EQ(f.Status(first) + "|" + f.Message(first), c.again);
  qtest::ExpectRedeliveryChangesNothingAt(f, other, {"RecID"}, f.second.path, [&] { f.second.RunCycle(); });
  EXPECT_EQ(f.second.Status(other) + "|" + f.second.Message(other), c.again);
  EXPECT_EQ(postings(), posted);
  qtest::ExpectBalancesAsRecalculated(f, "DEBBalance");
}

INSTANTIATE_TEST_SUITE_P(
    Debtors, SharedDebtorNumber,
    ::testing::Values(
        NumberCase{"Receipt", "DEBPMT", "R1001", false,
                   "9|DebTxan Already Exists - Document Already Processed Successfully"},
        NumberCase{"Reversal", "DEBPMR", "X1", false,
                   "9|DEBTxan Already Exists - Document Already Processed Successfully"},
        NumberCase{"Journal", "DEBJDR", "J1", true, "5|[DEBJDR] - Journal Already Processed : J1"}),
    [](const auto& info) { return std::string(info.param.name); });


// A branch also holds the journals other branches raised for a shared debtor:
// branch 001 keeps 002's journal J1 beside its own J1. Each branch's trigger
// posts its own journal, whichever comes first.
struct JournalOrder {
  const char* name;
  bool ownFirst;  // branch 001's trigger before 002's
};
void PrintTo(const JournalOrder& c, std::ostream* os) { *os << c.name; }

class SharedDebtorJournal : public ::testing::TestWithParam<JournalOrder> {};

TEST_P(SharedDebtorJournal, TheBranchsOwnJournalIsPostedNotAnotherBranchsCopy) {
  SharedDebtors f;
  f.Branch(SharedDebtors::Journal("002", "DEBJDR", "J1", 90));
  f.Branch(SharedDebtors::Journal("001", "DEBJDR", "J1", 250));
  f.second.Exec(SharedDebtors::Journal("002", "DEBJDR", "J1", 90));
  const std::map<std::string, std::string> fields = {{"DocNo", "J1"}, {"Account", "D100"}};
  int64_t own = 0, other = 0;
  const auto postOwn = [&] {
    own = f.AddTrigger("DEBJDR", fields);
    f.RunCycle();
  };
  const auto postOther = [&] {
    other = f.second.AddTrigger("DEBJDR", fields);
    f.second.RunCycle();
  };
  if (GetParam().ownFirst) {
    postOwn();
    postOther();
  } else {
    postOther();
    postOwn();
  }
  EXPECT_EQ(f.Status(own) + "|" + f.Message(own), "9|Transaction Successfull");
  EXPECT_EQ(f.second.Status(other) + "|" + f.second.Message(other), "9|Transaction Successfull");
  const auto postings = [&] {
    return f.HqScalar("SELECT group_concat(SourceBranch || ':' || Amount, ',') FROM (SELECT * FROM DEBTxan WHERE "
                      "TxTp = 'DEBJDR' AND DocNo = 'J1' ORDER BY SourceBranch)");
  };
  EXPECT_EQ(postings(), "001:250.0,002:90.0");

  qtest::ExpectRedeliveryChangesNothing(f, own, {"RecID"});
  EXPECT_EQ(f.Status(own) + "|" + f.Message(own), "5|[DEBJDR] - Journal Already Processed : J1");
  EXPECT_EQ(postings(), "001:250.0,002:90.0");
  qtest::ExpectBalancesAsRecalculated(f, "DEBBalance");
}

INSTANTIATE_TEST_SUITE_P(Debtors, SharedDebtorJournal,
                         ::testing::Values(JournalOrder{"OwnFirst", true}, JournalOrder{"OtherFirst", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A receipt's signature at HQ belongs to the branch that captured the receipt:
// branches 001 and 002 each take receipt R1 with a signature for a shared
// debtor (both filed under the debtor-sharing branch), and branch 001 also
// holds 002's signature. Each upload, and each upload again, leaves one
// signature per branch.
TEST(SharedDebtorReceipt, EachBranchsSignatureIsCopiedAndReplacedOnItsOwn) {
  SharedDebtors f;
  const auto signature = [](const std::string& branch) {
    return "INSERT INTO DOCSignatures (CO, Branch, TxTp, DocNo, Account, SourceBranch, DTOUser, SignImage) VALUES "
           "('01','001','DEBPMT','R1','D100'," + Q(branch) + ",'CASHIER'," + Q("image of " + branch) + ")";
  };
  f.Branch(SharedDebtors::Document("001", "DEBPMT", "R1", 250) + ";" + signature("002") + ";" + signature("001"));
  f.second.Exec(SharedDebtors::Document("002", "DEBPMT", "R1", 90) + ";" + signature("002"));
  const std::map<std::string, std::string> fields = {{"DocNo", "R1"}, {"Account", "D100"}};
  const auto other = f.second.AddTrigger("DEBPMT", fields);
  f.second.RunCycle();
  const auto own = f.AddTrigger("DEBPMT", fields);
  f.RunCycle();
  EXPECT_EQ(f.Status(own) + "|" + f.Message(own), "9|Transaction Successfull");
  EXPECT_EQ(f.second.Status(other) + "|" + f.second.Message(other), "9|Transaction Successfull");
  const auto signatures = [&] {
    return f.HqScalar("SELECT group_concat(SourceBranch || ':' || SignImage, ',') FROM (SELECT * FROM DOCSignatures "
                      "ORDER BY SourceBranch)");
  };
  const std::string each = "001:image of 001,002:image of 002";
  EXPECT_EQ(signatures(), each);

  qtest::ExpectRedeliveryChangesNothing(f, own, {"RecID"});
  EXPECT_EQ(signatures(), each);
  qtest::ExpectRedeliveryChangesNothingAt(f, other, {"RecID"}, f.second.path, [&] { f.second.RunCycle(); });
  EXPECT_EQ(signatures(), each);
}

}  // namespace
