// The T-SQL the server writes, run on a real SQLite file through the embedded
// driver: each construct of the compatibility step with its effect on the data.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/DbError.h"
#include "platform/Clock.h"
#include "support/TestDb.h"

namespace {

// One action of a case. Its kind picks the connection that runs sql and decides how expected is
// read: an exact match of the Rows text for Query and Check, a substring of the error for Fails,
// and unused for Exec.
struct Step {
  enum Kind {
    Exec,   // a batch on the working connection, in one transaction
    Query,  // a query on the working connection; its rows must read `expected`
    Check,  // a query on a second connection (sees committed data only)
    Fails   // a batch that must fail with `expected` in its error text
  };
  Kind kind;
  std::string sql;
  // Defaults to empty so that Exec steps can be written with two fields.
  std::string expected = "";
};

// Rows as "a|b;c|d", every value read as text.
std::string Rows(qdb::ResultSet rs) {
  // Rows are read from First to Eof. Values in a row are joined with '|' and rows with ';', so the
  // TOP(5) case reads "7;6;5;4;3" and an empty result gives "".
  std::string out;
  for (rs.First(); !rs.Eof(); rs.Next()) {
    if (!out.empty()) out += ";";
    // The separator goes before every field but the first, so a row (01, 3) becomes "01|3".
    for (int i = 0; i < rs.FieldCount(); ++i) out += (i ? "|" : "") + rs.FieldAt(i).AsString();
  }
  return out;
}

// One upsert of a SysBranch row as the record classes write it, in a given
// spacing; the UPDATE and the INSERT leave different marks in ShortName.
std::string Upsert(const std::string& shape, const std::string& branch, const std::string& name) {
  // Fills a shape's placeholders. put replaces every occurrence of a key, so both $K spots (the
  // EXISTS test and the UPDATE's WHERE) receive the same key.
  std::string s = shape;
  auto put = [&](const std::string& key, const std::string& value) {
    for (size_t p; (p = s.find(key)) != std::string::npos;) s.replace(p, key.size(), value);
  };
  // The three blanks before AND are kept as the record classes write them. ShortName is 'upd' on
  // the UPDATE path and 'ins' on the INSERT path, so a Check reveals which branch ran.
  put("$K", "[CO] = '01'   AND [Branch] = '" + branch + "'");
  put("$SET", "[BRName] = '" + name + "',[ShortName] = 'upd'");
  put("$INS", "INSERT INTO SysBranch ( [CO], [Branch], [BRName], [ShortName] ) VALUES ( '01','" + branch + "','" +
                  name + "','ins')");
  return s;
}

// Four spacings of one upsert that the compatibility step must all recognise. kTightShape has no
// blanks around the parentheses. kWideShape has extra blanks and an unbracketed RECID. kLinesShape
// breaks every part onto CRLF lines and uses a mixed-case WiTh(NoLock) hint.
const char* const kSpacedShape =
    "IF EXISTS ( SELECT [RecID] FROM SysBranch WITH (UPDLOCK, HOLDLOCK)  WHERE $K ) UPDATE SysBranch SET $SET "
    "WHERE $K ELSE $INS";
const char* const kTightShape = "IF EXISTS(SELECT [RecID] FROM SysBranch WHERE $K)UPDATE SysBranch SET $SET WHERE $K ELSE $INS";
const char* const kWideShape =
    "IF EXISTS (   SELECT RECID FROM SysBranch WHERE $K) UPDATE SysBranch SET $SET WHERE $K ELSE $INS";
const char* const kLinesShape =
    "IF EXISTS\r\n(\r\nSELECT [RecID] FROM SysBranch WiTh(NoLock)\r\nWHERE $K\r\n)\r\nUPDATE SysBranch SET $SET\r\n"
    "WHERE $K\r\nELSE\r\n$INS";

// The same upsert twice in one batch: the first inserts, the second updates.
std::string UpsertTwice(const char* shape) {
  // The branch "a(b;" and the name "X ELSE Y (1;2)" carry a parenthesis, a semicolon and ELSE
  // inside quotes. The batch split and the IF/ELSE parse must look past quoted text. The expected
  // row is "1|a(b;|X ELSE Y (1;2)|upd": one row, left by the second run's UPDATE.
  const std::string u = Upsert(shape, "a(b;", "X ELSE Y (1;2)");
  // Each copy ends with " ;\r\n", so the batch ends in a separator followed by nothing.
  return u + " ;\r\n" + u + " ;\r\n";
}

// COUNT(*) comes first so a duplicate insert shows up as 2. With the single expected row, the bare
// columns read that row's values.
const char* const kBranchRow = "SELECT COUNT(*), [Branch], [BRName], [ShortName] FROM SysBranch";

}  // namespace

