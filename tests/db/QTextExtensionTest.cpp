// The collation as a loadable extension: a plain SQLite connection (as the
// sqlite3 tool opens one) cannot read a QUENLOR table's text columns without
// it, and with it sorts, compares and groups exactly as the server's driver.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/TestDb.h"

namespace {

using qtest::Rows;

// The extension's path without ".so", as the README's ".load build/libqtext":
// SQLite adds the suffix and finds the entry point from the name.
std::string ExtensionStem() {
  std::string path = QUENLOR_QTEXT_EXTENSION;
  const std::string suffix = ".so";
  if (path.size() > suffix.size() && path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0)
    path.resize(path.size() - suffix.size());
  return path;
}

class PlainConnection {
 public:
  explicit PlainConnection(const std::string& path) {
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
      throw std::runtime_error("cannot open " + path);
  }
  ~PlainConnection() { sqlite3_close(db_); }
  PlainConnection(const PlainConnection&) = delete;
  PlainConnection& operator=(const PlainConnection&) = delete;

  // "" when loaded, else SQLite's message.
  std::string Load(const std::string& file) {
    sqlite3_db_config(db_, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 1, nullptr);
    char* err = nullptr;
    if (sqlite3_load_extension(db_, file.c_str(), nullptr, &err) == SQLITE_OK) return "";
    std::string msg = err ? err : "load failed";
    sqlite3_free(err);
    return msg;
  }

  // Every row as text; on an error the one row {"error: <message>"}.
  Rows Query(const std::string& sql) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
      return {{std::string("error: ") + sqlite3_errmsg(db_)}};
    Rows rows;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
      std::vector<std::string> row;
      for (int i = 0; i < sqlite3_column_count(st); ++i) {
        const auto* text = sqlite3_column_text(st, i);
        row.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
      }
      rows.push_back(std::move(row));
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) return {{std::string("error: ") + sqlite3_errmsg(db_)}};
    return rows;
  }

 private:
  sqlite3* db_ = nullptr;
};

class QTextExtensionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = qtest::MakeDb(dir_, "hq.db");
    // Account is a QTEXT column with an index on it; the names differ in case
    // and trailing blanks only where the collation must find them equal.
    qtest::Exec(path_,
                "INSERT INTO DEBMaster (CO, Branch, Account, Name) VALUES "
                "('01','000','d10042','first'), ('01','000','D10042  ','second'), ('01','000','Cash001','third'), "
                "('01','000','b200','fourth'), ('01','000','B100','fifth'), ('01','000','cash001 ','sixth'), "
                "('01','000','_X','seventh'), ('01','000','a','eighth')");
  }
  qtest::TempDir dir_;
  std::string path_;
};

// Ordering, equality, grouping and an indexed look-up on a QTEXT column.
const char* const kQueries[] = {
    "SELECT Account, Name FROM DEBMaster ORDER BY Account, RecID",
    "SELECT COUNT(*) FROM DEBMaster WHERE Account = 'D10042'",
    "SELECT Name FROM DEBMaster WHERE Account = 'CASH001' ORDER BY RecID",
    "SELECT COUNT(DISTINCT Account) FROM DEBMaster",
    "SELECT MIN(Account), MAX(Account) FROM DEBMaster",
    "SELECT Name FROM DEBMaster WHERE Account > 'b100 ' AND Account < 'CASH' ORDER BY Account",
};

TEST_F(QTextExtensionTest, APlainConnectionNeedsItAndThenAnswersAsTheDriver) {
  PlainConnection plain(path_);
  EXPECT_EQ(plain.Query(kQueries[0]), (Rows{{"error: no such collation sequence: QTEXT"}}));

  ASSERT_EQ(plain.Load(ExtensionStem()), "");
  for (const char* sql : kQueries) {
    SCOPED_TRACE(sql);
    EXPECT_EQ(plain.Query(sql), qtest::QueryRows(path_, sql));
  }
  // What the driver answers, so the comparison above cannot pass on two
  // identical wrong answers.
  EXPECT_EQ(qtest::QueryRows(path_, kQueries[1]), (Rows{{"2"}}));
  EXPECT_EQ(qtest::QueryRows(path_, kQueries[3]), (Rows{{"6"}}));
  EXPECT_EQ(qtest::QueryRows(path_, kQueries[2]), (Rows{{"third"}, {"sixth"}}));

  // Writes into indexed text columns work too once it is loaded.
  EXPECT_EQ(plain.Query("UPDATE DEBMaster SET Name = 'renamed' WHERE Account = 'b200'"), Rows{});
  EXPECT_EQ(qtest::Scalar(path_, "SELECT Name FROM DEBMaster WHERE Account = 'B200'"), "renamed");
}

TEST_F(QTextExtensionTest, TheSqliteToolLoadsItByItsStem) {
  if (std::system("command -v sqlite3 >/dev/null 2>&1") != 0) GTEST_SKIP() << "no sqlite3 tool installed";
  const std::string cmd = "sqlite3 '" + path_ + "' '.load " + ExtensionStem() +
                          "' \"SELECT COUNT(*) FROM DEBMaster WHERE Account = 'cash001'\" 2>&1";
  FILE* out = popen(cmd.c_str(), "r");
  ASSERT_NE(out, nullptr);
  std::string text;
  char buf[256];
  while (fgets(buf, sizeof buf, out)) text += buf;
  EXPECT_EQ(pclose(out), 0) << text;
  EXPECT_EQ(text, "2\n");
}

}  // namespace
