// The ODBC driver end to end through unixODBC: the SQLite ODBC driver on a real
// file for the everyday mechanics, a scripted driver for batches with several
// results and SQL Server's answers, and FreeTDS against a peer that never speaks.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sql.h>
#include <sqlext.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "db/ConnectString.h"
#include "db/DbError.h"
#include "db/OdbcDriver.h"
#include "support/TempDir.h"

using qdb::ConnectValue;
using qdb::DbConnectionError;
using qdb::DbError;
using qdb::OdbcDriver;

namespace {

// A driver by its registered name, else by its library: a machine set up
// without the packages' odbcinst.ini entries still runs the tests.
std::string DriverKey(const std::string& name, const std::string& library) {
  // Lists the installed drivers through the driver manager; found becomes true only when a
  // description equals name exactly. If no environment handle can be allocated, the library path
  // is used.
  SQLHENV env = SQL_NULL_HANDLE;
  bool found = false;
  if (SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env))) {
    // ODBC 3 behaviour must be set on the environment before it is used for other calls such as
    // SQLDrivers.
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLCHAR desc[256], attrs[1024];
    SQLSMALLINT descLen = 0, attrsLen = 0;
    // The first call fetches with SQL_FETCH_FIRST and later calls with SQL_FETCH_NEXT. The loop
    // ends once SQLDrivers stops succeeding, as with SQL_NO_DATA after the last driver.
    for (SQLUSMALLINT dir = SQL_FETCH_FIRST;
         SQL_SUCCEEDED(SQLDrivers(env, dir, desc, sizeof desc, &descLen, attrs, sizeof attrs, &attrsLen));
         dir = SQL_FETCH_NEXT)
      found = found || name == reinterpret_cast<const char*>(desc);
    SQLFreeHandle(SQL_HANDLE_ENV, env);
  }
  // The fallback is a full library path, which goes into Driver= in place of a registered name.
  return found ? name : "/usr/lib/x86_64-linux-gnu/odbc/" + library;
}

// The driver key and the file both pass through ConnectValue, so a path with special characters
// cannot split the string; extra is appended as it is and must begin with ';'.
std::string SqliteConnect(const std::string& file, const std::string& extra = "") {
  return "Driver=" + ConnectValue(DriverKey("SQLite3", "libsqlite3odbc.so")) + ";Database=" + ConnectValue(file) +
         extra;
}

// StatementError stands for any DbError that is not a DbConnectionError.
enum Outcome { Ok, StatementError, ConnectionError };

// Runs f and classifies what it threw. DbConnectionError is caught first, so a connection loss is
// never reported as a statement error; other exception types propagate.
template <typename F>
std::pair<Outcome, std::string> Attempt(F&& f) {
  try {
    f();
  } catch (const DbConnectionError& e) {
    return {ConnectionError, e.what()};
  } catch (const DbError& e) {
    return {StatementError, e.what()};
  }
  return {Ok, ""};
}

// Position of the active alternative in the field's raw variant. The constants below are the
// positions the tests expect for integer, float and text values.
size_t Index(const qdb::Field& f) { return f.Raw().v.index(); }
constexpr size_t kInteger = 1, kFloat = 2, kText = 3;

// ---------------------------------------------------------------------------
// SQLite ODBC driver, on a real database file

class OdbcSqlite : public ::testing::Test {
 protected:
  // Each test starts on a fresh file in its own temporary directory, with an empty Stock table
  // opened through db_.
  void SetUp() override {
    db_.Open();
    db_.Execute(
        "CREATE TABLE Stock (ID INTEGER, Code TEXT, Descr TEXT, Price REAL, Posted DATE, Stamp DATETIME)");
  }
  int Count(OdbcDriver& db, const std::string& where) {
    return static_cast<int>(db.Query("SELECT COUNT(*) AS N FROM Stock WHERE " + where)["n"].AsInteger());
  }

  // The order matters: members initialize in declaration order, so dir_ exists before file_ asks
  // it for a path, and file_ exists before db_ uses it.
  qtest::TempDir dir_;
  std::string file_ = dir_.File("branch.db");
  OdbcDriver db_{SqliteConnect(file_)};
};

