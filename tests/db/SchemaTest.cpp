// Checks the rules every table of every schema file must keep, so SQLite
// answers as SQL Server does: STRICT tables, RecID as the row key, only
// INTEGER, REAL and TEXT columns, TEXT in the QTEXT collation, NOT NULL with
// '' or 0 defaults. The checks walk whatever the files define, so they hold
// as tables are added.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "db/QTextCollation.h"
#include "support/TempDir.h"

namespace {

// Columns a writer deliberately sets to NULL, as "Table.Column" in lower case.
// Every other column must be NOT NULL.
const std::set<std::string> kNullableColumns = {
    "wooproductattributes.options",  // an attribute without options
};

std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

class Database {
 public:
  Database() {
    if (sqlite3_open(":memory:", &db_) != SQLITE_OK) throw std::runtime_error("cannot open :memory:");
    sqlite3_create_collation_v2(db_, qdb::kQTextCollation, SQLITE_UTF8, nullptr, qdb::QTextCompare, nullptr);
  }
  ~Database() { sqlite3_close(db_); }
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;
  sqlite3* Handle() const { return db_; }

  // Runs a script; returns the error text, empty on success.
  std::string Exec(const std::string& sql) {
    char* err = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err) == SQLITE_OK) return "";
    std::string text = err ? err : sqlite3_errmsg(db_);
    sqlite3_free(err);
    return text.empty() ? "error" : text;
  }

  // Every row of a query, each column as text; a NULL becomes std::nullopt.
  std::vector<std::vector<std::optional<std::string>>> Rows(const std::string& sql) {
    std::vector<std::vector<std::optional<std::string>>> rows;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
      throw std::runtime_error(sql + ": " + sqlite3_errmsg(db_));
    while (sqlite3_step(st) == SQLITE_ROW) {
      auto& row = rows.emplace_back();
      for (int i = 0; i < sqlite3_column_count(st); ++i) {
        if (sqlite3_column_type(st, i) == SQLITE_NULL)
          row.emplace_back(std::nullopt);
        else
          row.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, i)));
      }
    }
    sqlite3_finalize(st);
    return rows;
  }

 private:
  sqlite3* db_ = nullptr;
};

struct Column {
  std::string name, type, collation;
  bool notNull = false, primaryKey = false, autoIncrement = false;
  std::optional<std::string> defaultValue;
};

struct Table {
  std::string name;
  bool strict = false;
  std::vector<Column> columns;  // in declaration order
};

std::vector<Table> ReadTables(Database& db) {
  std::vector<Table> tables;
  for (const auto& row : db.Rows("PRAGMA main.table_list")) {
    // schema, name, type, ncol, wr, strict
    const std::string name = *row[1];
    if (*row[2] != "table" || Lower(name).rfind("sqlite_", 0) == 0) continue;
    Table t{name, *row[5] == "1", {}};
    for (const auto& c : db.Rows("PRAGMA main.table_info(\"" + name + "\")")) {
      // cid, name, type, notnull, dflt_value, pk
      Column col;
      col.name = *c[1];
      col.defaultValue = c[4];
      const char *type = nullptr, *coll = nullptr;
      int notNull = 0, pk = 0, autoinc = 0;
      if (sqlite3_table_column_metadata(db.Handle(), "main", name.c_str(), col.name.c_str(), &type, &coll,
                                        &notNull, &pk, &autoinc) != SQLITE_OK)
        throw std::runtime_error("no metadata for " + name + "." + col.name);
      col.type = type ? type : "";
      col.collation = coll ? coll : "";
      col.notNull = notNull != 0;
      col.primaryKey = pk != 0;
      col.autoIncrement = autoinc != 0;
      t.columns.push_back(col);
    }
    tables.push_back(t);
  }
  return tables;
}

std::string ReadSchemaFile(const std::string& file) {
  const std::string path = std::string(QUENLOR_SCHEMA_DIR) + "/" + file;
  if (!std::filesystem::is_regular_file(path)) throw std::runtime_error("missing schema file " + path);
  return qtest::ReadFile(path);
}

class SchemaFile : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    text_ = ReadSchemaFile(GetParam());
    const std::string error = db_.Exec(text_);
    ASSERT_EQ(error, "") << GetParam() << " does not load";
  }
  std::string text_;
  Database db_;
};

TEST_P(SchemaFile, LoadsAgainOverItselfWithoutChange) {
  // Fixtures and the work database build on an existing file, so every
  // statement must be safe to repeat.
  const auto before = db_.Rows("SELECT type, name, tbl_name, sql FROM sqlite_schema ORDER BY type, name");
  EXPECT_EQ(db_.Exec(text_), "");
  EXPECT_EQ(db_.Rows("SELECT type, name, tbl_name, sql FROM sqlite_schema ORDER BY type, name"), before);
}

