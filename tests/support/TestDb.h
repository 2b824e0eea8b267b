#pragma once
// SQLite databases built from schema/ for tests, and a context connected to them.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "db/DbConnection.h"
#include "shell/SvrContext.h"
#include "support/RecordingUi.h"
#include "support/TempDir.h"

namespace qtest {

// A query's rows as text, for EXPECT_EQ against a literal table:
//   EXPECT_EQ(QueryRows(path, "SELECT DocNo, Qty FROM ..."), (Rows{{"1", "2"}, {"3", "4"}}));
using Rows = std::vector<std::vector<std::string>>;

// Creates <dir>/<fileName> from the named schema files (e.g. "quenlor.sql"):
// a copy of a database built once per process from that file.
std::string MakeDb(const TempDir& dir, const std::string& fileName, const std::string& schemaFile = "quenlor.sql");

// Opens an existing SQLite file through the server's own connection class.
std::unique_ptr<qdb::DbConnection> OpenDb(const std::string& path);

// Runs statements on a file directly (seeding rows); raises on error.
void Exec(const std::string& path, const std::string& sql);
// Runs the text straight through SQLite, past the server's compatibility step
// (which would split a CREATE TRIGGER body at its ";"); raises on error.
void ExecRaw(const std::string& path, const std::string& sql);
// First column of the first row as text ("" when no row).
std::string Scalar(const std::string& path, const std::string& sql);
// Every row of the query, every column as text (NULL as "").
Rows QueryRows(const std::string& path, const std::string& sql);
// Inserts one row by column name (values quoted as text; the column's type
// converts them) and returns its RecID.
int64_t InsertRow(const std::string& path, const std::string& table, const std::map<std::string, std::string>& values);
// Another server's statements: sql in a transaction of its own, on a
// connection of its own that waits briefly for the database. False, nothing
// applied, when another connection held the database past that wait; any
// other refusal fails the test.
bool TryExec(const std::string& path, const std::string& sql);

// Points ctx at an HQ database "hq.db" in dir, through SQLite, with ui recording
// what it shows: its folders (error files), server user "HQSVR" and machine
// "1A2B3C4D". Connecting is left to the caller.
void UseTempHq(qshell::SvrContext& ctx, const TempDir& dir, RecordingUi& ui);

// A server context whose HQ connection is an SQLite HQ database in a temp folder,
// with a recording UI and its error-file folders pointed at the temp folder.
struct HqContext {
  HqContext();
  TempDir dir;
  RecordingUi ui;
  qshell::SvrContext ctx;
  std::string hqPath;
};

}  // namespace qtest