// Names are looked up regardless of case, while Columns() keeps the case of the SELECT list. DATE
// and DATETIME both read back as yyyy/mm/dd, and a DATETIME stays text in the variant.
TEST_F(OdbcSqlite, ReadsFieldsByNameWithTheirKinds) {
  EXPECT_TRUE(db_.IsOpen());
  EXPECT_EQ(db_.DbmsName(), "SQLite");
  db_.Execute("INSERT INTO Stock VALUES (1, '007', 'Zoë''s café', 12.5, '2024-03-05', '2024-03-05 13:45:10')");
  db_.Execute("INSERT INTO Stock VALUES (2, NULL, NULL, NULL, NULL, NULL)");

  auto rs = db_.Query("SELECT ID, Code, Descr, Price, Posted, Stamp FROM Stock ORDER BY ID");
  ASSERT_EQ(rs.RecordCount(), 2u);
  EXPECT_EQ(rs.Columns(), (std::vector<std::string>{"ID", "Code", "Descr", "Price", "Posted", "Stamp"}));
  EXPECT_EQ(rs["id"].AsInteger(), 1);
  EXPECT_EQ(Index(rs["ID"]), kInteger);
  EXPECT_EQ(rs["CODE"].AsString(), "007");  // text stays text: leading zeros kept
  EXPECT_EQ(rs["descr"].AsString(), "Zoë's café");
  EXPECT_EQ(Index(rs["Price"]), kFloat);
  EXPECT_EQ(rs["price"].AsString(), "12.5");
  EXPECT_EQ(rs["Posted"].AsString(), "2024/03/05");
  EXPECT_EQ(rs["Stamp"].AsString(), "2024/03/05");
  EXPECT_EQ(Index(rs["Stamp"]), kText);
  EXPECT_THROW(rs["Missing"], qdb::FieldNotFound);

  // The second row is NULL apart from ID, and each accessor gives its empty value instead of
  // throwing.
  rs.Next();
  for (const char* name : {"Code", "Descr", "Price", "Posted", "Stamp"}) {
    EXPECT_TRUE(rs[name].IsNull()) << name;
    EXPECT_EQ(rs[name].AsString(), "") << name;
    EXPECT_EQ(rs[name].AsInteger(), 0) << name;
    EXPECT_EQ(rs[name].AsFloat(), 0.0) << name;
  }
  rs.Next();
  EXPECT_TRUE(rs.Eof());
}

// A second connection on the same file shows what was written to disk. Committed and autocommit
// rows appear there, and rolled-back rows are gone even for db_.
TEST_F(OdbcSqlite, CommitKeepsAndRollbackDiscards) {
  OdbcDriver other(SqliteConnect(file_));
  other.Open();

  db_.BeginTransaction();
  EXPECT_TRUE(db_.InTransaction());
  db_.Execute("INSERT INTO Stock (ID, Code) VALUES (10, 'kept')");
  db_.Commit();
  EXPECT_FALSE(db_.InTransaction());
  EXPECT_EQ(Count(other, "Code = 'kept'"), 1);  // on disk for another connection

  db_.BeginTransaction();
  db_.Execute("INSERT INTO Stock (ID, Code) VALUES (11, 'gone')");
  db_.Execute("UPDATE Stock SET Code = 'changed' WHERE ID = 10");
  EXPECT_EQ(Count(db_, "Code = 'gone'"), 1);  // visible inside the transaction
  db_.Rollback();
  EXPECT_FALSE(db_.InTransaction());
  EXPECT_EQ(Count(db_, "Code = 'gone'"), 0);
  EXPECT_EQ(Count(db_, "Code = 'kept'"), 1);

  // Back in autocommit: a plain statement is on disk at once.
  db_.Execute("INSERT INTO Stock (ID, Code) VALUES (12, 'auto')");
  EXPECT_EQ(Count(other, "Code = 'auto'"), 1);

  // Commit and Rollback outside a transaction raise DbError.
  EXPECT_THROW(db_.Commit(), DbError);  // nothing to commit
  EXPECT_THROW(db_.Rollback(), DbError);
}

