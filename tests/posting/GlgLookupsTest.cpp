// The ledger look-ups processors use when they write ledger lines themselves,
// on an SQLite HQ database.
#include <gtest/gtest.h>

#include <string>

#include "posting/SysGLG.h"
#include "shell/SysGen.h"
#include "support/TestDb.h"

using namespace SysGLG;

namespace {

// Context for company 01 over an HQ database seeded with one ledger account in each of companies
// 01 and 02, and a GLGTRC trace counter of 41 for 01 and 7 for 02.
struct Lookups : qtest::HqContext {
  Lookups() {
    ctx.CO = "01";
    qtest::Exec(hqPath,
                "INSERT INTO GLGAccMaster (CO, GLAccNo, Description, GroupDescription, GLCategory, AllowJnls, AllowVAT,"
                "  VATCode, ControlAcc) VALUES "
                " ('01',8400,'Bank','Current assets','A','Y','N','Z','N'),"
                " ('02',9100,'Other company','Other','L','N','Y','S','Y');"
                "INSERT INTO SysNumbers (CO, Branch, ModCode, TxTp, Number) VALUES "
                " ('01','','GLG','GLGTRC',41), ('02','','GLG','GLGTRC',7);");
  }
  // Fills every lookup register with a non-empty value, so a test can see which registers a lookup
  // overwrites or clears.
  void Dirty() {
    for (auto& s : ctx.LookupRegs.Str) s = "old";
    for (auto& i : ctx.LookupRegs.Int) i = 77;
  }
};

}  // namespace

TEST(GlgLookups, AccountName) {
  Lookups t;
  auto& r = t.ctx.LookupRegs;
  t.Dirty();
  // A hit puts the account number in Int[0] and the seven looked-up columns in Str[0] to Str[6],
  // in the order of the INSERT above; Str[7] is left blank.
  ASSERT_TRUE(glg_GetAccName(t.ctx, 8400));
  EXPECT_EQ(r.Int[0], 8400);
  const std::string expected[] = {"Bank", "Current assets", "A", "Y", "N", "Z", "N"};
  for (size_t i = 0; i < 7; ++i) EXPECT_EQ(r.Str[i], expected[i]) << i;
  EXPECT_EQ(r.Str[7], "");

  // Another company's account is not ours.
  t.Dirty();
  // Account 9100 exists only under company 02, so with CO 01 the lookup fails, blanks every
  // register and reports nothing.
  EXPECT_FALSE(glg_GetAccName(t.ctx, 9100));
  for (const auto& s : r.Str) EXPECT_EQ(s, "");
  for (const auto& i : r.Int) EXPECT_EQ(i, 0);
  EXPECT_TRUE(t.ui.errors.empty());

  // With the table gone the lookup fails on SQL and reports exactly one error, number 900001,
  // naming the table, program and routine.
  qtest::Exec(t.hqPath, "DROP TABLE GLGAccMaster");
  EXPECT_FALSE(glg_GetAccName(t.ctx, 8400));
  ASSERT_EQ(t.ui.errors.size(), 1u);
  EXPECT_EQ(t.ui.errors[0].errorNo, "900001");
  EXPECT_EQ(t.ui.errors[0].message.rfind("SQL Error on Table: GLGAccMaster :-\r", 0), 0u);
  EXPECT_EQ(t.ui.errors[0].prgName, "SysGLG");
  EXPECT_EQ(t.ui.errors[0].routine, "glg_GetAccName");
}

