// The embedded driver's reuse of compiled statements: which literals it lifts
// into parameters, and that callers see the same rows, names and errors as
// when every statement was compiled as written.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/DbError.h"
#include "db/LiteralLift.h"
#include "db/SqliteDriver.h"
#include "support/TestDb.h"

namespace {

// An empty text means nothing is lifted, so lifted must be false. values hold the literals
// unescaped and in order, so 'it''s' becomes it's and '' becomes an empty string.
TEST(LiteralLift, LiftsValuesAndKeepsWhatNamesOrPlansARead) {
  const struct {
    const char* sql;
    const char* text;  // "" when nothing is lifted
    std::vector<std::string> values;
  } cases[] = {
      {"INSERT INTO T ( [A], [B] ) VALUES ( 'x','it''s')", "INSERT INTO T ( [A], [B] ) VALUES ( ?,?)", {"x", "it's"}},
      {"UPDATE T SET [A] = 'a;b' WHERE [K] = '(1)'", "UPDATE T SET [A] = ? WHERE [K] = ?", {"a;b", "(1)"}},
      {"SELECT [A] FROM T WHERE [K] = '' AND [B] IN ('1','2')", "SELECT [A] FROM T WHERE [K] = ? AND [B] IN (?,?)",
       {"", "1", "2"}},
      // a select list keeps its literals, also inside its expressions and subqueries
      {"SELECT 'X', COALESCE([A],'-') AS A FROM T WHERE [K] = 'k'", "SELECT 'X', COALESCE([A],'-') AS A FROM T WHERE [K] = ?",
       {"k"}},
      {"SELECT (SELECT MAX(B) FROM U WHERE U.C = 'c') FROM T WHERE K = 'k'",
       "SELECT (SELECT MAX(B) FROM U WHERE U.C = 'c') FROM T WHERE K = ?", {"k"}},
      {"INSERT INTO T (A, B) SELECT 'a', B FROM U WHERE C = 'c'", "INSERT INTO T (A, B) SELECT 'a', B FROM U WHERE C = ?",
       {"c"}},
      {"SELECT A FROM T WHERE EXISTS (SELECT 'y' FROM U WHERE U.K = 'k') ORDER BY A",
       "SELECT A FROM T WHERE EXISTS (SELECT 'y' FROM U WHERE U.K = ?) ORDER BY A", {"k"}},
      {"SELECT A FROM T WHERE K = 'k' UNION SELECT 'z' FROM U", "SELECT A FROM T WHERE K = ? UNION SELECT 'z' FROM U",
       {"k"}},
      // patterns keep the plan the engine makes for them
      {"SELECT A FROM T WHERE B LIKE 'AB%' AND C NOT LIKE '%x' ESCAPE '!' AND D = 'd'",
       "SELECT A FROM T WHERE B LIKE 'AB%' AND C NOT LIKE '%x' ESCAPE '!' AND D = ?", {"d"}},
      // quoted names and brackets are names, not values
      {"UPDATE T SET \"A'\" = 'v' WHERE [B'] = 'w'", "UPDATE T SET \"A'\" = ? WHERE [B'] = ?", {"v", "w"}},
      // left as written
      {"SELECT 'a', 'b'", "", {}},
      {"INSERT INTO T (A) VALUES (x'00')", "", {}},
      {"UPDATE T SET A = 'x' -- 'y'", "", {}},
      {"UPDATE T SET A = 'x' WHERE B = ?", "", {}},
      {"UPDATE T SET A = 'x' WHERE B = @b", "", {}},
      {"UPDATE T SET A = 'x WHERE B = 1", "", {}},
      {"CREATE TABLE T (A TEXT DEFAULT 'x')", "", {}},
      {"IF EXISTS (SELECT 1 FROM T WHERE A = 'a') DELETE FROM T", "", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sql);
    const auto l = qdb::LiftLiterals(c.sql);
    // lifted is expected exactly when the case gives a non-empty text.
    EXPECT_EQ(l.lifted, *c.text != '\0');
    EXPECT_EQ(l.text, c.text);
    EXPECT_EQ(l.values, c.values);
  }
  // With the extra argument 2, a statement holding three literals is left unlifted.
  EXPECT_FALSE(qdb::LiftLiterals("INSERT INTO T (A, B, C) VALUES ('1','2','3')", 2).lifted);
}

class StatementCache : public ::testing::Test {
 protected:
  // Connect runs before RawDriver is read. The dynamic_cast yields null if the driver is not a
  // SqliteDriver, and the first test asserts it is not.
  StatementCache() : path_(qtest::MakeDb(dir_, "hq.db")), conn_(qtest::OpenDb(path_)) {
    conn_->Connect();
    driver_ = dynamic_cast<qdb::SqliteDriver*>(conn_->RawDriver());
  }
  // Same text form as the compatibility test: '|' between fields, ';' between rows, "" for no
  // rows.
  static std::string Rows(qdb::ResultSet rs) {
    std::string out;
    for (rs.First(); !rs.Eof(); rs.Next()) {
      if (!out.empty()) out += ";";
      for (int i = 0; i < rs.FieldCount(); ++i) out += (i ? "|" : "") + rs.FieldAt(i).AsString();
    }
    return out;
  }
  // Returns the DbError text, or "no error" if the batch ran. Any other exception propagates to
  // the test.
  std::string ErrorOf(const std::string& sql) {
    try {
      conn_->ExecuteBatch(sql);
    } catch (const qdb::DbError& e) {
      return e.what();
    }
    return "no error";
  }

