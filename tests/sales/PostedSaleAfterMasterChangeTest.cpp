// A POS account sale posted under its debtor's main account, then the
// debtor's master changed by a master upload, then the sale's trigger again
// (its write-back lost): HQ's debtor row of the sale still tells that it is
// posted, whatever main account the master names now.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "platform/Formats.h"
#include "support/ServerFixture.h"

using qplat::Q;
using qtest::ServerFixture;

namespace {

// Debtor D200, a branch account of M200; M300 another main account. No
// ledger, so the sale's posting is its debtor row.
struct MasterChangeFixture : ServerFixture {
  MasterChangeFixture() {
    Hq("INSERT INTO DEBMaster (CO, Branch, Account, Name, DebtorType, MainAccount) VALUES "
       "('01','001','D200','Branch of M200','D','M200'),('01','001','M200','Main 200','D',''),"
       "('01','001','M300','Main 300','D','')");
    ctx.ParamTables.par_CO[20] = "N";
  }

  // Account sale 7001 of 115 on D200 at the branch, without lines.
  int64_t Sale() {
    Branch("INSERT INTO DOCHeader (CO, Branch, TxTp, TillNo, DocNo, Account, TranDate, AP, SourceBranch, DrCr, "
           "Details, Reference, TotalIncl, TotalExcl, TotalVAT, Balance, DTODate, DTOTime, DTOUser, DTOMacID) "
           "VALUES ('01','001','POSASL','T1','7001','D200','2024/03/07',100,'001','D','Till sale','REF',115,100,15,"
           "115,'2024/03/07','09:00:00','TILLUSER','TILLMAC')");
    return AddTrigger("POSASL", {{"DocNo", "7001"}, {"Account", "D200"}});
  }

  // The branch changes D200's main account and uploads its master.
  int64_t MasterUpload(const std::string& mainAccount) {
    Branch("INSERT INTO DEBMaster (CO, Branch, Account, Name, DebtorType, MainAccount) VALUES "
           "('01','001','D200','Branch of M200','D'," +
           Q(mainAccount) +
           ");"
           "INSERT INTO DEBContacts (CO, Branch, DebtorType, Account, Name, PrtySeq) VALUES "
           "('01','001','D','D200','Buyer',1)");
    return AddTrigger("DEBMSU", {{"Account", "D200"}});
  }
};

struct MasterChange {
  const char* name;
  const char* mainAccount;  // D200's main account after the upload
};
void PrintTo(const MasterChange& c, std::ostream* os) { *os << c.name; }

class PostedSaleAfterMasterChange : public ::testing::TestWithParam<MasterChange> {};

TEST_P(PostedSaleAfterMasterChange, IsNotPostedAgainUnderTheAccountTheMasterNamesNow) {
  MasterChangeFixture f;
  const auto sale = f.Sale();
  f.RunCycle();
  ASSERT_EQ(f.Status(sale) + "|" + f.Message(sale), "9|Transactions Successfull");
  EXPECT_EQ(f.HqScalar("SELECT group_concat(Account || ':' || TxTp || ':' || Amount) FROM DEBTxan"),
            "M200:POSASL:115.0");

  const auto master = f.MasterUpload(GetParam().mainAccount);
  f.RunCycle();
  ASSERT_EQ(f.Status(master), "9") << f.Message(master);
  ASSERT_EQ(f.HqScalar("SELECT MainAccount FROM DEBMaster WHERE Account = 'D200'"), GetParam().mainAccount);

  qtest::ExpectRedeliveryChangesNothing(f, sale, {"RecID"});
  EXPECT_EQ(f.Status(sale), "5");
  EXPECT_NE(f.Message(sale).find("... FOUND - DEBProcess SET TO NO"), std::string::npos) << f.Message(sale);
  EXPECT_EQ(f.HqScalar("SELECT group_concat(Account || ':' || TxTp || ':' || Amount) FROM DEBTxan"),
            "M200:POSASL:115.0");
}

INSTANTIATE_TEST_SUITE_P(Sales, PostedSaleAfterMasterChange,
                         ::testing::Values(MasterChange{"MainAccountCleared", ""},
                                           MasterChange{"MainAccountMoved", "M300"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