// A second CREATE TABLE IF NOT EXISTS of a name already defined (say, a
// block appended later that adds columns to an existing table) would be
// skipped without a word; the authorizer sees every CREATE as it is prepared.
TEST_P(SchemaFile, DefinesEachTableAndIndexOnce) {
  Database fresh;
  std::map<std::string, int> creates;
  sqlite3_set_authorizer(
      fresh.Handle(),
      [](void* user, int action, const char* a1, const char*, const char*, const char*) {
        if (action == SQLITE_CREATE_TABLE || action == SQLITE_CREATE_INDEX)
          ++(*static_cast<std::map<std::string, int>*>(user))[Lower(a1 ? a1 : "")];
        return SQLITE_OK;
      },
      &creates);
  ASSERT_EQ(fresh.Exec(text_), "");
  sqlite3_set_authorizer(fresh.Handle(), nullptr, nullptr);
  for (const auto& [name, count] : creates) EXPECT_EQ(count, 1) << name << " is defined " << count << " times";
}

TEST_P(SchemaFile, TablesAreStrictWithRecIdAsTheirKey) {
  for (const Table& t : ReadTables(db_)) {
    SCOPED_TRACE(t.name);
    EXPECT_TRUE(t.strict) << t.name << " is not STRICT";
    ASSERT_FALSE(t.columns.empty());
    const Column& first = t.columns.front();
    EXPECT_EQ(first.name, "RecID") << "first column of " << t.name;
    EXPECT_EQ(first.type, "INTEGER");
    EXPECT_TRUE(first.primaryKey);
    EXPECT_TRUE(first.autoIncrement) << t.name << ".RecID lacks AUTOINCREMENT";
    for (size_t i = 1; i < t.columns.size(); ++i)
      EXPECT_FALSE(t.columns[i].primaryKey) << t.name << "." << t.columns[i].name << " is part of the key";
  }
}

TEST_P(SchemaFile, ColumnsKeepTheTypeCollationAndNullRules) {
  for (const Table& t : ReadTables(db_)) {
    for (size_t i = 1; i < t.columns.size(); ++i) {
      const Column& c = t.columns[i];
      const std::string where = t.name + "." + c.name;
      EXPECT_TRUE(c.type == "INTEGER" || c.type == "REAL" || c.type == "TEXT")
          << where << " has type '" << c.type << "'";
      if (c.type == "TEXT") {
        EXPECT_EQ(Lower(c.collation), "qtext") << where << " lacks COLLATE QTEXT";
      }
      if (kNullableColumns.count(Lower(where))) {
        EXPECT_FALSE(c.notNull) << where << " is listed as nullable but is NOT NULL";
      } else {
        EXPECT_TRUE(c.notNull) << where << " is nullable";
        EXPECT_TRUE(c.defaultValue.has_value()) << where << " has no default";
      }
    }
  }
}

// A row inserted with its key columns only must be storable under STRICT
// typing and read back as '' for text and 0 for numbers.
TEST_P(SchemaFile, ARowOfDefaultsFitsEveryTable) {
  for (const Table& t : ReadTables(db_)) {
    ASSERT_EQ(db_.Exec("INSERT INTO \"" + t.name + "\" DEFAULT VALUES"), "") << t.name;
    if (t.columns.size() < 2) continue;
    std::string select = "SELECT ";
    for (size_t i = 1; i < t.columns.size(); ++i)
      select += (i > 1 ? ", " : "") + std::string("typeof(\"") + t.columns[i].name + "\"), quote(\"" +
                t.columns[i].name + "\")";
    const auto rows = db_.Rows(select + " FROM \"" + t.name + "\"");
    ASSERT_EQ(rows.size(), 1u) << t.name;
    for (size_t i = 1; i < t.columns.size(); ++i) {
      const Column& c = t.columns[i];
      if (kNullableColumns.count(Lower(t.name + "." + c.name))) continue;
      const std::string storage = rows[0][2 * (i - 1)].value_or("?");
      const std::string value = rows[0][2 * (i - 1) + 1].value_or("?");
      const std::string where = t.name + "." + c.name;
      if (c.type == "TEXT") {
        EXPECT_EQ(value, "''") << where;
      } else {
        EXPECT_EQ(storage, c.type == "REAL" ? "real" : "integer") << where;
        EXPECT_TRUE(value == "0" || value == "0.0") << where << " defaults to " << value;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Schema, SchemaFile,
                         ::testing::Values("quenlor.sql", "common.sql", "vpn.sql", "work.sql"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           std::string name = info.param;
                           return name.substr(0, name.find('.'));
                         });

}  // namespace
