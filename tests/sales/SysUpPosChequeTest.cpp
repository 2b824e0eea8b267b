// POS cheque upload end to end: branch and HQ SQLite databases, one cycle.
#include <gtest/gtest.h>

#include "support/ServerFixture.h"

using qtest::ServerFixture;

namespace {

void SeedCheque(ServerFixture& f, const std::string& name, const std::string& amount = "150.50",
                const std::string& date = "2024/03/07") {
  f.Branch("INSERT INTO POSCHEQMST (CO, Branch, TranDate, Account, Name, CheqDate, Cheqno, Amount, Status, "
           "DTODate, DTOUser, Comment) VALUES ('01','001','" + date + "','ACC1','" + name +
           "','2024/03/20','000123'," + amount + ",'O','2024/03/06','TILLUSR','it''s post-dated')");
}

std::map<std::string, std::string> Key(const std::string& amount = "150.50") {
  return {{"Text1", amount}, {"CreateDate", "2024/03/07"}, {"CreateTime", "10:11:12"}, {"CreateUser", "TILLUSR"}};
}

}  // namespace

TEST(PosCheque, UpsertsTheRowAndQueuesTheTriggerForTheOtherTradingBranches) {
  ServerFixture f;
  SeedCheque(f, "J Smith");
  const auto first = f.AddTrigger("POSCQA", Key());
  f.RunCycle();
  EXPECT_EQ(f.Status(first), "9");
  EXPECT_EQ(f.Message(first), "Transaction Successfull");
  ASSERT_EQ(f.HqCount("POSCHEQMST"), 1);
  EXPECT_EQ(f.HqScalar("SELECT quote(Amount) FROM POSCHEQMST"), "150.5");
  EXPECT_EQ(f.HqScalar("SELECT Name || '|' || Cheqno || '|' || DTODate || '|' || DTOUser || '|' || Comment "
                       "FROM POSCHEQMST"),
            "J Smith|000123|2024/03/06|TILLUSR|it's post-dated");
  // Every trading branch but the sender, head office excluded, with the trigger's own fields.
  EXPECT_EQ(f.HqScalar("SELECT group_concat(Branch || ':' || TxTp || ':' || Status || ':' || Text1 || ':' || "
                       "CreateDate, ',') FROM (SELECT * FROM SvrTrig ORDER BY Branch)"),
            "002:POSCQA:0:150.50:2024/03/07,003:POSCQA:0:150.50:2024/03/07");
  // Run again, its write-back lost: the copies still pending serve, none is queued twice.
  qtest::ExpectRedeliveryChangesNothing(f, first);

  // The same cheque again: one HQ row, overwritten; and two more copies queued.
  f.Branch("UPDATE POSCHEQMST SET Name = 'J Smith-Jones', Status = 'D'");
  const auto second = f.AddTrigger("POSCQU", Key());
  f.RunCycle();
  EXPECT_EQ(f.Status(second), "9");
  ASSERT_EQ(f.HqCount("POSCHEQMST"), 1);
  EXPECT_EQ(f.HqScalar("SELECT Name || '|' || Status FROM POSCHEQMST"), "J Smith-Jones|D");
  EXPECT_EQ(f.HqCount("SvrTrig", "TxTp = 'POSCQU'"), 2);

  // A delete trigger whose row is gone at the branch.
  f.Branch("DELETE FROM POSCHEQMST");
  const auto gone = f.AddTrigger("POSCQD", Key());
  f.RunCycle();
  EXPECT_EQ(f.Status(gone), "5");
  EXPECT_EQ(f.Message(gone), "NO PosCheque Record Found");
  EXPECT_EQ(f.HqCount("SvrTrig", "TxTp = 'POSCQD'"), 0);
}

TEST(PosCheque, KeyComesFromTheTriggerNotTheRow) {
  ServerFixture f;
  SeedCheque(f, "Other day", "150.50", "2024/03/06");
  SeedCheque(f, "Other amount", "99");
  const auto id = f.AddTrigger("POSCQA", Key());
  f.RunCycle();
  EXPECT_EQ(f.Status(id), "5");
  EXPECT_EQ(f.Message(id), "NO PosCheque Record Found");
  EXPECT_EQ(f.HqCount("POSCHEQMST"), 0);
}

TEST(PosCheque, FailuresEndFiveAndWriteNothing) {
  struct Case {
    const char* name;
    const char* hqSql;      // breaks HQ
    const char* branchSql;  // breaks the branch
    const char* message;    // start of the return message
  };
  const Case cases[] = {
      {"branch read", "", "DROP TABLE POSCHEQMST",
       "[SysUpPosCheque - sud_ReadSourceRec] Error Reading POSCHEQMST - "},
      {"trigger copies", "DROP TABLE SysBranch", "", "Error Creating SVRTrigger Records"},
      {"HQ batch", "DROP TABLE POSCHEQMST", "", "[SysUpPosCheque - sud_WriteTargetData] Error Writing POSCHEQMST - "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ServerFixture f;
    SeedCheque(f, "J Smith");
    if (*c.hqSql) f.Hq(c.hqSql);
    if (*c.branchSql) f.Branch(c.branchSql);
    const auto id = f.AddTrigger("POSCQA", Key());
    f.RunCycle();
    EXPECT_EQ(f.Status(id), "5");
    EXPECT_EQ(f.Message(id).rfind(c.message, 0), 0u) << f.Message(id);
    EXPECT_EQ(f.HqCount("SvrTrig"), 0);
    if (std::string(c.hqSql).find("POSCHEQMST") == std::string::npos) {
      EXPECT_EQ(f.HqCount("POSCHEQMST"), 0);
    }
  }
}
