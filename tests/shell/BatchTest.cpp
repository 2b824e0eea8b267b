// SQL batches and their executors on real SQLite files.
#include <gtest/gtest.h>

#include <filesystem>

#include "db/DbError.h"
#include "platform/Clock.h"
#include "shell/DataUMod.h"
#include "shell/SysGen.h"
#include "support/TestDb.h"

using namespace qshell;
using qtest::HqContext;
using qtest::Scalar;

namespace {
// Company 01, branch A; its 'first' is looked for in saved batch text.
const char* kInsertA = "INSERT INTO SysBranch (CO, Branch, BRName) VALUES ('01','A','first')";
}

// The second insert fails, and SysBranch is still empty afterwards, so the first insert did not
// stay either; the batch is emptied, both statements are saved to HOSQLError.TXT and one box opens
// whose text begins with "SQL Error\r".
TEST(Batch, FailingSecondStatementLeavesNeitherRowAndSavesTheBatch) {
  HqContext t;
  sg_AddSQL(t.ctx, kInsertA, "NEW");
  sg_AddSQL(t.ctx, "INSERT INTO NoSuchTable (X) VALUES ('1')");
  EXPECT_FALSE(sg_ExecSQL(t.ctx));
  EXPECT_EQ(Scalar(t.hqPath, "SELECT COUNT(*) FROM SysBranch"), "0");
  EXPECT_TRUE(t.ctx.SQLBatch.Empty());
  const std::string saved = qtest::ReadFile(t.dir.File("HOSQLError.TXT"));
  EXPECT_NE(saved.find("NoSuchTable"), std::string::npos);
  EXPECT_NE(saved.find("'first'"), std::string::npos);
  ASSERT_EQ(t.ui.sqlErrors.size(), 1u);
  EXPECT_EQ(t.ui.sqlErrors[0].rfind("SQL Error\r", 0), 0u);
  EXPECT_NE(t.ui.sqlErrors[0].find("NoSuchTable"), std::string::npos);
}

// Each stored line is the statement with " ;" appended, and the doubled quote in 'O''Brien'
// reaches the table as a single one.
TEST(Batch, TwoStatementsCommitTogetherAndModeIsExact) {
  HqContext t;
  sg_AddSQL(t.ctx, "INSERT INTO NoSuchTable (X) VALUES ('1')", "NEW");
  sg_AddSQL(t.ctx, kInsertA, "NEW");  // clears the bad one
  // The mode is compared exactly, so lower-case "new" appends rather than clearing, leaving two
  // statements.
  sg_AddSQL(t.ctx, "INSERT INTO SysBranch (CO, Branch, BRName) VALUES ('01','B','O''Brien')", "new");
  EXPECT_EQ(t.ctx.SQLBatch.Count(), 2u);
  EXPECT_EQ(t.ctx.SQLBatch.Lines()[0], std::string(kInsertA) + " ;");
  EXPECT_TRUE(sg_ExecSQL(t.ctx));
  EXPECT_EQ(Scalar(t.hqPath, "SELECT COUNT(*) FROM SysBranch"), "2");
  EXPECT_EQ(Scalar(t.hqPath, "SELECT BRName FROM SysBranch WHERE Branch = 'B'"), "O'Brien");
  EXPECT_FALSE(std::filesystem::exists(t.dir.File("HOSQLError.TXT")));
}

TEST(Batch, BlankBatchSucceedsWithoutATransaction) {
  HqContext t;
  // A write lock held elsewhere would make any transaction wait and fail.
  auto other = qtest::OpenDb(t.hqPath);
  other->BeginTransaction();
  // Lines holding only spaces or a line break count as blank; SQLBatch2 is the batch that
  // sg_ExecSQL2 runs.
  t.ctx.SQLBatch.Add("  ");
  t.ctx.SQLBatch.Add("\r\n");
  t.ctx.SQLBatch2.Add(" ");
  EXPECT_TRUE(sg_ExecSQL(t.ctx));
  EXPECT_TRUE(sg_ExecSQL2(t.ctx));
  other->Rollback();
}

