// An outcome whose write-back the branch refused is kept and written at the
// next tick, instead of the trigger being processed a second time.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "shell/ProcessorKit.h"
#include "server/SysControl.h"
#include "shell/SysGen.h"
#include "support/SecondBranch.h"
#include "support/ServerFixture.h"
#include "support/TestDb.h"

namespace {

const char* kRefuse =
    "CREATE TRIGGER RefuseWriteBack BEFORE UPDATE ON SvrTrig BEGIN SELECT RAISE(ABORT, 'write-back refused'); END;";
const char* kAccept = "DROP TRIGGER RefuseWriteBack;";

// A sale processor that leaves one HQ row per run, so a second run shows.
struct KeptFixture : qtest::ServerFixture {
  KeptFixture() {
    procs.Register("sud_ProcessSales", [this](qshell::SvrContext& c) {
      runs.push_back(c.CurTrig.DocNo);
      qshell::sg_AddSQL(c, "INSERT INTO SysTax (TaxCode, TaxRate) VALUES ('" + c.CurTrig.DocNo + "','1')", "NEW");
      if (!qshell::sg_ExecSQL(c)) return qshell::sg_TriggerFailed(c, "HQ refused");
      return qshell::sg_TriggerDone(c, "Done " + c.CurTrig.DocNo);
    });
  }
  int64_t Sale(const std::string& docNo) {
    return AddTrigger("POSCSH", {{"DocNo", docNo}, {"CreateDate", "2024/03/07"}, {"CreateTime", "09:00:00"}});
  }
  std::vector<std::string> runs;
};

using Runs = std::vector<std::string>;

}  // namespace

TEST(KeptOutcome, ABranchHeldLockedPastTheBusyTimeoutGetsTheOutcomeAtTheNextTick) {
  KeptFixture f;
  const auto first = f.Sale("1");
  const auto second = f.Sale("2");
  {
    // Another program holds the branch's write lock through two ticks.
    auto holder = qtest::OpenDb(f.branchPath);
    holder->BeginTransaction();
    f.RunCycle();
    EXPECT_EQ(f.runs, Runs{"1"});  // the lost connection ended the branch's pass
    EXPECT_TRUE(f.ui.Logged("Outcome kept, written back at the next tick : RecID 1 (POSCSH 1) : Status 9"));
    // Still locked: the kept outcome cannot be written, and nothing else is
    // processed while it is owed.
    f.RunCycle();
    EXPECT_EQ(f.runs, Runs{"1"});
    EXPECT_TRUE(f.ui.Logged("Error Writing Kept Outcome : RecID 1 (POSCSH 1) : "));
    holder->Rollback();
  }
  EXPECT_EQ(f.Status(first), "0");
  EXPECT_EQ(f.Status(second), "0");
  EXPECT_EQ(f.HqCount("SysTax"), 1);

  f.RunCycle();
  EXPECT_EQ(f.Status(first), "9");
  EXPECT_EQ(f.Message(first), "Done 1");
  EXPECT_EQ(f.Trigger(first).ProcessTime, "09:05:03");
  EXPECT_EQ(f.Status(second), "9");
  EXPECT_EQ(f.runs, (Runs{"1", "2"}));  // the first was not processed again
  EXPECT_EQ(f.HqCount("SysTax"), 2);
  EXPECT_TRUE(f.ui.Logged("Kept outcome written : RecID 1 (POSCSH 1) : Status 9"));
  // The operator saw the outcome once, when it was reached.
  EXPECT_EQ(f.ui.CountLogged("Trigger POSCSH 1 : Status 9 : Done 1"), 1);
  EXPECT_TRUE(f.ctx.KeptOutcomes.empty());
}