// Each refusal must be a statement error whose message holds both the driver's text and the SQL.
// Afterwards the link stays open and the table stays empty, so the two-statement case left no row.
TEST_F(OdbcSqlite, RefusedStatementsNameTheStatement) {
  const struct {
    bool query;
    const char* sql;
    const char* says;
  } cases[] = {
      {true, "SELECT * FROM NoSuchTable", "no such table"},
      {false, "INSERT INTO NoSuchTable VALUES (1)", "no such table"},
      {false, "SELEC 1", "syntax error"},
      // This driver takes one statement per call; a batch is refused whole.
      {false, "INSERT INTO Stock (ID) VALUES (20); INSERT INTO NoSuchTable VALUES (1)", "SQLite"},
  };
  for (const auto& c : cases) {
    const auto [outcome, msg] = Attempt([&] {
      if (c.query) db_.Query(c.sql);
      else db_.Execute(c.sql);
    });
    EXPECT_EQ(outcome, StatementError) << c.sql << ": " << msg;  // not a lost connection
    EXPECT_NE(msg.find(c.says), std::string::npos) << msg;
    EXPECT_NE(msg.find(c.sql), std::string::npos) << msg;
  }
  EXPECT_TRUE(db_.IsOpen());
  EXPECT_EQ(Count(db_, "1 = 1"), 0);
}

TEST_F(OdbcSqlite, ClosedConnectionRefusesWork) {
  db_.BeginTransaction();
  db_.Execute("INSERT INTO Stock (ID, Code) VALUES (30, 'open')");
  db_.Close();  // an open transaction is rolled back, not left behind
  EXPECT_FALSE(db_.IsOpen());
  EXPECT_FALSE(db_.InTransaction());
  EXPECT_THROW(db_.Query("SELECT 1"), DbConnectionError);
  EXPECT_THROW(db_.Execute("SELECT 1"), DbConnectionError);
  EXPECT_THROW(db_.BeginTransaction(), DbConnectionError);

  db_.Open();
  EXPECT_EQ(Count(db_, "Code = 'open'"), 0);
}

// Each case fails to open. The error must be a connection error that never contains PWD= followed
// by the encoded password, and, for passwords of four or more characters, never the bare password
// either.
TEST(OdbcRefusal, RefusedConnectionsRaiseConnectionErrorsWithoutThePassword) {
  qtest::TempDir dir;
  const std::string fake = "Driver=" QUENLOR_FAKE_ODBC_DRIVER ";Refuse=1;UID=sa;PWD=";
  const struct {
    std::string connect;
    std::string password;
  } cases[] = {
      {"Driver=NoSuchOdbcDriver;Database=x;UID=sa;PWD=", "Pa55-w0rd!"},
      {SqliteConnect(dir.File("missing.db"), ";NoCreat=1;PWD="), "Pa55-w0rd!"},
      {SqliteConnect(dir.File("no/such/folder/x.db"), ";PWD="), "Pa55-w0rd!"},
      // a driver that echoes the whole connection string in its message
      {fake, "Pa55-w0rd!"},
      {fake, "a;b}c"},
      {fake, "od"},  // too short to mask everywhere: "odbc" in the driver's path stays readable
  };
  for (const auto& c : cases) {
    OdbcDriver db(c.connect + ConnectValue(c.password));
    const auto [outcome, msg] = Attempt([&] { db.Open(); });
    EXPECT_EQ(outcome, ConnectionError) << msg;
    EXPECT_FALSE(msg.empty());
    EXPECT_EQ(msg.find("PWD=" + ConnectValue(c.password)), std::string::npos) << msg;
    // A shorter password is checked only in its PWD= form, since two letters such as "od" occur in
    // ordinary text.
    if (c.password.size() >= 4) {
      EXPECT_EQ(msg.find(c.password), std::string::npos) << msg;
    }
    EXPECT_FALSE(db.IsOpen());
  }
  // Masking a short password must leave the driver path in the message intact.
  OdbcDriver shortPassword(fake + "od");
  const std::string msg = Attempt([&] { shortPassword.Open(); }).second;
  EXPECT_NE(msg.find(QUENLOR_FAKE_ODBC_DRIVER), std::string::npos) << msg;
}

// ---------------------------------------------------------------------------
// The scripted driver: see tests/fakeodbc/FakeOdbcDriver.cpp for its script.

class OdbcScripted : public ::testing::Test {
 protected:
  // Names the DBMS the scripted driver should report and the log file where it writes one line per
  // call.
  std::string Connect(const std::string& dbms) const {
    return "Driver=" QUENLOR_FAKE_ODBC_DRIVER ";DBMS=" + dbms + ";Log=" + log_;
  }
  // Splits the log on '\n'; a trailing piece without a newline is dropped.
  std::vector<std::string> Log() const {
    std::vector<std::string> lines;
    std::string all = qtest::ReadFile(log_), line;
    for (char c : all) {
      if (c == '\n') lines.push_back(std::exchange(line, ""));
      else line.push_back(c);
    }
    return lines;
  }

