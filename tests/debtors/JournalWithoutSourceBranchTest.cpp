// Branches 001 and 002 share their debtors and number their journals
// themselves; each stored its journal J1 for debtor D100 without its source
// branch (older rows). End to end, each branch's journal is copied and posted
// once, whichever comes first: HQ's copy names the branch that raised it.
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>

#include "platform/Formats.h"
#include "support/SecondBranch.h"
#include "support/ServerFixture.h"

using qplat::Q;

namespace {

struct BlankSourceJournals : qtest::ServerFixture {
  BlankSourceJournals() : second(*this, "002") {
    Hq("UPDATE SysBrShare SET SHDEB = '001' WHERE BRANCH = '002';"
       "INSERT INTO DEBMaster (CO, Branch, Account, Name, DebtorType, AccountType) VALUES "
       "('01','001','D100','Debtor 100','D','OI');");
    ctx.ParamTables.par_CO[20] = "N";
    Branch(Journal(250));
    second.Exec(Journal(90));
  }

  // Journal J1 as a branch wrote it, under the debtor-sharing branch and without its source branch.
  static std::string Journal(double amount) {
    const std::string a = qplat::FloatToStr(amount);
    return "INSERT INTO DEBTxan (CO, Branch, DebtorType, Account, SourceBranch, TxNo, TranDate, AP, DocType, DocNo, "
           "Reference, TxTp, Details, Amount, DrCr, VATAmount, VATRate, VATCode, Balance, DTODate, DTOTime, DTOUser, "
           "DTOMacID, GLAccNo) VALUES ('01','001','D','D100','',77,'2024/03/06',100,'J','J1','JREF','DEBJDR',"
           "'Journal'," + a + ",'D',0,0,'Z'," + a + ",'2024/03/06','10:00:00','CLERK','MAC',4000)";
  }

  std::string Postings() const {
    return HqScalar("SELECT group_concat(SourceBranch || ':' || Amount, ',') FROM (SELECT * FROM DEBTxan WHERE "
                    "TxTp = 'DEBJDR' AND DocNo = 'J1' ORDER BY SourceBranch)");
  }

  qtest::SecondBranch second;
};

struct Order {
  const char* name;
  bool firstBranchFirst;  // branch 001's trigger before 002's
};
void PrintTo(const Order& c, std::ostream* os) { *os << c.name; }

class JournalWithoutSourceBranch : public ::testing::TestWithParam<Order> {};

TEST_P(JournalWithoutSourceBranch, EachBranchsJournalIsPostedOnce) {
  BlankSourceJournals f;
  const std::map<std::string, std::string> fields = {{"DocNo", "J1"}, {"Account", "D100"}};
  int64_t first = 0, other = 0;
  const auto postFirst = [&] {
    first = f.AddTrigger("DEBJDR", fields);
    f.RunCycle();
  };
  const auto postOther = [&] {
    other = f.second.AddTrigger("DEBJDR", fields);
    f.second.RunCycle();
  };
  if (GetParam().firstBranchFirst) {
    postFirst();
    postOther();
  } else {
    postOther();
    postFirst();
  }
  EXPECT_EQ(f.Status(first) + "|" + f.Message(first), "9|Transaction Successfull");
  EXPECT_EQ(f.second.Status(other) + "|" + f.second.Message(other), "9|Transaction Successfull");
  EXPECT_EQ(f.Postings(), "001:250.0,002:90.0");

  const std::string again = "5|[DEBJDR] - Journal Already Processed : J1";
  qtest::ExpectRedeliveryChangesNothing(f, first, {"RecID"});
  EXPECT_EQ(f.Status(first) + "|" + f.Message(first), again);
  qtest::ExpectRedeliveryChangesNothingAt(f, other, {"RecID"}, f.second.path, [&] { f.second.RunCycle(); });
  EXPECT_EQ(f.second.Status(other) + "|" + f.second.Message(other), again);
  EXPECT_EQ(f.Postings(), "001:250.0,002:90.0");
  qtest::ExpectBalancesAsRecalculated(f, "DEBBalance");
}

INSTANTIATE_TEST_SUITE_P(Debtors, JournalWithoutSourceBranch,
                         ::testing::Values(Order{"FirstBranchFirst", true}, Order{"OtherBranchFirst", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A copy an earlier server wrote without its source branch still stands for
// the journal of the branch that sends it again: it is not posted twice.
TEST(JournalWithoutSourceBranch, AnOlderCopyWithoutItsSourceBranchIsNotPostedAgain) {
  BlankSourceJournals f;
  f.Hq(BlankSourceJournals::Journal(250));
  const auto id = f.AddTrigger("DEBJDR", {{"DocNo", "J1"}, {"Account", "D100"}});
  f.RunCycle();
  EXPECT_EQ(f.Status(id) + "|" + f.Message(id), "5|[DEBJDR] - Journal Already Processed : J1");
  EXPECT_EQ(f.Postings(), ":250.0");
}

}  // namespace