  qtest::TempDir dir_;
  std::string path_;
  std::unique_ptr<qdb::DbConnection> conn_;
  qdb::SqliteDriver* driver_ = nullptr;
};

// Counters are read as a difference because they belong to the class, not to this connection.
TEST_F(StatementCache, StatementsDifferingInValuesShareOneCompiledForm) {
  ASSERT_NE(driver_, nullptr);
  const auto before = qdb::SqliteDriver::Counters();
  for (int i = 1; i <= 5; ++i)
    conn_->ExecuteBatch("INSERT INTO SysBranch (CO, Branch, BRName) VALUES ('01','00" + std::to_string(i) + "','N''" +
                        std::to_string(i) + "')");
  for (int i = 1; i <= 5; ++i)
    EXPECT_EQ(Rows(conn_->Query("SELECT [BRName] FROM SysBranch WHERE [Branch] = '00" + std::to_string(i) + "'")),
              "N'" + std::to_string(i));
  const auto after = qdb::SqliteDriver::Counters();
  // Five inserts share one form and five selects share another. Each form is compiled once and
  // then reused for the other four runs: 2 compiles and 8 reuses.
  EXPECT_EQ(after.compiles - before.compiles, 2);
  EXPECT_EQ(after.reuses - before.reuses, 8);
  // the values went in as text, as the literals did
  EXPECT_EQ(qtest::Scalar(path_, "SELECT group_concat(typeof(Branch) || ':' || Branch, ',') FROM SysBranch"),
            "text:001,text:002,text:003,text:004,text:005");
}

TEST_F(StatementCache, ReadsNamesAndTypesAsWritten) {
  conn_->ExecuteBatch("INSERT INTO SysAP (CO, AP, FromDate) VALUES ('01','202403','2024/03/01')");
  // The select list keeps 'X', so the column is named "'X'" as written. [AP] + '1' turns 202403
  // into 202404. The lifted '01 ' still matches the stored '01'.
  auto rs = conn_->Query("SELECT 'X', [AP] + '1' AS Next, CO FROM SysAP WHERE [AP] = '202403' AND [CO] = '01 '");
  ASSERT_EQ(rs.Columns().size(), 3u);
  EXPECT_EQ(rs.Columns()[0], "'X'");
  EXPECT_EQ(Rows(rs), "X|202404|01");
  // LIKE patterns stay in the text, so the two queries are distinct forms and each counts against
  // its own pattern.
  EXPECT_EQ(Rows(conn_->Query("SELECT COUNT(*) FROM SysAP WHERE FromDate LIKE '2024/03%'")), "1");
  EXPECT_EQ(Rows(conn_->Query("SELECT COUNT(*) FROM SysAP WHERE FromDate LIKE '2024/04%'")), "0");
  // AP was inserted as the text '202403' and is stored as an integer.
  EXPECT_EQ(Rows(conn_->Query("SELECT typeof(AP) FROM SysAP WHERE CO = '01'")), "integer");
}

// The error names the statement as the caller wrote it, not its lifted form with ? in place of
// values.
TEST_F(StatementCache, FailuresReadAsTheStatementWasWritten) {
  const struct {
    const char* sql;
    const char* error;
  } cases[] = {
      {"SELECT Nope FROM SysBranch WHERE CO = '01'", "no such column: Nope [statement: SELECT Nope FROM SysBranch WHERE CO = '01']"},
      {"UPDATE SysBranch SET BRName = 'a' 'b' WHERE CO = '01'",
       "near \"'b'\": syntax error [statement: UPDATE SysBranch SET BRName = 'a' 'b' WHERE CO = '01']"},
      {"INSERT INTO SysAP (CO, AP) VALUES ('01','x')",
       "cannot store TEXT value in INTEGER column SysAP.AP [statement: INSERT INTO SysAP (CO, AP) VALUES ('01','x')]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sql);
    EXPECT_EQ(ErrorOf(c.sql), c.error);
    // The second run may go through a form kept by the first, yet must report the same message.
    EXPECT_EQ(ErrorOf(c.sql), c.error);  // and again, once a form may have been kept
  }
  // a failed step leaves the kept form fit for the next values
  conn_->ExecuteBatch("INSERT INTO SysAP (CO, AP) VALUES ('01','7')");
  EXPECT_EQ(Rows(conn_->Query("SELECT AP FROM SysAP WHERE CO = '01'")), "7");
}

TEST_F(StatementCache, NeverHoldsMoreThanItsBound) {
  driver_->SetStatementCacheLimit(3);
  for (int i = 0; i < 10; ++i) {
    // i spaces before "=" give each of the ten texts a distinct form, and even i adds ",Branch".
    // With a limit of 3, the count must stay within the bound after every query.
    conn_->Query("SELECT CO" + std::string(i % 2 ? "" : " ,Branch") + " FROM SysBranch WHERE CO = '" +
                 std::to_string(i) + "' AND Branch" + std::string(static_cast<size_t>(i), ' ') + "= '1'");
    EXPECT_LE(driver_->CachedStatements(), 3u);
  }
  EXPECT_EQ(driver_->CachedStatements(), 3u);
  const auto before = qdb::SqliteDriver::Counters();
  // Nine blanks and no ",Branch" match the form of i = 9, the last one compiled. Only CO's value
  // differs, so this one query is a reuse.
  conn_->Query("SELECT CO FROM SysBranch WHERE CO = 'z' AND Branch" + std::string(9, ' ') + "= '2'");  // the latest
  EXPECT_EQ(qdb::SqliteDriver::Counters().reuses - before.reuses, 1);
  // Lowering the limit trims the kept forms at once, before any new query runs.
  driver_->SetStatementCacheLimit(1);
  EXPECT_EQ(driver_->CachedStatements(), 1u);
  // With a limit of 0, even a fresh query leaves nothing kept.
  driver_->SetStatementCacheLimit(0);
  conn_->Query("SELECT CO FROM SysBranch WHERE CO = 'y'");
  EXPECT_EQ(driver_->CachedStatements(), 0u);
}

TEST_F(StatementCache, ResultsOfOneTextStayApart) {
  conn_->ExecuteBatch(
      "INSERT INTO SysBranch (CO, Branch, BRName) VALUES ('01','001','Main') ;"
      "INSERT INTO SysBranch (CO, Branch, BRName) VALUES ('01','002','North') ;");
  // a and b come from one lifted text but must hold their own rows. Column lookup ignores case, as
  // "brname" shows.
  auto a = conn_->Query("SELECT * FROM SysBranch WHERE Branch = '001'");
  auto b = conn_->Query("SELECT * FROM SysBranch WHERE Branch = '002'");
  EXPECT_EQ(a["BRName"].AsString(), "Main");
  EXPECT_EQ(b["brname"].AsString(), "North");
  // an upsert whose test and whose insert read alike
  conn_->ExecuteBatch(
      "IF EXISTS (SELECT * FROM SysBranch WHERE Branch = '003') UPDATE SysBranch SET BRName = 'x' WHERE Branch = '003' "
      "ELSE INSERT INTO SysBranch (CO, Branch, BRName) SELECT CO, '003', 'South' FROM SysBranch WHERE Branch = '001'");
  // No row for '003' exists, so the ELSE branch's INSERT … SELECT copies CO from branch 001 with
  // the name South.
  EXPECT_EQ(Rows(conn_->Query("SELECT Branch, BRName FROM SysBranch WHERE Branch = '003'")), "003|South");
  // a table that gains a column is read with it, also through a kept form
  conn_->ExecuteDirect("ALTER TABLE SysBranch ADD COLUMN Extra TEXT NOT NULL DEFAULT 'e'");
  auto c = conn_->Query("SELECT * FROM SysBranch WHERE Branch = '001'");
  EXPECT_EQ(c["Extra"].AsString(), "e");
  // c sees the added column even if it went through a kept form, while a, read before the ALTER,
  // has one column fewer.
  EXPECT_EQ(a.Columns().size() + 1, c.Columns().size());
  // reconnecting drops the kept forms with the connection
  conn_->Disconnect();
  conn_->Connect();
  // The driver is fetched again after Connect, and the kept forms start empty. The data itself is
  // untouched: 002 still reads North.
  driver_ = dynamic_cast<qdb::SqliteDriver*>(conn_->RawDriver());
  EXPECT_EQ(driver_->CachedStatements(), 0u);
  EXPECT_EQ(conn_->Query("SELECT * FROM SysBranch WHERE Branch = '002'")["BRName"].AsString(), "North");
}

}  // namespace
