/*
 * Test helpers that build SQLite databases from schema files, run statements and read results as
 * text. MakeDb copies a template built once per schema file per process. The other helpers each
 * open their own short-lived connection on a path. HqContext joins these into a connected server
 * context.
 */
#include "support/TestDb.h"

#include <filesystem>
#include <mutex>
#include <stdexcept>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "db/ConnectString.h"
#include "platform/Formats.h"
#include "db/SqliteDriver.h"
#include "shell/DataUMod.h"

namespace qtest {

namespace {

// Building a database from the DDL is most of a short test's time; a file
// copy of one built before is not.
std::string TemplateDb(const std::string& schemaFile) {
  // These function-local statics are shared by every call in the process. The mutex guards the
  // map, and the folder holding the templates is removed at process exit.
  static std::mutex m;
  static TempDir dir;
  static std::map<std::string, std::string> built;
  std::lock_guard<std::mutex> lock(m);
  auto it = built.find(schemaFile);
  if (it != built.end()) return it->second;
  // Names follow the count already built: the first schema file gets template-0.db, the second
  // template-1.db.
  const std::string path = dir.File("template-" + std::to_string(built.size()) + ".db");
  qdb::SqliteDriver::CreateDatabase(path, qdb::SchemaText(schemaFile));
  // The path is cached only after CreateDatabase returns, so a build that throws is retried on the
  // next call.
  return built[schemaFile] = path;
}

}  // namespace

std::string MakeDb(const TempDir& dir, const std::string& fileName, const std::string& schemaFile) {
  const std::string path = dir.File(fileName);
  std::filesystem::copy_file(TemplateDb(schemaFile), path, std::filesystem::copy_options::overwrite_existing);
  return path;
}

std::unique_ptr<qdb::DbConnection> OpenDb(const std::string& path) {
  auto c = std::make_unique<qdb::DbConnection>("test");
  c->SetConnectString("Database=" + qdb::ConnectValue(path) + ";", "SQLITE");
  c->Connect();
  return c;
}

void Exec(const std::string& path, const std::string& sql) {
  auto c = OpenDb(path);
  c->ExecuteBatch(sql);
}

void ExecRaw(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    // On failure SQLite may still hand back a handle, which carries the message and must be
    // closed.
    const std::string msg = db ? sqlite3_errmsg(db) : "cannot open";
    sqlite3_close(db);
    throw std::runtime_error(msg + " (" + path + ")");
  }
  char* err = nullptr;
  const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
  // The message is copied before sqlite3_free releases it.
  const std::string msg = err ? err : "";
  sqlite3_free(err);
  sqlite3_close(db);
  if (rc != SQLITE_OK) throw std::runtime_error(msg + " [statement: " + sql + "]");
}

std::string Scalar(const std::string& path, const std::string& sql) {
  auto c = OpenDb(path);
  auto rs = c->Query(sql);
  if (rs.Eof() || rs.FieldCount() == 0) return "";
  return rs.FieldAt(0).AsString();
}

Rows QueryRows(const std::string& path, const std::string& sql) {
  auto c = OpenDb(path);
  auto rs = c->Query(sql);
  Rows out;
  for (; !rs.Eof(); rs.Next()) {
    std::vector<std::string> row;
    for (int i = 0; i < rs.FieldCount(); ++i) row.push_back(rs.FieldAt(i).AsString());
    out.push_back(std::move(row));
  }
  return out;
}

int64_t InsertRow(const std::string& path, const std::string& table, const std::map<std::string, std::string>& values) {
  std::string cols, vals;
  for (const auto& [k, v] : values) {
    // std::map iterates keys in sorted order, so {Qty:2, DocNo:1} gives ([DocNo], [Qty]) VALUES
    // (Q("1"), Q("2")), with columns and values matching.
    cols += (cols.empty() ? "[" : ", [") + k + "]";
    vals += (vals.empty() ? "" : ", ") + qplat::Q(v);
  }
  auto c = OpenDb(path);
  c->ExecuteBatch("INSERT INTO [" + table + "] (" + cols + ") VALUES (" + vals + ")");
  // The new RecID is read as the table's largest one, on the same connection.
  return c->Query("SELECT MAX(RecID) AS R FROM [" + table + "]")["R"].AsInteger();
}

void UseTempHq(qshell::SvrContext& ctx, const TempDir& dir, RecordingUi& ui) {
  ctx.Ui = &ui;
  ctx.ExeDir = dir.Path().string() + "/";
  ctx.CurrentDir = ctx.ExeDir;
  ctx.ConfigDir = ctx.ExeDir;
  ctx.RuntimeDir = dir.Path().string();
  ctx.vData.SetBaseDir(ctx.ConfigDir);
  ctx.SvrUser = "HQSVR";
  ctx.MacID = "1A2B3C4D";
  ctx.RemDBConnector = "SQLITE";
  ctx.LocDBDBase = "hq.db";
  ctx.FailOnPendingSQL = true;
}

HqContext::HqContext() {
  hqPath = MakeDb(dir, "hq.db");
  UseTempHq(ctx, dir, ui);
  qshell::QuenlorConnect(ctx);
}

bool TryExec(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  qdb::SqliteDriver::RegisterExtensions(db);
  sqlite3_busy_timeout(db, 100);
  char* err = nullptr;
  // BEGIN IMMEDIATE takes the write lock first, so a held database shows as busy within the 100 ms
  // wait.
  const int rc = sqlite3_exec(db, ("BEGIN IMMEDIATE;" + sql + ";COMMIT").c_str(), nullptr, nullptr, &err);
  const std::string text = err ? err : "";
  sqlite3_free(err);
  // Rolling back makes a failure leave nothing applied.
  if (rc != SQLITE_OK) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  // Masking to the low byte turns any extended busy code into SQLITE_BUSY.
  EXPECT_TRUE(rc == SQLITE_OK || (rc & 0xff) == SQLITE_BUSY) << text;
  return rc == SQLITE_OK;
}

}  // namespace qtest
