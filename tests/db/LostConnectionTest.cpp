// The lost-connection policy, driven by a driver that loses its connection on cue.
#include <gtest/gtest.h>

#include "db/DbConnection.h"
#include "db/DbError.h"

namespace {

// Shared between a test and the driver it owns. Tests arm the fail flags; the driver disarms each
// one when it fires and counts calls, so the test can see what the connection did.
struct Script {
  int failExecutes = 0;   // how many Execute calls lose the connection
  bool failCommit = false;
  bool refuseCommit = false;  // the server refuses the commit and keeps the transaction open
  bool failQuery = false;
  int opens = 0, begins = 0, commits = 0, rollbacks = 0, executes = 0;
  std::vector<std::string> applied;  // committed batch texts
};

// Simulates a lost link by clearing open_ and throwing DbConnectionError. A refused commit instead
// throws plain DbError and leaves both open_ and tx_ set.
class FlakyDriver : public qdb::Driver {
 public:
  explicit FlakyDriver(Script& s) : s_(s) {}
  void Open() override {
    ++s_.opens;
    open_ = true;
  }
  void Close() override { open_ = false; }
  bool IsOpen() const override { return open_; }
  qdb::ResultSet Query(const std::string&) override {
    if (s_.failQuery) {
      s_.failQuery = false;
      open_ = false;
      throw qdb::DbConnectionError("Communication link failure");
    }
    return {};
  }
  void Execute(const std::string& sql) override {
    ++s_.executes;
    if (s_.failExecutes > 0) {
      --s_.failExecutes;
      open_ = false;
      throw qdb::DbConnectionError("Communication link failure");
    }
    // Only the last Execute text before a Commit is recorded in applied, so a retried batch
    // appears there once, as its full text.
    pending_ = sql;
  }
  void BeginTransaction() override {
    ++s_.begins;
    tx_ = true;
  }
  void Commit() override {
    if (s_.refuseCommit) {
      s_.refuseCommit = false;
      throw qdb::DbError("The transaction ended in the trigger");
    }
    if (s_.failCommit) {
      s_.failCommit = false;
      // A loss at commit drops both the link and the transaction and records nothing in applied.
      open_ = false;
      tx_ = false;
      throw qdb::DbConnectionError("Communication link failure");
    }
    ++s_.commits;
    s_.applied.push_back(pending_);
    tx_ = false;
  }
  void Rollback() override {
    ++s_.rollbacks;
    tx_ = false;
  }
  bool InTransaction() const override { return tx_; }

 private:
  Script& s_;
  bool open_ = false, tx_ = false;
  std::string pending_;
};


}  // namespace

// One lost Execute: the test requires a reopen (two opens), a second transaction (two begins) and
// the batch committed once, unsplit.
TEST(LostConnection, BatchRunsOnceMoreWholeInANewTransaction) {
  Script s;
  s.failExecutes = 1;
  qdb::DbConnection c("t");
  c.SetDriver(std::make_unique<FlakyDriver>(s));
  c.Connect();
  c.ExecuteBatch("A ;\r\nB ;");
  EXPECT_EQ(s.begins, 2);
  EXPECT_EQ(s.opens, 2);
  ASSERT_EQ(s.applied.size(), 1u);
  EXPECT_EQ(s.applied[0], "A ;\r\nB ;");
}

// Two losses in a row: the second reaches the caller as DbConnectionError.
TEST(LostConnection, SecondLossIsRaisedAndNothingApplied) {
  Script s;
  s.failExecutes = 2;
  qdb::DbConnection c("t");
  c.SetDriver(std::make_unique<FlakyDriver>(s));
  c.Connect();
  EXPECT_THROW(c.ExecuteBatch("A ;"), qdb::DbConnectionError);
  EXPECT_TRUE(s.applied.empty());
}

// DbConnectionError is caught before DbError, so only a non-connection error reaches the message
// check. The batch must also have been executed just once.
TEST(LostConnection, LossDuringCommitIsAFailureWithUnknownOutcome) {
  Script s;
  s.failCommit = true;
  qdb::DbConnection c("t");
  c.SetDriver(std::make_unique<FlakyDriver>(s));
  c.Connect();
  try {
    c.ExecuteBatch("A ;");
    FAIL();
  } catch (const qdb::DbConnectionError&) {
    FAIL() << "must not be reported as retryable";
  } catch (const qdb::DbError& e) {
    EXPECT_NE(std::string(e.what()).find("outcome unknown"), std::string::npos);
  }
  EXPECT_EQ(s.executes, 1);  // never run twice
}

// A commit the server refuses as a statement leaves the transaction open
// there: the batch undoes it, so nothing of it stays and the next batch
// starts a transaction of its own.
TEST(LostConnection, ACommitRefusedAsAStatementIsUndone) {
  Script s;
  s.refuseCommit = true;
  qdb::DbConnection c("t");
  c.SetDriver(std::make_unique<FlakyDriver>(s));
  c.Connect();
  EXPECT_THROW(c.ExecuteBatch("A ;"), qdb::DbError);
  EXPECT_EQ(s.rollbacks, 1);
  EXPECT_FALSE(c.InTransaction());
  EXPECT_TRUE(s.applied.empty());
  c.ExecuteBatch("B ;");
  ASSERT_EQ(s.applied.size(), 1u);
  EXPECT_EQ(s.applied[0], "B ;");
}

// failQuery fires once. The first Query raises even though the connection has already reopened
// (two opens), and the next Query succeeds.
TEST(LostConnection, QueryReconnectsAndStillRaises) {
  Script s;
  s.failQuery = true;
  qdb::DbConnection c("t");
  c.SetDriver(std::make_unique<FlakyDriver>(s));
  c.Connect();
  EXPECT_THROW(c.Query("SELECT 1"), qdb::DbConnectionError);
  EXPECT_TRUE(c.Connected());
  EXPECT_EQ(s.opens, 2);
  EXPECT_NO_THROW(c.Query("SELECT 1"));
}