TEST(KeptOutcome, ARefusedWriteBackIsKeptUntilTheBranchTakesItAndItsTriggerIsNotRunAgain) {
  KeptFixture f;
  qtest::ExecRaw(f.branchPath, kRefuse);
  const auto first = f.Sale("1");
  const auto second = f.Sale("2");
  f.RunCycle();
  // A refused statement (not a lost connection): the pass goes on, each outcome kept.
  EXPECT_EQ(f.runs, (Runs{"1", "2"}));
  EXPECT_TRUE(f.ui.Logged("Error Writing Trigger Status : RecID 1 : write-back refused"));
  EXPECT_EQ(f.ctx.KeptOutcomes[qserver::sc_BranchKey(f.ctx)].size(), 2u);

  // At the next tick the branch still refuses the first row only: the
  // second outcome is written, the first stays kept and its trigger is not
  // processed again; a new trigger is processed as usual.
  qtest::ExecRaw(f.branchPath, std::string(kAccept) +
                                   "CREATE TRIGGER RefuseWriteBack BEFORE UPDATE ON SvrTrig WHEN OLD.RecID = 1 "
                                   "BEGIN SELECT RAISE(ABORT, 'write-back refused'); END;");
  const auto third = f.Sale("3");
  f.RunCycle();
  EXPECT_EQ(f.runs, (Runs{"1", "2", "3"}));
  EXPECT_EQ(f.Status(first), "0");
  EXPECT_EQ(f.Message(second), "Done 2");
  EXPECT_EQ(f.Message(third), "Done 3");
  EXPECT_TRUE(f.ui.Logged("Error Writing Kept Outcome : RecID 1 (POSCSH 1) : write-back refused"));
  EXPECT_EQ(f.ctx.KeptOutcomes[qserver::sc_BranchKey(f.ctx)].size(), 1u);

  qtest::ExecRaw(f.branchPath, kAccept);
  f.RunCycle();
  EXPECT_EQ(f.Status(first), "9");
  EXPECT_EQ(f.Message(first), "Done 1");
  EXPECT_EQ(f.runs, (Runs{"1", "2", "3"}));
  EXPECT_EQ(f.HqCount("SysTax"), 3);
  EXPECT_EQ(f.ui.CountLogged("Kept outcome written : "), 2);
  EXPECT_TRUE(f.ctx.KeptOutcomes.empty());
}

TEST(KeptOutcome, AKeptOutcomeGoesOnlyOntoItsOwnTrigger) {
  const struct {
    const char* name;
    const char* meanwhile;  // at the branch, between the two ticks
    std::string status, message;
    Runs runs;
    const char* logged;
  } cases[] = {
      {"RecID re-used by another trigger",
       "DELETE FROM SvrTrig WHERE RecID = 1; INSERT INTO SvrTrig (RecID, Status, CO, Branch, TxTp, DocNo) "
       "VALUES (1, '0', '01', '001', 'POSCSH', '77');",
       "9", "Done 77", {"1", "77"}, "Kept outcome dropped : RecID 1 (POSCSH 1) : the branch no longer holds that trigger"},
      {"same document queued anew under the number",
       "UPDATE SvrTrig SET CreateTime = '09:30:00' WHERE RecID = 1;", "9", "Done 1", {"1", "1"},
       "Kept outcome dropped : RecID 1 (POSCSH 1) : the branch no longer holds that trigger"},
      {"trigger deleted", "DELETE FROM SvrTrig WHERE RecID = 1;", "", "", {"1"},
       "Kept outcome dropped : RecID 1 (POSCSH 1) : the branch no longer holds that trigger"},
      {"settled at the branch", "UPDATE SvrTrig SET Status = '5', ReturnMSG = 'cancelled' WHERE RecID = 1;", "5",
       "cancelled", {"1"}, "Kept outcome dropped : RecID 1 (POSCSH 1) : the branch holds it with Status 5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    KeptFixture f;
    qtest::ExecRaw(f.branchPath, kRefuse);
    const auto id = f.Sale("1");
    f.RunCycle();
    ASSERT_EQ(f.Status(id), "0");
    qtest::ExecRaw(f.branchPath, kAccept);
    f.Branch(c.meanwhile);
    f.RunCycle();
    EXPECT_EQ(f.Status(id), c.status);
    EXPECT_EQ(f.Message(id), c.message);
    EXPECT_EQ(f.runs, c.runs);
    EXPECT_TRUE(f.ui.Logged(c.logged));
    EXPECT_TRUE(f.ctx.KeptOutcomes.empty());
  }
}

TEST(KeptOutcome, OutcomesAreKeptPerBranchDatabase) {
  KeptFixture f;
  qtest::SecondBranch b(f, "002");
  qtest::ExecRaw(f.branchPath, kRefuse);
  const auto mine = f.Sale("1");
  f.RunCycle();
  ASSERT_EQ(f.Status(mine), "0");
  // The other branch's trigger has the same RecID: it is processed, not
  // answered with this branch's outcome.
  const auto theirs = b.AddTrigger("POSCSH", {{"DocNo", "1"}});
  ASSERT_EQ(theirs, mine);
  b.RunCycle();
  EXPECT_EQ(b.Status(theirs), "9");
  EXPECT_EQ(f.runs, (Runs{"1", "1"}));
  EXPECT_FALSE(f.ui.Logged("Kept outcome written"));
  qtest::ExecRaw(f.branchPath, kAccept);
  f.RunCycle();
  EXPECT_EQ(f.Message(mine), "Done 1");
  EXPECT_EQ(f.runs, (Runs{"1", "1"}));
}
