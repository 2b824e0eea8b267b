// The served pair's application lock on SQL Server: its statements, and holding
// it across lost sessions, against a driver that plays SQL Server's session locks.
#include <gtest/gtest.h>

#include <memory>

#include "db/DbConnection.h"
#include "db/DbError.h"
#include "server/ServerLock.h"

using namespace qserver;

namespace {

const std::string kResource = "quenlor-hq-01-001";

// One server: session-owned application locks end with their session.
struct LockServer {
  bool sqlServer = true;
  int holder = 0;  // the session holding kResource, 0 for none
  int sessions = 0;
  std::vector<std::string> statements;
};

class SessionDriver : public qdb::Driver {
 public:
  explicit SessionDriver(LockServer& s) : s_(s) {}
  void Open() override { session_ = ++s_.sessions; }
  void Close() override {
    if (session_ && s_.holder == session_) s_.holder = 0;
    session_ = 0;
  }
  bool IsOpen() const override { return session_ != 0; }
  bool IsSqlServer() const override { return session_ && s_.sqlServer; }
  qdb::ResultSet Query(const std::string& sql) override {
    if (!session_) throw qdb::DbConnectionError("The database connection is not open");
    s_.statements.push_back(sql);
    if (loseNext) {
      loseNext = false;
      Close();
      throw qdb::DbConnectionError("Communication link failure");
    }
    if (sql == sl_AppLockModeSQL(kResource))
      return qdb::ResultSet({"LockMode"}, {{qdb::Value{std::string(s_.holder == session_ ? "Exclusive" : "NoLock")}}});
    if (sql == sl_AppLockSQL(kResource)) {
      if (s_.holder && s_.holder != session_) return qdb::ResultSet({"LockResult"}, {{qdb::Value{int64_t{-1}}}});
      s_.holder = session_;
      return qdb::ResultSet({"LockResult"}, {{qdb::Value{int64_t{0}}}});
    }
    throw qdb::DbError("unexpected statement: " + sql);
  }
  void Execute(const std::string&) override {}
  void BeginTransaction() override {}
  void Commit() override {}
  void Rollback() override {}
  bool InTransaction() const override { return false; }

  bool loseNext = false;

 private:
  LockServer& s_;
  int session_ = 0;
};

// A server process's lock session on the shared HQ.
struct Process {
  explicit Process(LockServer& server) {
    auto d = std::make_unique<SessionDriver>(server);
    driver = d.get();
    conn.SetDriver(std::move(d));
  }
  qdb::DbConnection conn{"QuenlorLock"};
  SessionDriver* driver;
};

TEST(AppLock, StatementTexts) {
  EXPECT_EQ(sl_AppLockSQL(kResource),
            "DECLARE @LockResult INT ; EXEC @LockResult = sp_getapplock @Resource = 'quenlor-hq-01-001', "
            "@LockMode = 'Exclusive', @LockOwner = 'Session', @LockTimeout = 0 ; SELECT @LockResult AS LockResult");
  EXPECT_EQ(sl_AppLockModeSQL(kResource), "SELECT APPLOCK_MODE('public', 'quenlor-hq-01-001', 'Session') AS LockMode");
}

TEST(AppLock, OneSessionHoldsThePairAndTakesItAgainAfterAReconnect) {
  LockServer server;
  Process first(server), second(server);
  EXPECT_EQ(sl_HoldAppLock(first.conn, kResource), AppLockState::Held);
  EXPECT_EQ(sl_HoldAppLock(second.conn, kResource), AppLockState::Refused);

  // Still held: only looked at, not taken a second time.
  server.statements.clear();
  EXPECT_EQ(sl_HoldAppLock(first.conn, kResource), AppLockState::Held);
  EXPECT_EQ(server.statements, std::vector<std::string>{sl_AppLockModeSQL(kResource)});

  // The session is lost, and the lock with it: the new session takes it again.
  first.driver->loseNext = true;
  server.statements.clear();
  EXPECT_EQ(sl_HoldAppLock(first.conn, kResource), AppLockState::Held);
  EXPECT_EQ(server.statements, (std::vector<std::string>{sl_AppLockModeSQL(kResource), sl_AppLockSQL(kResource)}));
  EXPECT_EQ(sl_HoldAppLock(second.conn, kResource), AppLockState::Refused);

  // The session ended while another server was trying: that one has it now.
  first.conn.Disconnect();
  EXPECT_EQ(sl_HoldAppLock(second.conn, kResource), AppLockState::Held);
  EXPECT_EQ(sl_HoldAppLock(first.conn, kResource), AppLockState::Refused);
}

TEST(AppLock, OtherEnginesHaveNoneAndKeepNoSession) {
  LockServer server;
  server.sqlServer = false;
  Process p(server);
  EXPECT_EQ(sl_HoldAppLock(p.conn, kResource), AppLockState::NotSqlServer);
  EXPECT_FALSE(p.conn.Connected());
  EXPECT_TRUE(server.statements.empty());
}

}  // namespace