// Only a par_CO[91] of exactly "N" keeps the company default par_GLG[6]. Any other value lets the
// branch's own row (company, branch, blank module and user, type B, number 171) replace it, and
// without that row the default stands.
TEST(GlgLookups, BranchCashOnHandAccount) {
  const struct {
    const char* name;
    const char* par91;
    bool branchRow;
    const char* account;
  } cases[] = {
      {"branches may not have their own", "N", true, "8500"},
      {"blank: the branch row counts", "", true, "8510"},
      {"lower-case n is not N", "n", true, "8510"},
      {"no branch row", "", false, "8500"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Lookups t;
    t.ctx.ParamTables.par_GLG[6] = "8500";
    t.ctx.ParamTables.par_CO[91] = c.par91;
    // Rows of the right number that are not the branch's own value never count.
    qtest::Exec(t.hqPath,
                "INSERT INTO SysParameter (CO, Branch, ModCode, UserCode, ParamType, ParamNo, ParamValue) VALUES "
                " ('01','003','','','B',171,'8530'), ('02','002','','','B',171,'8520'),"
                " ('01','002','GLG','','B',171,'8540'), ('01','002','','','',171,'8550');");
    if (c.branchRow)
      qtest::Exec(t.hqPath,
                  "INSERT INTO SysParameter (CO, Branch, ModCode, UserCode, ParamType, ParamNo, ParamValue) VALUES "
                  " ('01','002','','','B',171,'8510')");
    // Seeded with a value, so each case shows the output is overwritten.
    std::string account = "stale";
    glg_Get_Branch_COH_Account(t.ctx, "002", account);
    EXPECT_EQ(account, c.account);
  }
}

TEST(GlgLookups, BranchCashOnHandAccountOnAnSqlError) {
  Lookups t;
  t.ctx.ParamTables.par_GLG[6] = "8500";
  // SQLite table names ignore case, so this drops SysParameter; the lookup still returns the
  // default and reports error 999999.
  qtest::Exec(t.hqPath, "DROP TABLE SYSParameter");
  std::string account;
  glg_Get_Branch_COH_Account(t.ctx, "002", account);
  EXPECT_EQ(account, "8500");
  ASSERT_EQ(t.ui.errors.size(), 1u);
  EXPECT_EQ(t.ui.errors[0].errorNo, "999999");
  EXPECT_EQ(t.ui.errors[0].message.rfind("SQL Error on Table: SysParameter :-\r", 0), 0u);
  EXPECT_EQ(t.ui.errors[0].routine, "glg_Get_Branch_COH_Account");
}

TEST(GlgLookups, NextTraceNumber) {
  Lookups t;
  // The production behaviour; with the test guard on the call would raise.
  t.ctx.FailOnPendingSQL = false;
  qshell::sg_AddSQL(t.ctx, "INSERT INTO SysTxTp (TxTp) VALUES ('QUEUED')");
  // The stored counter 41 plus one; only company 01's row is advanced.
  EXPECT_EQ(glg_GetNextTraceNo(t.ctx), 42);
  EXPECT_EQ(qtest::Scalar(t.hqPath, "SELECT Number FROM SysNumbers WHERE CO = '01'"), "42");
  EXPECT_EQ(qtest::Scalar(t.hqPath, "SELECT Number FROM SysNumbers WHERE CO = '02'"), "7");
  // What was queued before the call is gone, not run.
  EXPECT_TRUE(t.ctx.SQLBatch.Empty());
  // Running the batch afterwards succeeds and inserts nothing, which shows the queued INSERT was
  // discarded rather than executed.
  EXPECT_TRUE(qshell::sg_ExecSQL(t.ctx));
  EXPECT_EQ(qtest::Scalar(t.hqPath, "SELECT COUNT(*) FROM SysTxTp"), "0");
  EXPECT_EQ(glg_GetNextTraceNo(t.ctx), 43);

  // A company without a trace series gets none, silently.
  t.ctx.CO = "03";
  EXPECT_EQ(glg_GetNextTraceNo(t.ctx), 0);
  // Even with the counter table gone the next number is 0, and neither error list gets an entry.
  qtest::Exec(t.hqPath, "DROP TABLE SysNumbers");
  t.ctx.CO = "01";
  EXPECT_EQ(glg_GetNextTraceNo(t.ctx), 0);
  EXPECT_TRUE(t.ui.errors.empty());
  EXPECT_TRUE(t.ui.sqlErrors.empty());
}
