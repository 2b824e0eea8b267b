// Parameter tables loaded from SYSParameter for the served company and branch.
#include <gtest/gtest.h>

#include "db/DbError.h"
#include "shell/SysGen.h"
#include "server/SysLoadParams.h"
#include "support/TestDb.h"

using namespace qshell;
using namespace qserver;
using qtest::HqContext;

namespace {

// Served pair: company "01", branch "002".
struct Params : HqContext {
  // Seeds rows at every level around parameter number 20 and nearby slots. Rows for branch 003,
  // company 02 and user U1 are decoys: none of them may reach a table loaded for the pair 01/002.
  // Rows numbered 0 and 501 sit outside the slots a table holds.
  Params() {
    qtest::Exec(hqPath,
                "INSERT INTO SYSParameter (CO, Branch, ModCode, UserCode, ParamNo, ParamValue) VALUES "
                "('01','',   '',   '',  20, 'Y'),"         // company
                "('01','002','',   '',  20, 'B20'),"       // branch, same number
                "('01','003','',   '',  20, 'other br'),"  // another branch
                "('02','',   '',   '',  20, 'other co'),"  // another company
                "('01','',   '',   '',   1, '15'),"
                "('01','',   '',   '', 500, 'last'),"
                "('01','',   '',   '',   0, 'zero'),"
                "('01','',   '',   '', 501, 'beyond'),"
                "('01','',   '',   'U1',21, 'user co'),"
                "('01','002','',   'U1',22, 'user br'),"
                "('01','002','DEB','U1', 5, 'user deb'),"
                "('01','002','DEB','',   4, 'deb 002'),"
                "('01','003','DEB','',   6, 'deb 003'),"
                "('01','',   'DEB','',   7, 'deb co'),"
                "('01','',   'CRD','',   8, 'crd'),"
                "('01','002','CRD','',   9, 'crd branch'),"
                "('01','',   'GLG','',   6, '1234'),"
                "('01','',   'SYS','', 165, 'Y'),"
                "('01','',   'STK','',   3, 'stock')");
  }
};

// Any name not listed, "SYS" included, falls through to par_SYS. A misspelt table name in a case
// therefore reads par_SYS without any warning.
ParamTablesRec::Table& TableOf(SvrContext& ctx, const std::string& name) {
  auto& p = ctx.ParamTables;
  if (name == "CO") return p.par_CO;
  if (name == "Branch") return p.par_Branch;
  if (name == "CRD") return p.par_CRD;
  if (name == "DEB") return p.par_DEB;
  if (name == "GLG") return p.par_GLG;
  return p.par_SYS;
}

}  // namespace

TEST(Params, EachTableHoldsOnlyItsOwnLevel) {
  Params t;
  t.ctx.ParamTables.par_SYS[300] = "stale";  // a reload starts from empty tables
  // The load records the pair it loaded for in ParamLoadCO and ParamLoadBranch. The test reads
  // both right after the load.
  par_LoadParameters(t.ctx, "01", "002");
  EXPECT_EQ(t.ctx.ParamTables.ParamLoadCO, "01");
  EXPECT_EQ(t.ctx.ParamTables.ParamLoadBranch, "002");

  // Each case names a table, a slot and the value expected there. An expected "" means no row may
  // reach that slot at that level.
  const struct {
    const char* table;
    int slot;
    const char* value;
  } cases[] = {
      {"CO", 20, "Y"},       {"Branch", 20, "B20"},  // company and branch rows of one number kept apart
      {"CO", 1, "15"},       {"CO", 500, "last"},     {"CO", 0, ""},  // 0 is not a parameter number
      {"CO", 21, ""},        {"Branch", 22, ""},      {"DEB", 5, ""},  // user-level rows never loaded
      {"DEB", 4, "deb 002"}, {"DEB", 6, ""},          {"DEB", 7, ""},  // DEB of the served branch only
      {"CRD", 8, "crd"},     {"CRD", 9, ""},          // CRD, GLG and SYS are company-wide
      {"GLG", 6, "1234"},    {"SYS", 165, "Y"},       {"SYS", 300, ""},
      {"CO", 6, ""},         {"CO", 165, ""},         {"CO", 3, ""},  // module rows stay out of par_CO
      {"Branch", 4, ""},     {"Branch", 9, ""},  // and out of par_Branch
  };
  // The table and slot are streamed on failure so a failing case can be told apart from the others
  // in the list.
  for (const auto& c : cases)
    EXPECT_EQ(TableOf(t.ctx, c.table)[static_cast<size_t>(c.slot)], c.value) << c.table << " " << c.slot;
  // Slot 0 is checked in every one of the six tables, not only in par_CO. The row numbered 0 must
  // stay out of all of them.
  for (const char* name : {"CO", "Branch", "CRD", "DEB", "GLG", "SYS"})  // 0 and 501 land nowhere
    EXPECT_EQ(TableOf(t.ctx, name)[0], "") << name;
  // A clean load reports nothing through the recording interface.
  EXPECT_TRUE(t.ui.errors.empty());
}