TEST(SqliteCompat, EachConstructRunsWithItsEffect) {
  // Fixes the clock so GETDATE() with style 111 gives "2024/03/07" in the CONVERT case. The clock
  // is released after every case has run.
  qplat::Clock::Instance().SetFixed("2024/03/07", "13:45:10");
  const struct {
    const char* name;
    std::vector<Step> steps;
  } cases[] = {
      {"upsert, blanks inside the parentheses",
       {{Step::Exec, UpsertTwice(kSpacedShape)}, {Step::Check, kBranchRow, "1|a(b;|X ELSE Y (1;2)|upd"}}},
      {"upsert, no blanks around the parentheses",
       {{Step::Exec, UpsertTwice(kTightShape)}, {Step::Check, kBranchRow, "1|a(b;|X ELSE Y (1;2)|upd"}}},
      {"upsert, several blanks after the opening parenthesis",
       {{Step::Exec, UpsertTwice(kWideShape)}, {Step::Check, kBranchRow, "1|a(b;|X ELSE Y (1;2)|upd"}}},
      {"upsert, each part on its own line",
       {{Step::Exec, UpsertTwice(kLinesShape)}, {Step::Check, kBranchRow, "1|a(b;|X ELSE Y (1;2)|upd"}}},
      {"upsert keyed on 'A1 ' updates the row stored as 'a1'",
       {{Step::Exec, "INSERT INTO SysBranch (CO, Branch, BRName, ShortName) VALUES ('01','a1','old','old')"},
        {Step::Exec, Upsert(kSpacedShape, "A1 ", "new")},
        {Step::Check, kBranchRow, "1|a1|new|upd"}}},
      {"IF EXISTS without ELSE does nothing when no row matches",
       {{Step::Exec, "IF EXISTS (SELECT 1 FROM SysBranch WHERE [CO] = '01') DELETE FROM SysAP"},
        {Step::Exec, "INSERT INTO SysAP (CO, AP) VALUES ('01', 1)"},
        {Step::Exec, "IF EXISTS (SELECT 1 FROM SysBranch WHERE [CO] = '01') DELETE FROM SysAP"},
        {Step::Check, "SELECT COUNT(*) FROM SysAP", "1"}}},
      {"TOP(5) with ORDER BY",
       {{Step::Exec,
         "INSERT INTO SysAP (CO, AP) VALUES ('01', 3),('01', 7),('01', 1),('02', 9),('01', 6),('01', 2),('01', 5),"
         "('01', 4)"},
        {Step::Query, "SELECT TOP(5) [AP] FROM SysAP WITH (NOLOCK) WHERE [CO] = '01' ORDER BY [AP] DESC",
         "7;6;5;4;3"},
        {Step::Query, "SELECT DISTINCT TOP 2 [CO] FROM SysAP ORDER BY [CO]", "01;02"}}},
      {"WiTH (NOLOCK) and a value holding \"WITH (NOLOCK)\"",
       {{Step::Exec, "INSERT INTO SysBranch (CO, Branch, BRName) VALUES ('01','001','WITH (NOLOCK)'),('01','002','x')"},
        {Step::Query, "SELECT [Branch], [BRName] FROM SysBranch WiTH (NOLOCK) WHERE [BRName] = 'WITH (NOLOCK)'",
         "001|WITH (NOLOCK)"}}},
      {"empty statements \"; ;\" and \";\" CRLF \" ;\" are skipped",
       {{Step::Exec,
         "INSERT INTO SysAP (CO, AP) VALUES ('01', 1) ; ;INSERT INTO SysAP (CO, AP) VALUES ('01', 2) ;\r\n ;"},
        {Step::Check, "SELECT COUNT(*) FROM SysAP", "2"}}},
      {"CONVERT(VARCHAR(10),GETDATE(),111) under the test clock",
       {{Step::Query, "SELECT CONVERT(VARCHAR(10),GETDATE(),111) AS [Date] ", "2024/03/07"},
        {Step::Exec, "INSERT INTO SysAP (CO, FromDate) VALUES ('01', convert( varchar(10) , getdate() , 111 ))"},
        {Step::Check, "SELECT FromDate FROM SysAP", "2024/03/07"}}},
      {"numbering issues 1, 2, 3 for one series, each committed at once",
       {{Step::Query, "EXEC QUENLOR_GENERATE_NUMBER '01','001','STK','GRV'", "1"},
        {Step::Check, "SELECT Number FROM SysNumbers", "1"},
        {Step::Query, "EXEC QUENLOR_GENERATE_NUMBER '01','001','STK','GRV'", "2"},
        {Step::Query, "exec quenlor_generate_number '01' , '001' , 'STK' , 'GRV'", "3"},
        {Step::Query, "EXEC QUENLOR_GENERATE_NUMBER '01','002','STK','GRV'", "1"},
        {Step::Check, "SELECT CO, Branch, Number FROM SysNumbers ORDER BY Branch", "01|001|3;01|002|1"}}},
      {"the GLG/GLGTRC series is shared whatever branch is passed",
       {{Step::Query, "EXEC QUENLOR_GENERATE_NUMBER '01','001','GLG','GLGTRC'", "1"},
        {Step::Query, "EXEC QUENLOR_GENERATE_NUMBER '01','002','GLG','GLGTRC'", "2"},
        {Step::Query, "EXEC QUENLOR_GENERATE_NUMBER '01','','GLG','GLGTRC'", "3"},
        {Step::Query, "EXEC QUENLOR_GENERATE_NUMBER '02','001','GLG','GLGTRC'", "1"},
        {Step::Check, "SELECT CO, Number FROM SysNumbers ORDER BY CO", "01|3;02|1"}}},
      {"ROUND of a sum of REAL amounts that lands on a tie",
       // The REAL sum is 299.4749999999999; the amounts add up to 299.475.
       {{Step::Exec,
         "INSERT INTO SysTax (TaxCode, TaxRate) VALUES ('A','18.894'),('B','86.508'),('C','57.624'),('D','66.692'),"
         "('E','37.655'),('F','32.102')"},
        {Step::Query, "SELECT ROUND(SUM([TaxRate]),2) AS R FROM SysTax", "299.48"},
        {Step::Query, "SELECT ROUND(-2.5, 0), ROUND(0.125, 2)", "-3|0.13"}}},
      {"TRUNCATE TABLE empties the table",
       {{Step::Exec, "INSERT INTO SysAP (CO, AP) VALUES ('01', 1),('01', 2)"},
        {Step::Exec, "TRUNCATE TABLE SysAP"},
        {Step::Check, "SELECT COUNT(*) FROM SysAP", "0"}}},
      {"an unknown construct fails with its statement text and undoes the batch",
       {{Step::Fails,
         "INSERT INTO SysAP (CO, AP) VALUES ('01', 1) ;\r\nSELECT [AP] FROM SysAP (NOLOCK) WHERE [CO] = '01' ;",
         "SELECT [AP] FROM SysAP (NOLOCK) WHERE [CO] = '01'"},
        {Step::Fails, "IF NOT EXISTS (SELECT 1 FROM SysAP) INSERT INTO SysAP (CO) VALUES ('01')",
         "IF NOT EXISTS (SELECT 1 FROM SysAP) INSERT INTO SysAP (CO) VALUES ('01')"},
        {Step::Fails, "SELECT TOP 10 PERCENT [AP] FROM SysAP", "SELECT TOP 10 PERCENT [AP] FROM SysAP"},
        {Step::Fails, "UPDATE SysAP SET FromDate = CONVERT(VARCHAR(8),GETDATE(),112)",
         "UPDATE SysAP SET FromDate = CONVERT(VARCHAR(8),GETDATE(),112)"},
        {Step::Fails, "EXEC QUENLOR_GENERATE_NUMBER '01','001','STK'", "EXEC QUENLOR_GENERATE_NUMBER '01','001','STK'"},
        {Step::Check, "SELECT COUNT(*) FROM SysAP", "0"},
        {Step::Check, "SELECT COUNT(*) FROM SysNumbers", "0"}}},
  };

  // Each case gets a new database file and new connections, so no rows or numbers carry over
  // between cases.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    qtest::TempDir dir;
    const std::string path = qtest::MakeDb(dir, "hq.db");
    auto conn = qtest::OpenDb(path);
    // Check steps read through this second connection. A row appears there only once the working
    // connection has committed it. This is how the cases show that Exec commits its batch and that
    // each generated number is committed at once.
    auto other = qtest::OpenDb(path);
    for (const auto& s : c.steps) {
      SCOPED_TRACE(s.sql);
      // An unexpected exception is recorded as a failure of this step, and the remaining steps of
      // the case still run.
      try {
        switch (s.kind) {
          case Step::Exec:
            conn->ExecuteBatch(s.sql);
            break;
          case Step::Query:
            EXPECT_EQ(Rows(conn->Query(s.sql)), s.expected);
            break;
          case Step::Check:
            EXPECT_EQ(Rows(other->Query(s.sql)), s.expected);
            break;
          case Step::Fails:
            // The batch must not run. A DbError must contain the expected statement text. Any
            // other exception falls through to the outer catch and fails the step.
            try {
              conn->ExecuteBatch(s.sql);
              ADD_FAILURE() << "the batch ran";
            } catch (const qdb::DbError& e) {
              EXPECT_NE(std::string(e.what()).find(s.expected), std::string::npos) << e.what();
            }
            break;
        }
      } catch (const std::exception& e) {
        ADD_FAILURE() << e.what();
      }
    }
  }
  qplat::Clock::Instance().Release();
}