  qtest::TempDir dir_;
  std::string log_ = dir_.File("calls.log");
};

// Only "Microsoft SQL Server" gets the two SET statements, sent right after CONNECT and before any
// work. IsSqlServer is false before Open and after Close. The log is removed each round, so every
// case is checked alone.
TEST_F(OdbcScripted, SqlServerSessionsGetTheirSettings) {
  const struct {
    const char* dbms;
    bool settings;
  } cases[] = {{"Microsoft SQL Server", true}, {"SQLite", false}, {"PostgreSQL", false}};
  for (const auto& c : cases) {
    std::remove(log_.c_str());
    OdbcDriver db(Connect(c.dbms));
    EXPECT_FALSE(db.IsSqlServer());
    db.Open();
    EXPECT_EQ(db.IsSqlServer(), c.settings) << c.dbms;
    db.Execute("UPDATE SvrTrig SET Status = '9'");
    db.Close();
    EXPECT_FALSE(db.IsSqlServer());
    std::vector<std::string> expected = {"LOGIN_TIMEOUT 15", "CONNECT"};
    if (c.settings) {
      expected.push_back("EXEC SET XACT_ABORT ON");
      expected.push_back("EXEC SET DATEFORMAT ymd");
    }
    expected.push_back("EXEC UPDATE SvrTrig SET Status = '9'");
    expected.push_back("DISCONNECT");
    EXPECT_EQ(Log(), expected) << c.dbms;
  }
}

// The constructor's timeout (2) applies to the first Open and SetLoginTimeout's value (7) to the
// next, each sent once.
TEST_F(OdbcScripted, LoginTimeoutIsSettable) {
  OdbcDriver db(Connect("Microsoft SQL Server"), 2);
  db.Open();
  db.Close();
  db.SetLoginTimeout(7);
  db.Open();
  db.Close();
  const auto log = Log();
  EXPECT_EQ(std::count(log.begin(), log.end(), "LOGIN_TIMEOUT 2"), 1);
  EXPECT_EQ(std::count(log.begin(), log.end(), "LOGIN_TIMEOUT 7"), 1);
}

// Each word of a script is one result from the fake driver. Execute must walk all of them, so an
// error after row counts or a row set still raises. SQLSTATEs 08S01, HYT00 and HYT01 count as
// connection errors; 42000, 23000, 22003, 42S02 and 40001 count as statement errors.
TEST_F(OdbcScripted, EveryResultOfABatchIsChecked) {
  OdbcDriver db(Connect("Microsoft SQL Server"));
  db.Open();
  const struct {
    const char* script;
    Outcome outcome;
    const char* says;
  } cases[] = {
      {"insert; update; delete", Ok, ""},
      {"table; insert", Ok, ""},
      {"nodata; update", Ok, ""},
      {"insert; error 42000 Incorrect syntax near 'x'", StatementError, "Incorrect syntax near 'x'"},
      {"insert; update; delete; error 23000 Violation of PRIMARY KEY", StatementError, "Violation of PRIMARY KEY"},
      // the first statement touched no rows: the rest still counts
      {"nodata; error 23000 Cannot insert the value NULL", StatementError, "Cannot insert the value NULL"},
      {"table; error 22003 Arithmetic overflow", StatementError, "Arithmetic overflow"},
      {"error 42S02 Invalid object name 'X'", StatementError, "Invalid object name 'X'"},
      {"insert; error 40001 deadlock victim", StatementError, "deadlock victim"},
      {"insert; error 08S01 Communication link failure", ConnectionError, "Communication link failure"},
      {"error HYT00 Query timeout expired", ConnectionError, "Query timeout expired"},
      {"update; error HYT01 Connection timeout expired", ConnectionError, "Connection timeout expired"},
  };
  for (const auto& c : cases) {
    const auto [got, msg] = Attempt([&] { db.Execute(c.script); });
    EXPECT_EQ(got, c.outcome) << c.script << ": " << msg;
    if (c.outcome != Ok) {
      EXPECT_NE(msg.find(c.says), std::string::npos) << msg;
      EXPECT_NE(msg.find(c.script), std::string::npos) << msg;
    }
  }
}