TEST(Params, LoadedOnceAndSgGetParamReadsTheDatabase) {
  Params t;
  par_LoadParameters(t.ctx, "01", "002");
  // Changes only the company-level row of number 20 after the load. The cached par_CO slot and a
  // direct query now disagree, and the test uses that to tell the two sources apart.
  qtest::Exec(t.hqPath, "UPDATE SYSParameter SET ParamValue = 'N' WHERE CO = '01' AND Branch = '' AND ModCode = '' "
                        "AND UserCode = '' AND ParamNo = 20");
  EXPECT_EQ(t.ctx.ParamTables.par_CO[20], "Y");  // not seen until the next start
  // sg_GetParam takes the parameter number as text and queries SYSParameter for the exact key it
  // is given.
  EXPECT_EQ(sg_GetParam(t.ctx, "01", "", "", "", "20"), "N");

  // sg_GetParam does no level filtering. It returns rows the loader keeps out: another branch,
  // module STK (which no table holds), a user-level row and number 501. A number or company with
  // no row gives "".
  const struct {
    const char *co, *branch, *mod, *user, *no, *value;
  } cases[] = {
      {"01", "003", "", "", "20", "other br"},   {"01", "", "STK", "", "3", "stock"},
      {"01", "002", "", "U1", "22", "user br"},  {"01", "002", "DEB", "", "4", "deb 002"},
      {"01", "", "", "", "501", "beyond"},       {"01", "", "", "", "19", ""},
      {"03", "", "", "", "20", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(sg_GetParam(t.ctx, c.co, c.branch, c.mod, c.user, c.no), c.value) << c.co << "/" << c.branch << "/"
                                                                                 << c.mod << "/" << c.no;
  EXPECT_TRUE(t.ui.errors.empty());
}

// Each case drops SYSParameter so that the loader's query fails. The dialog must carry that
// loader's own error number and routine, and the DbError must still propagate. par_LoadParameters
// reports as par_LoadParam_CO, so the company load is the first query it runs.
TEST(Params, SqlErrorShowsTheLoadersDialogAndIsRaisedAgain) {
  const struct {
    const char* errorNo;
    const char* message;
    const char* routine;
    void (*load)(SvrContext&);
  } cases[] = {
      {"800001", "SQL Error on Table: SYSParameter\r", "par_LoadParam_CO",
       [](SvrContext& c) { par_LoadParameters(c, "01", "002"); }},
      {"800002", "SQL Error on Table: SYSPARAMETER\r", "par_LoadParam_Branch", &par_LoadParam_Branch},
      {"800003", "SQL Error on Table: SYSParameter\r", "par_LoadParam_Module",
       [](SvrContext& c) { par_LoadParam_Module(c, "GLG", ""); }},
  };
  for (const auto& c : cases) {
    Params t;
    // The table is dropped on a fresh fixture in each pass, so every case starts from the seeded
    // database.
    qtest::Exec(t.hqPath, "DROP TABLE SYSParameter");
    EXPECT_THROW(c.load(t.ctx), qdb::DbError) << c.routine;
    ASSERT_EQ(t.ui.errors.size(), 1u) << c.routine;
    const auto& e = t.ui.errors[0];
    EXPECT_EQ(e.errorNo, c.errorNo);
    // rfind with position 0 can only match at the start, so comparing its result with 0 tests for
    // a prefix.
    EXPECT_EQ(e.message.rfind(c.message, 0), 0u) << e.message;
    EXPECT_NE(e.message.find("no such table"), std::string::npos) << e.message;  // the database's own text
    EXPECT_EQ(e.prgName, "SysLoadParams");
    EXPECT_EQ(e.routine, c.routine);
  }
}

// Unlike the loaders, sg_GetParam does not rethrow. It returns "" and reports under SysGen with
// error number 999999.
TEST(Params, SgGetParamSqlErrorShowsDialog) {
  Params t;
  qtest::Exec(t.hqPath, "DROP TABLE SYSParameter");
  EXPECT_EQ(sg_GetParam(t.ctx, "01", "", "", "", "20"), "");
  ASSERT_EQ(t.ui.errors.size(), 1u);
  EXPECT_EQ(t.ui.errors[0].errorNo, "999999");
  EXPECT_EQ(t.ui.errors[0].message.rfind("SQL Error on Table: SYSParamerer :-\r", 0), 0u);
  EXPECT_EQ(t.ui.errors[0].prgName, "SysGen");
  EXPECT_EQ(t.ui.errors[0].routine, "sg_GetParam");
}
