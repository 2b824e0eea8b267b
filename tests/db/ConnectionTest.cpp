// The connection set: connect routines, their raised texts, connection strings,
// machine identity and the numbering step shared by several processes.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

#include "db/ConnectString.h"
#include "db/DbError.h"
#include "db/SqliteDriver.h"
#include "shell/DataUMod.h"
#include "support/TestDb.h"

using namespace qshell;

TEST(ConnectString, TextFormAndBraceQuoting) {
  EXPECT_EQ(sg_ConnectString("srv", "HQ", "sa", "pw", "MSOLEDBSQL", false),
            "Provider Name=SQL Server;Server=srv;Database=HQ;User ID=sa;Password=pw;Login Prompt=False;");
  EXPECT_EQ(sg_ConnectString("srv", "HQ", "sa", "pw", "", true),
            "Provider Name=SQL Server;Server=srv;Database=HQ;User ID=sa;Password=pw;Login Prompt=False;"
            "Encrypt=True;TrustServerCertificate=False;MultiSubnetFailover=True;Authentication=SqlPassword;");
  // A password holding ";" cannot add an option.
  const std::string s = sg_ConnectString("srv", "HQ", "sa", "x;Database=Other", "", false);
  EXPECT_EQ(s,
            "Provider Name=SQL Server;Server=srv;Database=HQ;User ID=sa;Password={x;Database=Other};Login Prompt=False;");
  auto kv = qdb::ParseConnectString(s);
  EXPECT_EQ(kv["DATABASE"], "HQ");
  EXPECT_EQ(kv["PASSWORD"], "x;Database=Other");
  EXPECT_EQ(qdb::ParseConnectString("Password={a}}b;c};X=1")["PASSWORD"], "a}b;c");
  EXPECT_EQ(qdb::ConnectValue(" lead"), "{ lead}");
}

TEST(Connect, MissingSqliteFileRaisesTheRoutinesText) {
  qtest::HqContext t;
  t.ctx.LocDBDBase = "nothere.db";
  try {
    QuenlorConnect(t.ctx);
    FAIL() << "expected a raised error";
  } catch (const qdb::DbConnectionError& e) {
    const std::string msg = e.what();
    EXPECT_EQ(msg.rfind("DataUMod.QuenlorConnect - Failed to connect to database [nothere.db]. Reason: ", 0), 0u)
        << msg;
  }
  EXPECT_FALSE(std::filesystem::exists(t.dir.File("nothere.db")));  // never created silently
  try {
    BranchConnect(t.ctx, sg_ConnectString("", "br.db", "", "", "", false));
    FAIL();
  } catch (const qdb::DbConnectionError& e) {
    EXPECT_NE(std::string(e.what()).find("DataUMod.BranchConnect - Failed to connect to database [br.db]"),
              std::string::npos);
  }
}