// Query skips leading row counts and answers with the first row set (two rows). Results after it
// are still read, so a later error raises, and a batch with no row set gives an empty result with
// no fields.
TEST_F(OdbcScripted, QueryAnswersWithTheFirstRowSet) {
  OdbcDriver db(Connect("Microsoft SQL Server"));
  db.Open();
  // row counts of a procedure without NOCOUNT come before its rows
  auto rs = db.Query("update; insert; table; update");
  EXPECT_EQ(rs.RecordCount(), 2u);
  EXPECT_EQ(rs["ID"].AsInteger(), 1);

  // an error after the rows is not lost with the rest of the batch
  const auto [outcome, msg] = Attempt([&] { db.Query("table; error 42000 Late failure"); });
  EXPECT_EQ(outcome, StatementError);
  EXPECT_NE(msg.find("Late failure"), std::string::npos) << msg;

  auto none = db.Query("update");
  EXPECT_TRUE(none.Eof());
  EXPECT_EQ(none.FieldCount(), 0);
}

// A decimal with zero scale reads as an integer, and other decimals read as floats printed without
// trailing zeros. In the second row every field is null except Memo, which is empty but not null.
TEST_F(OdbcScripted, SqlServerColumnTypes) {
  OdbcDriver db(Connect("Microsoft SQL Server"));
  db.Open();
  auto rs = db.Query("table");
  ASSERT_EQ(rs.RecordCount(), 2u);
  EXPECT_EQ(rs["id"].AsInteger(), 1);
  EXPECT_EQ(rs["name"].AsString(), "Zoë");
  EXPECT_EQ(Index(rs["Amount"]), kFloat);  // money/decimal(19,4) is a number, not "12.5000"
  EXPECT_EQ(rs["Amount"].AsString(), "12.5");
  EXPECT_EQ(Index(rs["Qty"]), kInteger);  // decimal(10,0)
  EXPECT_EQ(rs["Qty"].AsInteger(), 7);
  EXPECT_EQ(rs["Posted"].AsString(), "2024/03/05");  // datetime
  EXPECT_EQ(rs["Day"].AsString(), "2024/12/31");     // date
  EXPECT_EQ(rs["Flag"].AsInteger(), 1);
  std::string memo;
  for (int i = 0; i < 2000; ++i) memo += "0123456789";
  EXPECT_EQ(rs["Memo"].AsString(), memo + "end");  // read in several chunks

  rs.Next();
  for (const char* name : {"Name", "Amount", "Qty", "Posted", "Day", "Flag"}) {
    EXPECT_TRUE(rs[name].IsNull()) << name;
    EXPECT_EQ(rs[name].AsString(), "") << name;
    EXPECT_EQ(rs[name].AsInteger(), 0) << name;
  }
  EXPECT_FALSE(rs["Memo"].IsNull());
  EXPECT_EQ(rs["Memo"].AsString(), "");
}

// BeginTransaction turns autocommit off, and Commit or Rollback then turns it back on. A second
// Begin inside a transaction raises. Close inside a transaction rolls back and disconnects without
// re-enabling autocommit.
TEST_F(OdbcScripted, TransactionsSwitchAutocommitAroundOneEnd) {
  OdbcDriver db(Connect("SQLite"));
  db.Open();
  db.BeginTransaction();
  EXPECT_THROW(db.BeginTransaction(), DbError);
  db.Execute("insert");
  db.Commit();
  db.BeginTransaction();
  db.Execute("update");
  db.Rollback();
  db.BeginTransaction();
  db.Execute("delete");
  db.Close();
  EXPECT_EQ(Log(), (std::vector<std::string>{"LOGIN_TIMEOUT 15", "CONNECT", "AUTOCOMMIT OFF", "EXEC insert", "COMMIT",
                                             "AUTOCOMMIT ON", "AUTOCOMMIT OFF", "EXEC update", "ROLLBACK",
                                             "AUTOCOMMIT ON", "AUTOCOMMIT OFF", "EXEC delete", "ROLLBACK",
                                             "DISCONNECT"}));
}