TEST(Batch, BranchFailureLeavesSqlErrorFile) {
  HqContext t;
  const std::string branch = qtest::MakeDb(t.dir, "branch.db");
  // The branch connection opens a second SQLite file, so the failing statement runs there and its
  // text goes to SQLError.TXT rather than HOSQLError.TXT.
  BranchConnect(t.ctx, sg_ConnectString("", branch, "", "", "SQLITE", false));
  sg_AddSQL(t.ctx, "UPDATE SvrTrig SET Status = '9'", "NEW");
  sg_AddSQL(t.ctx, "UPDATE Missing SET X = 1");
  EXPECT_FALSE(sg_ExecBranchSQL(t.ctx));
  EXPECT_NE(qtest::ReadFile(t.dir.File("SQLError.TXT")).find("UPDATE Missing"), std::string::npos);
  EXPECT_TRUE(t.ui.sqlErrors.empty());  // only the HQ executor shows a box
}

TEST(Batch, ResultSetsStayReadableWhileABatchCommits) {
  HqContext t;
  qtest::Exec(t.hqPath,
              "INSERT INTO SysBranch (CO, Branch, BRName) VALUES ('01','A','a');"
              "INSERT INTO SysBranch (CO, Branch, BRName) VALUES ('01','B','b');");
  auto rs1 = t.ctx.vData.Quenlor.Query("SELECT * FROM SysBranch ORDER BY Branch");
  auto rs2 = t.ctx.vData.Quenlor.Query("SELECT Branch FROM SysBranch WHERE Branch = 'B'");
  // Both result sets are opened before the batch deletes every row; afterwards rs1 still counts
  // two rows and rs2 still reads B, and field names match without regard to case.
  sg_AddSQL(t.ctx, "DELETE FROM SysBranch", "NEW");
  ASSERT_TRUE(sg_ExecSQL(t.ctx));
  EXPECT_EQ(rs1.RecordCount(), 2u);
  rs1.Next();
  EXPECT_EQ(rs1["branch"].AsString(), "B");
  EXPECT_EQ(rs2["Branch"].AsString(), "B");
}

TEST(Batch, JoinDuplicateColumnReadsTheFirstTable) {
  HqContext t;
  qtest::Exec(t.hqPath,
              "INSERT INTO SysBranch (CO, Branch, BRName) VALUES ('01','002','North');"
              "INSERT INTO SysBrShare (CO, Branch, SHSTK) VALUES ('01','003','S');");
  // Both tables have a Branch column; read by name, the value comes from SysBranch, the first
  // table in the join.
  auto rs = t.ctx.vData.Quenlor.Query("SELECT * FROM SysBranch B JOIN SysBrShare S ON S.CO = B.CO");
  EXPECT_EQ(rs["Branch"].AsString(), "002");
  EXPECT_EQ(rs["RecID"].AsInteger(), 1);
  EXPECT_THROW(rs.FieldByName("NoSuchField"), qdb::FieldNotFound);
  try {
    rs.FieldByName("NoSuchField");
  } catch (const qdb::DbError& e) {
    EXPECT_NE(std::string(e.what()).find("NoSuchField"), std::string::npos);
  }
}

TEST(Batch, StampsAreBuiltFromTheHqDateAndLocalTime) {
  HqContext t;
  // With the clock fixed, sg_StampValues gives the tail of a VALUES list, closing parenthesis
  // included, and sg_StampSet the matching SET assignments.
  qplat::Clock::Instance().SetFixed("2024/03/07", "09:05:03");
  EXPECT_EQ(sg_StampValues(t.ctx), "'2024/03/07','09:05:03','HQSVR','1A2B3C4D')");
  EXPECT_EQ(sg_StampSet(t.ctx),
            "DTODATE  = '2024/03/07',DTOTIME  = '09:05:03',DTOUSER  = 'HQSVR',DTOMACID = '1A2B3C4D'");
}