// A file without tables (zero bytes, or a database header and nothing more) is
// refused as a missing file is, and left exactly as it was: opening it must not
// turn it into a WAL database the server then fails on table by table.
TEST(Connect, DatabaseFileWithoutTablesIsRefusedAndLeftAsItWas) {
  qtest::HqContext t;
  const std::string headerOnly = t.dir.File("header.db");
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(headerOnly.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "PRAGMA user_version = 7", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
  }
  std::ofstream(t.dir.File("zero.db")).close();
  const auto bytes = [](const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  for (const std::string name : {"zero.db", "header.db"}) {
    const std::string path = t.dir.File(name);
    const std::string before = bytes(path);
    t.ctx.LocDBDBase = name;
    try {
      QuenlorConnect(t.ctx);
      FAIL() << name << ": expected a raised error";
    } catch (const qdb::DbConnectionError& e) {
      EXPECT_EQ(std::string(e.what()), "DataUMod.QuenlorConnect - Failed to connect to database [" + name +
                                           "]. Reason: the database file holds no QUENLOR tables (" + path + ")");
    }
    EXPECT_FALSE(t.ctx.vData.Quenlor.Connected());
    EXPECT_EQ(bytes(path), before) << name;
    EXPECT_FALSE(std::filesystem::exists(path + "-wal")) << name;
  }
  // A database with tables still opens.
  t.ctx.LocDBDBase = "hq.db";
  EXPECT_TRUE(QuenlorConnect(t.ctx));
}

namespace {

// A database still in rollback-journal mode, as servers find it at their
// first start, and another connection holding it.
class HeldDatabase {
 public:
  HeldDatabase(const qtest::TempDir& dir, const std::string& name, const char* hold)
      : path(qtest::MakeDb(dir, name)) {
    EXPECT_EQ(sqlite3_open(path.c_str(), &db_), SQLITE_OK);
    // Its COMMIT needs the opener's read lock gone: it waits for that, as a
    // server's own commit would, instead of failing on a busy machine and
    // holding the database past the opener's timeout.
    sqlite3_busy_timeout(db_, 5000);
    Run("PRAGMA journal_mode=DELETE");
    Run(hold);
  }
  ~HeldDatabase() {
    if (releaser_.joinable()) releaser_.join();
    sqlite3_close(db_);
  }
  void ReleaseAfter(std::chrono::milliseconds delay) {
    releaser_ = std::thread([this, delay] {
      std::this_thread::sleep_for(delay);
      Run("COMMIT");
    });
  }
  void Release() { Run("COMMIT"); }
  // Read past the server's connection class, which would switch it.
  std::string JournalMode() const {
    sqlite3* db = nullptr;
    sqlite3_stmt* st = nullptr;
    std::string mode;
    if (sqlite3_open(path.c_str(), &db) == SQLITE_OK &&
        sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
      mode = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    sqlite3_finalize(st);
    sqlite3_close(db);
    return mode;
  }

  const std::string path;

 private:
  void Run(const char* sql) { EXPECT_EQ(sqlite3_exec(db_, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql; }
  sqlite3* db_ = nullptr;
  std::thread releaser_;
};

}  // namespace

// Servers started together find the file held by one another: a write lock
// (while another switches the journal, or writes) makes the switch to WAL
// fail at once without the busy handler, an exclusive one blocks every read.
// The start-up waits, up to the busy timeout, and then opens the database.
TEST(Connect, AStartUpWaitsForADatabaseAnotherServerHolds) {
  qtest::HqContext t;
  for (const char* hold : {"BEGIN IMMEDIATE; UPDATE SysAP SET APOpen = APOpen", "BEGIN EXCLUSIVE"}) {
    SCOPED_TRACE(hold);
    HeldDatabase held(t.dir, "start.db", hold);
    held.ReleaseAfter(std::chrono::milliseconds(300));
    t.ctx.LocDBDBase = "start.db";
    EXPECT_TRUE(QuenlorConnect(t.ctx));
    EXPECT_EQ(t.ctx.vData.Quenlor.Query("SELECT COUNT(*) AS N FROM SvrTrig")["N"].AsInteger(), 0);
    t.ctx.vData.Quenlor.Disconnect();
    EXPECT_EQ(held.JournalMode(), "wal");
  }
}

// Held past the busy timeout, the open still ends with the database's text.
TEST(Connect, ADatabaseHeldPastTheBusyTimeoutFailsWithTheDatabasesText) {
  qtest::TempDir dir;
  HeldDatabase held(dir, "held.db", "BEGIN IMMEDIATE; UPDATE SysAP SET APOpen = APOpen");
  qdb::SqliteDriver driver(held.path);
  driver.SetBusyTimeout(250);
  const auto start = std::chrono::steady_clock::now();
  try {
    driver.Open();
    FAIL() << "expected a raised error";
  } catch (const qdb::DbConnectionError& e) {
    EXPECT_EQ(std::string(e.what()), "database is locked (" + held.path + ")");
  }
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(250));  // it waited
  held.Release();
  EXPECT_EQ(held.JournalMode(), "delete");
}

TEST(Connect, QueryOnAClosedConnectionConnectsFirst) {
  qtest::HqContext t;
  t.ctx.vData.Quenlor.Disconnect();
  EXPECT_FALSE(t.ctx.vData.Quenlor.Connected());
  auto rs = t.ctx.vData.Quenlor.Query("SELECT COUNT(*) AS N FROM SvrTrig");
  EXPECT_EQ(rs["n"].AsInteger(), 0);
  EXPECT_TRUE(t.ctx.vData.Quenlor.Connected());
}

TEST(Connect, WorkDatabaseIsInMemoryFromItsSchema) {
  qtest::HqContext t;
  ASSERT_TRUE(QuenlorTILLConnect(t.ctx));
  t.ctx.vData.QuenlorTILL.ExecuteBatch("INSERT INTO TempGLGSplits (GLAccNo, Amount) VALUES ('1000','5')");
  EXPECT_EQ(t.ctx.vData.QuenlorTILL.Query("SELECT SUM(Amount) AS S FROM TempGLGSplits")["S"].AsFloat(), 5);
}

TEST(MachineIdentity, MacAddressAndMachineId) {
  qtest::TempDir d;
  const auto net = d.Path() / "net";
  std::filesystem::create_directories(net / "lo");
  EXPECT_EQ(sdm_GetMacAddress(net.string()), "MACAddress Not Found");
  std::filesystem::create_directories(net / "eth1");
  std::filesystem::create_directories(net / "enp0s3");
  std::ofstream(net / "eth1" / "address") << "aa:bb:cc:dd:ee:ff\n";
  std::ofstream(net / "enp0s3" / "address") << "0a:1b:2c:3d:4e:5f\n";
  EXPECT_EQ(sdm_GetMacAddress(net.string()), "0A-1B-2C-3D-4E-5F");  // first in name order
  EXPECT_EQ(sdm_GetLanaMacAddress(1, net.string()), "AA-BB-CC-DD-EE-FF");
  EXPECT_EQ(sdm_GetLanaMacAddress(5, net.string()), "Mac NOT Found");
  std::ofstream(d.File("machine-id")) << "1a2b3c4d5e6f00112233445566778899\n";
  EXPECT_EQ(sdm_GetVolumeSerial(d.File("machine-id")), "1A2B3C4D");
  EXPECT_EQ(sdm_GetVolumeSerial(d.File("none")), "");
}

TEST(Numbering, TwoConnectionsNeverIssueOneNumberTwice) {
  qtest::HqContext t;
  std::vector<int64_t> got[2];
  auto take = [&](int k) {
    auto c = qtest::OpenDb(t.hqPath);
    for (int i = 0; i < 100; ++i)
      got[k].push_back(c->Query("EXEC QUENLOR_GENERATE_NUMBER '01','001','DEB','POSCSH'")["NUMBER"].AsInteger());
  };
  std::thread a(take, 0), b(take, 1);
  a.join();
  b.join();
  std::set<int64_t> all(got[0].begin(), got[0].end());
  all.insert(got[1].begin(), got[1].end());
  EXPECT_EQ(all.size(), 200u);
  EXPECT_EQ(*all.rbegin(), 200);
}

TEST(Connect, BatchesInsideAHeldTransactionCommitTogether) {
  qtest::TempDir dir;
  const std::string path = qtest::MakeDb(dir, "hq.db");
  auto conn = qtest::OpenDb(path);
  auto reader = qtest::OpenDb(path);
  const auto count = [&] { return reader->Query("SELECT COUNT(*) AS N FROM SysAP")["N"].AsInteger(); };

  conn->BeginTransaction();
  conn->ExecuteBatch("INSERT INTO SysAP (CO, AP) VALUES ('01', 1)");
  conn->ExecuteBatch("INSERT INTO SysAP (CO, AP) VALUES ('01', 2)");
  EXPECT_EQ(conn->Query("SELECT COUNT(*) AS N FROM SysAP")["N"].AsInteger(), 2);  // it reads its own writes
  EXPECT_EQ(count(), 0);
  conn->Commit();
  EXPECT_EQ(count(), 2);
  EXPECT_FALSE(conn->InTransaction());

  // A failed batch inside leaves the transaction fit only to be undone.
  conn->BeginTransaction();
  conn->ExecuteBatch("INSERT INTO SysAP (CO, AP) VALUES ('01', 3)");
  EXPECT_THROW(conn->ExecuteBatch("INSERT INTO SysAP (CO, AP) VALUES ('01', 4) ; INSERT INTO Nowhere VALUES (1)"),
               qdb::DbError);
  EXPECT_THROW(conn->Commit(), qdb::DbError);
  EXPECT_EQ(count(), 2);
  EXPECT_FALSE(conn->InTransaction());

  // Outside a held transaction a batch is its own transaction again.
  conn->ExecuteBatch("INSERT INTO SysAP (CO, AP) VALUES ('01', 5)");
  EXPECT_EQ(count(), 3);
}