// After a lost link, Commit raises DbConnectionError and keeps the transaction flag. The failed
// Rollback ends the session with a disconnect and never sends AUTOCOMMIT ON, and a later Open
// works normally.
TEST_F(OdbcScripted, ALostLinkEndsTheSessionAndReopens) {
  OdbcDriver db(Connect("Microsoft SQL Server"));
  db.Open();
  db.BeginTransaction();
  EXPECT_THROW(db.Execute("insert; breaklink"), DbConnectionError);
  EXPECT_THROW(db.Commit(), DbConnectionError);  // outcome unknown: still in the transaction
  EXPECT_TRUE(db.InTransaction());
  // The rollback cannot reach the server either; turning autocommit back on
  // instead could commit what is left, so the session is dropped.
  EXPECT_THROW(db.Rollback(), DbConnectionError);
  EXPECT_FALSE(db.IsOpen());
  EXPECT_FALSE(db.InTransaction());
  auto log = Log();
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back(), "DISCONNECT");
  EXPECT_EQ(std::count(log.begin(), log.end(), "AUTOCOMMIT ON"), 0);

  db.Open();
  db.Execute("insert");
  log = Log();
  EXPECT_EQ(log.back(), "EXEC insert");
}

// ---------------------------------------------------------------------------
// FreeTDS against a peer that accepts and never answers.

// Accepts connections and reads whatever arrives, answering nothing, until Stop.
class SilentServer {
 public:
  // Port 0 from the zeroed address lets the kernel pick a free loopback port, read back by
  // getsockname. The serving thread starts only after port_ is set.
  SilentServer() {
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        listen(listener_, 8) != 0 || getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
      throw std::runtime_error("cannot listen on 127.0.0.1");
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }
  // Stop joins the thread before the listener is closed, so Serve never polls a closed descriptor.
  ~SilentServer() {
    Stop();
    close(listener_);
  }
  SilentServer(const SilentServer&) = delete;
  SilentServer& operator=(const SilentServer&) = delete;

  void Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }
  int Port() const { return port_; }
  bool Contacted() const { return accepted_ > 0; }
  // After Stop: every connection was closed by the client, none left hanging.
  bool ClientGaveUp() const { return accepted_ > 0 && clientClosed_ == accepted_; }

 private:
  // Polls the listener and every accepted peer with a 100 ms timeout, so stop_ is seen within
  // about that time. Data read is discarded; a recv of zero or an error counts the peer as closed
  // by the client.
  void Serve() {
    std::vector<int> peers;
    while (!stop_) {
      std::vector<pollfd> fds{{listener_, POLLIN, 0}};
      for (int p : peers) fds.push_back({p, POLLIN, 0});
      // A timeout or poll error just loops back to recheck stop_.
      if (poll(fds.data(), fds.size(), 100) <= 0) continue;
      if (fds[0].revents & POLLIN) {
        const int peer = accept(listener_, nullptr, nullptr);
        if (peer >= 0) {
          peers.push_back(peer);
          ++accepted_;
        }
      }
      for (size_t i = 1; i < fds.size(); ++i) {
        if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        char buf[4096];
        if (recv(fds[i].fd, buf, sizeof buf, 0) <= 0) {
          ++clientClosed_;
          close(fds[i].fd);
          // fds is rebuilt from peers on each round, so erasing here leaves this round's indices
          // valid.
          std::erase(peers, fds[i].fd);
        }
      }
    }
    // Peers still open at Stop are closed here but not counted in clientClosed_, so ClientGaveUp
    // is then false.
    for (int p : peers) close(p);
  }

  int listener_ = -1;
  int port_ = 0;
  std::thread thread_;
  // Atomics, because the test thread reads them while Serve writes them.
  std::atomic<bool> stop_{false};
  std::atomic<int> accepted_{0};
  std::atomic<int> clientClosed_{0};
};

struct OpenOutcome {
  // finished is true only when the child wrote something and closed the pipe before the bound.
  bool finished = false;  // false: still connecting at the bound, and killed
  bool refused = false;   // DbConnectionError
  std::string message;
};

