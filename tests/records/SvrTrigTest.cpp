// The server trigger record: the rows HQ queues for branches.
#include <gtest/gtest.h>

#include "platform/Clock.h"
#include "records/vtSvrTrig.h"
#include "shell/SysGen.h"
#include "support/TestDb.h"

using vtSvrTrig::TSvrTrig;

namespace {
// Fixture that fixes the clock and seeds company 01 with branches '001', '002 ', '003' and '000'.
// The '000' row never appears in an all-branches statement. Branch '002 ' keeps its trailing blank
// so the exclusion test can show that codes are compared exactly.
struct Trig : qtest::HqContext {
  Trig() {
    // With a fixed clock, CreateDate and CreateTime come out verbatim as 2024/03/07 and 09:05:03
    // in the expected text.
    qplat::Clock::Instance().SetFixed("2024/03/07", "09:05:03");
    qtest::Exec(hqPath,
                "INSERT INTO SysBranch (CO, Branch, TradingBranch, BranchCategory) VALUES "
                "('01','001','Y','B'),('01','002 ','Y','B'),('01','003','Y','B'),('01','000','Y','H')");
  }
};
}  // namespace

TEST(SvrTrig, OneBranchGoldenInsert) {
  Trig t;
  // Built on the context's data handle, which all-branches mode reads SysBranch through;
  // one-branch mode reads nothing.
  TSvrTrig r(t.ctx.vData.Quenlor);
  r.Prepare();
  r.CO = "01";
  r.Branch = "002";
  r.TxTp = "STKMSA";
  // The apostrophe checks quoting: the value comes out as 'O''1'.
  r.DocNo = "O'1";
  ASSERT_EQ(r.GenerateSQL(), "0");
  // Every column is listed in a fixed order. Unset texts become '', and Status and RetryCnt
  // default to '0'. A blank CreateUser and CreateMacID are filled with 'raVADaDor' and
  // '00-00-00-00'.
  EXPECT_EQ(r.ReturnSQL(),
            "INSERT INTO SvrTrig ( [Status], [CO], [Branch], [TxTp], [StockCode], [LinkCode], [Description1], "
            "[PriceCode], [Account], [SubAccount], [DocNo], [TillNo], [Text1], [Text2], [Text3], [CreateDate], "
            "[CreateTime], [CreateUser], [CreateMacID], [ProcessDate], [ProcessTime], [ProcessUser], "
            "[ProcessMacID], [ReturnMSG], [RetryCnt], [APIRequest], [APIResponse] ) VALUES ( "
            "'0','01','002','STKMSA','','','','','','','O''1','','','','','2024/03/07','09:05:03','raVADaDor',"
            "'00-00-00-00','','','','','','0','','')");
}

TEST(SvrTrig, AllBranchesButOneAndValidation) {
  Trig t;
  TSvrTrig r(t.ctx.vData.Quenlor);
  r.Prepare();
  r.CO = "01";
  r.Branch = "001";
  r.TxTp = "POSCQA";
  r.CreateUser = "TILL1";
  // With AllBranches "Y", one row is written per branch read, whatever Branch holds.
  r.AllBranches = "Y";
  r.ExcludeBranch = "002";  // "002 " is a different branch code to this comparison
  ASSERT_EQ(r.GenerateSQL(), "0");
  const std::string sql = r.ReturnSQL();
  // '002 ' still gets a row because it differs from the excluded '002' by its trailing blank.
  EXPECT_NE(sql.find("'01','001','POSCQA'"), std::string::npos);
  EXPECT_NE(sql.find("'01','002 ','POSCQA'"), std::string::npos);
  EXPECT_NE(sql.find("'01','003','POSCQA'"), std::string::npos);
  EXPECT_EQ(sql.find("'000'"), std::string::npos);
  // A CreateUser set by the caller is kept rather than replaced by the default.
  EXPECT_NE(sql.find("'TILL1'"), std::string::npos);
  // The multi-row text ends in " ;".
  EXPECT_EQ(sql.substr(sql.size() - 2), " ;");

  // After Prepare, CO and TxTp are both blank and the later check, code 3, is reported. Once TxTp
  // is filled, the company check (code 1) shows.
  r.Prepare();
  r.Branch = "001";
  EXPECT_EQ(r.GenerateSQL(), "3 - [vtSvrTrig]-Transaction Type is Blank");
  r.TxTp = "X";
  EXPECT_EQ(r.GenerateSQL(), "1 - [vtSvrTrig]-Company Code is Blank");
}

// Excluding the only branch left still succeeds, but the statement is empty.
TEST(SvrTrig, NoTradingBranchLeftGivesAnEmptyStatementAndTheBatchLineOnlyItsTerminator) {
  Trig t;
  qtest::Exec(t.hqPath, "DELETE FROM SysBranch WHERE Branch <> '001'");
  TSvrTrig r(t.ctx.vData.Quenlor);
  r.Prepare();
  r.CO = "01";
  r.Branch = "001";
  r.TxTp = "POSCQA";
  r.AllBranches = "Y";
  r.ExcludeBranch = "001";
  ASSERT_EQ(r.GenerateSQL(), "0");
  EXPECT_EQ(r.ReturnSQL(), "");
  // Adding an empty statement to the batch still appends a line holding only the terminator.
  qshell::sg_AddSQL(t.ctx, r.ReturnSQL(), "NEW");
  EXPECT_EQ(t.ctx.SQLBatch.Lines().back(), " ;");
}

TEST(SvrTrig, AnUnreadableBranchListIsCode9AndLeavesNoStatement) {
  Trig t;
  qtest::Exec(t.hqPath, "DROP TABLE SysBranch");
  TSvrTrig r(t.ctx.vData.Quenlor);
  r.Prepare();
  r.CO = "01";
  r.Branch = "001";
  r.TxTp = "POSCQA";
  ASSERT_EQ(r.GenerateSQL(), "0");  // one-branch mode reads nothing
  // All-branches mode must read SysBranch. rfind(...,0) tests the prefix: code 9, the table name,
  // then a carriage return and further text.
  r.AllBranches = "Y";
  const std::string result = r.GenerateSQL();
  EXPECT_EQ(result.rfind("9 - SQL Error on Table: SYSBranch:-\r", 0), 0u) << result;
  // After the failure, ReturnSQL throws rather than hand back the earlier one-branch statement.
  EXPECT_THROW((void)r.ReturnSQL(), qrec::RecordError);
}

// "  " counts as blank and is replaced, while a given CreateMacID is kept. ExcludeBranch is
// cleared because AllBranches is not "Y".
TEST(SvrTrig, BlankStampsAreFilledEvenWhenTheChecksFail) {
  Trig t;
  TSvrTrig r(t.ctx.vData.Quenlor);
  r.Prepare();
  r.CreateUser = "  ";
  r.CreateMacID = "MAC1";
  r.AllBranches = "N";
  r.ExcludeBranch = "002";
  EXPECT_EQ(r.GenerateSQL(), "3 - [vtSvrTrig]-Transaction Type is Blank");
  EXPECT_EQ(r.CreateDate, "2024/03/07");
  EXPECT_EQ(r.CreateTime, "09:05:03");
  EXPECT_EQ(r.CreateUser, "raVADaDor");
  EXPECT_EQ(r.CreateMacID, "MAC1");
  EXPECT_EQ(r.ExcludeBranch, "");
}
