#include "support/TestDb.h"

#include "db/ConnectString.h"
#include "db/SqliteDriver.h"
#include "shell/DataUMod.h"

namespace qtest {

std::string MakeDb(const TempDir& dir, const std::string& fileName, const std::string& schemaFile) {
  const std::string path = dir.File(fileName);
  qdb::SqliteDriver::CreateDatabase(path, qdb::SchemaText(schemaFile));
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

std::string Scalar(const std::string& path, const std::string& sql) {
  auto c = OpenDb(path);
  auto rs = c->Query(sql);
  if (rs.Eof() || rs.FieldCount() == 0) return "";
  return rs.FieldAt(0).AsString();
}

void UseTempHq(qshell::SvrContext& ctx, const TempDir& dir, RecordingUi& ui) {
  ctx.Ui = &ui;
  ctx.ExeDir = dir.Path().string() + "/";
  ctx.CurrentDir = ctx.ExeDir;
  ctx.ConfigDir = ctx.ExeDir;
  ctx.vData.SetBaseDir(ctx.ConfigDir);
  ctx.SvrUser = "HQSVR";
  ctx.MacID = "1A2B3C4D";
  ctx.RemDBConnector = "SQLITE";
  ctx.LocDBDBase = "hq.db";
}

HqContext::HqContext() {
  hqPath = MakeDb(dir, "hq.db");
  UseTempHq(ctx, dir, ui);
  qshell::QuenlorConnect(ctx);
}

}  // namespace qtest
