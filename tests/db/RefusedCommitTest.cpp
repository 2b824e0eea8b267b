// A COMMIT the embedded engine refuses (a full disk, a failing disk) has
// applied nothing: it is raised with the database's own message as a passing
// fault (DbCommitRefused, a DbConnectionError), on every way a commit is made,
// and the connection commits again once the disk is back.
#include <gtest/gtest.h>

#include <string>

#include "db/DbConnection.h"
#include "db/DbError.h"
#include "shell/SysGen.h"
#include "support/DiskFault.h"
#include "support/TestDb.h"

namespace {

using qtest::DiskFault;

struct Fault {
  const char* name;
  DiskFault::Kind kind;
  const char* message;  // the database's own
};
const Fault kFaults[] = {{"full disk", DiskFault::Kind::Full, "database or disk is full [statement: COMMIT]"},
                         {"I/O error", DiskFault::Kind::IoError, "disk I/O error [statement: COMMIT]"}};

int64_t Periods(const std::string& path) { return std::stoll(qtest::Scalar(path, "SELECT COUNT(*) FROM SysAP")); }

// Runs step while the disk fails and gives back what it raised: a refused
// commit, or a note of what else happened.
template <class Step>
std::string RefusedWhileFailing(const std::string& path, DiskFault::Kind kind, Step step) {
  DiskFault fault(path, kind);
  try {
    step();
  } catch (const qdb::DbCommitRefused& e) {
    EXPECT_GT(fault.Refused(), 0);
    return e.what();
  } catch (const std::exception& e) {
    return std::string("not a refused commit: ") + e.what();
  }
  return "nothing raised";
}

}  // namespace

TEST(RefusedCommit, ABatchIsRefusedWithTheDatabasesMessageAndNothingApplied) {
  for (const auto& f : kFaults) {
    SCOPED_TRACE(f.name);
    qtest::TempDir dir;
    const std::string path = qtest::MakeDb(dir, "hq.db");
    auto conn = qtest::OpenDb(path);
    conn->ExecuteBatch("INSERT INTO SysAP (CO, AP) VALUES ('01', 1)");

    EXPECT_EQ(RefusedWhileFailing(path, f.kind,
                                  [&] {
                                    conn->ExecuteBatch("INSERT INTO SysAP (CO, AP) VALUES ('01', 2) ;"
                                                       "INSERT INTO SysAP (CO, AP) VALUES ('01', 3)");
                                  }),
              f.message);
    EXPECT_FALSE(conn->InTransaction());
    EXPECT_EQ(Periods(path), 1);
    EXPECT_EQ(conn->Query("SELECT COUNT(*) AS N FROM SysAP")["N"].AsInteger(), 1);

    // The disk free again: the same connection commits the batch whole, once.
    conn->ExecuteBatch("INSERT INTO SysAP (CO, AP) VALUES ('01', 2) ;INSERT INTO SysAP (CO, AP) VALUES ('01', 3)");
    EXPECT_EQ(Periods(path), 3);
  }
}

TEST(RefusedCommit, AHeldTransactionIsRefusedWhole) {
  for (const auto& f : kFaults) {
    SCOPED_TRACE(f.name);
    qtest::TempDir dir;
    const std::string path = qtest::MakeDb(dir, "hq.db");
    auto conn = qtest::OpenDb(path);
    conn->BeginTransaction();
    conn->ExecuteBatch("INSERT INTO SysAP (CO, AP) VALUES ('01', 1)");
    conn->ExecuteBatch("INSERT INTO SysAP (CO, AP) VALUES ('01', 2)");
    EXPECT_EQ(RefusedWhileFailing(path, f.kind, [&] { conn->Commit(); }), f.message);
    EXPECT_FALSE(conn->InTransaction());
    EXPECT_EQ(Periods(path), 0);

    conn->BeginTransaction();
    conn->ExecuteBatch("INSERT INTO SysAP (CO, AP) VALUES ('01', 1)");
    conn->Commit();
    EXPECT_EQ(Periods(path), 1);
  }
}

// The numbering step commits on its own: a refused commit issues no number,
// and the next one taken is the one it would have issued.
TEST(RefusedCommit, TheNumberingStepIssuesNoNumber) {
  for (const auto& f : kFaults) {
    SCOPED_TRACE(f.name);
    qtest::TempDir dir;
    const std::string path = qtest::MakeDb(dir, "hq.db");
    auto conn = qtest::OpenDb(path);
    const std::string take = "EXEC QUENLOR_GENERATE_NUMBER '01','001','DEB','POSCSH'";
    EXPECT_EQ(conn->Query(take)["NUMBER"].AsInteger(), 1);
    EXPECT_EQ(RefusedWhileFailing(path, f.kind, [&] { conn->Query(take); }), f.message);
    EXPECT_EQ(qtest::Scalar(path, "SELECT Number FROM SysNumbers"), "1");
    EXPECT_EQ(conn->Query(take)["NUMBER"].AsInteger(), 2);
  }
}

// The shell's transaction of several batches passes the refusal up, to the
// driving loop, instead of reporting a failure of the trigger's own.
TEST(RefusedCommit, AnHqTransactionPassesTheRefusalUp) {
  for (const auto& f : kFaults) {
    SCOPED_TRACE(f.name);
    qtest::HqContext t;
    auto& hq = t.ctx.vData.Quenlor;
    {
      qshell::HqTransaction tx(t.ctx);
      qshell::sg_AddSQL(t.ctx, "INSERT INTO SysAP (CO, AP) VALUES ('01', 1)");
      ASSERT_TRUE(qshell::sg_ExecSQL(t.ctx));
      qshell::sg_AddSQL(t.ctx, "INSERT INTO SysAP (CO, AP) VALUES ('01', 2)");
      ASSERT_TRUE(qshell::sg_ExecSQL(t.ctx));
      EXPECT_EQ(RefusedWhileFailing(t.hqPath, f.kind, [&] { tx.Commit(); }), f.message);
    }
    EXPECT_FALSE(hq.InTransaction());
    EXPECT_EQ(Periods(t.hqPath), 0);

    // A batch of its own, through the kit's runner: raised too, its text kept.
    qshell::sg_AddSQL(t.ctx, "INSERT INTO SysAP (CO, AP) VALUES ('01', 3)");
    EXPECT_EQ(RefusedWhileFailing(t.hqPath, f.kind, [&] { qshell::sg_ExecSQL(t.ctx); }), f.message);
    EXPECT_EQ(Periods(t.hqPath), 0);
    EXPECT_TRUE(t.ui.sqlErrors.empty());

    qshell::sg_AddSQL(t.ctx, "INSERT INTO SysAP (CO, AP) VALUES ('01', 3)");
    EXPECT_TRUE(qshell::sg_ExecSQL(t.ctx));
    EXPECT_EQ(Periods(t.hqPath), 1);
  }
}