// Opens in a child process, so a driver that ignores its timeout is killed at
// the bound and fails the test instead of hanging it.
OpenOutcome OpenInChild(const std::string& connect, int loginTimeout, std::chrono::seconds bound) {
  // The child writes one tag byte and then the message: 'O' for opened, 'C' for DbConnectionError,
  // 'X' for any other std::exception.
  int pipeFds[2];
  if (pipe(pipeFds) != 0) throw std::runtime_error("pipe failed");
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    close(pipeFds[0]);
    std::string out;
    try {
      OdbcDriver db(connect, loginTimeout);
      db.Open();
      out = "O";
    } catch (const DbConnectionError& e) {
      out = std::string("C") + e.what();
    } catch (const std::exception& e) {
      out = std::string("X") + e.what();
    }
    for (size_t at = 0; at < out.size();) {
      const ssize_t n = write(pipeFds[1], out.data() + at, out.size() - at);
      if (n <= 0) break;
      at += static_cast<size_t>(n);
    }
    // _exit skips the exit handlers and static destructors the child inherited from the test
    // process.
    _exit(0);
  }
  close(pipeFds[1]);
  std::string got;
  bool eof = false;
  const auto deadline = std::chrono::steady_clock::now() + bound;
  // Reads until EOF or the deadline, polling in 100 ms steps so the deadline is checked even while
  // the child is silent.
  while (!eof && std::chrono::steady_clock::now() < deadline) {
    pollfd fd{pipeFds[0], POLLIN, 0};
    if (poll(&fd, 1, 100) <= 0) continue;
    char buf[1024];
    const ssize_t n = read(pipeFds[0], buf, sizeof buf);
    if (n > 0) got.append(buf, static_cast<size_t>(n));
    else eof = true;
  }
  close(pipeFds[0]);
  // A child still running at the bound is killed, and waitpid reaps it in every case.
  if (!eof) kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  OpenOutcome outcome;
  // An empty read means the child died before writing, which counts as not finished.
  outcome.finished = eof && !got.empty();
  outcome.refused = !got.empty() && got[0] == 'C';
  if (!got.empty()) outcome.message = got.substr(1);
  return outcome;
}

// Values holding ';', braces or a leading blank are wrapped in braces with '}' doubled, as "p}w{d"
// becomes "{p}}w{d}". Parsing the result gives back the original values and no stray X key.
TEST(OdbcFreeTds, ConnectionStringBracesValuesThatCouldAddOptions) {
  EXPECT_EQ(OdbcDriver::FreeTdsConnectString("sql01", "QUENLOR", "sa", "secret"),
            "Driver=FreeTDS;Server=sql01;Port=1433;Database=QUENLOR;UID=sa;PWD=secret;TDS_Version=7.4;"
            "ClientCharset=UTF-8");
  EXPECT_EQ(OdbcDriver::FreeTdsConnectString("sql01", "HQ;Trusted=yes", " sa", "p}w{d"),
            "Driver=FreeTDS;Server=sql01;Port=1433;Database={HQ;Trusted=yes};UID={ sa};PWD={p}}w{d};"
            "TDS_Version=7.4;ClientCharset=UTF-8");
  const auto parsed = qdb::ParseConnectString(OdbcDriver::FreeTdsConnectString("s", "HQ;X=1", "u", "a;b}c"));
  EXPECT_EQ(parsed.at("DATABASE"), "HQ;X=1");
  EXPECT_EQ(parsed.at("PWD"), "a;b}c");
  EXPECT_EQ(parsed.count("X"), 0u);
}

// With a 2 s login timeout against a peer that never answers, the child must fail within 30 s with
// a FreeTDS timeout that does not show the password. The server must see the client connect and
// then close.
TEST(OdbcFreeTds, SilentServerFailsAfterTheLoginTimeout) {
  const std::string password = "S3cret;pw";
  SilentServer server;
  std::string cs = OdbcDriver::FreeTdsConnectString("127.0.0.1", "QUENLOR", "sa", password);
  // 9 and 14 are the lengths of "Port=1433" and "Driver=FreeTDS", the parts replaced.
  cs.replace(cs.find("Port=1433"), 9, "Port=" + std::to_string(server.Port()));
  cs.replace(cs.find("Driver=FreeTDS"), 14, "Driver=" + ConnectValue(DriverKey("FreeTDS", "libtdsodbc.so")));

  const OpenOutcome outcome = OpenInChild(cs, 2, std::chrono::seconds(30));
  // Stopping first joins the serving thread, so the counts read below are final.
  server.Stop();
  ASSERT_TRUE(outcome.finished) << "still connecting long after its 2 s login timeout";
  EXPECT_TRUE(outcome.refused) << outcome.message;
  EXPECT_NE(outcome.message.find("[FreeTDS]"), std::string::npos) << outcome.message;
  EXPECT_NE(outcome.message.find("Timeout expired"), std::string::npos) << outcome.message;
  EXPECT_EQ(outcome.message.find(password), std::string::npos) << outcome.message;
  EXPECT_TRUE(server.Contacted());
  EXPECT_TRUE(server.ClientGaveUp());
}

}  // namespace
