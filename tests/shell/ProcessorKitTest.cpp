// The processor kit: checked registration, per-trigger state and the guard
// against statements dropped by a routine that starts a new batch.
#include <gtest/gtest.h>

#include <stdexcept>

#include "db/DbError.h"
#include "posting/SysGLG.h"
#include "server/Dispatch.h"
#include "shell/ProcessorKit.h"
#include "server/SysControl.h"
#include "support/TestDb.h"

namespace {

// A name that no rule calls and a routine that already has a processor are both refused with
// std::logic_error, one through the server entry point and one through the shell entry point;
// comparing the name list with the copy taken first shows that neither refused attempt left an
// entry behind.
TEST(ProcessorKit, RegistrationRefusesANameNoRuleCallsAndANameTwice) {
  const auto before = qserver::DefaultProcessors().Names();
  EXPECT_THROW(qserver::RegisterProcessor("sud_UploadPosCheck", [](qshell::SvrContext&) { return true; }),
               std::logic_error);
  EXPECT_THROW(qshell::RegisterProcessor(qshell::Routine::sud_UploadPosCheque, [](qshell::SvrContext&) { return true; }),
               std::logic_error);
  EXPECT_EQ(qserver::DefaultProcessors().Names(), before);
}

// sc_ClearTrigger has to reset each per-trigger field set here, including those inside the nested
// input records; otherwise a batch error, a re-entry flag or a document number from one trigger
// would still be there when the next trigger is handled.
TEST(ProcessorKit, TriggerStateIsClearedWithTheTrigger) {
  qshell::SvrContext ctx;
  ctx.LastBatchError = "UNIQUE constraint failed";
  ctx.AutoPostInput.Reentry = true;
  ctx.AdjInput.DocNo = 7;
  ctx.StkAvailError = "short";
  ctx.LastErrorCode = 3;
  qserver::sc_ClearTrigger(ctx);
  EXPECT_EQ(ctx.LastBatchError, "");
  EXPECT_FALSE(ctx.AutoPostInput.Reentry);
  EXPECT_EQ(ctx.AdjInput.DocNo, 0);
  EXPECT_EQ(ctx.StkAvailError, "");
  EXPECT_EQ(ctx.LastErrorCode, 0);
}

// Traced: CO "01", branch "001", type "POSCSH" and document "42" give the tag "01/001[POSCSH] :
// 42". sg_TriggerFailed returns false and sets status "5". Given a detail it joins the message and
// the detail with " - ", and without one the message stands alone. sg_TriggerDone returns true and
// sets status "9".
TEST(ProcessorKit, OutcomesAndTag) {
  qshell::SvrContext ctx;
  ctx.CurTrig.CO = "01";
  ctx.CurTrig.Branch = "001";
  ctx.CurTrig.TxTp = "POSCSH";
  ctx.CurTrig.DocNo = "42";
  EXPECT_EQ(qshell::pk_TriggerTag(ctx), "01/001[POSCSH] : 42");
  EXPECT_FALSE(qshell::sg_TriggerFailed(ctx, "[Unit - step] Error Reading T", "no such table: T"));
  EXPECT_EQ(ctx.CurTrig.Status, "5");
  EXPECT_EQ(ctx.CurTrig.ReturnMsg, "[Unit - step] Error Reading T - no such table: T");
  EXPECT_FALSE(qshell::sg_TriggerFailed(ctx, "NO PosCheque Record Found"));
  EXPECT_EQ(ctx.CurTrig.ReturnMsg, "NO PosCheque Record Found");
  EXPECT_TRUE(qshell::sg_TriggerDone(ctx, "Transaction Successfull"));
  EXPECT_EQ(ctx.CurTrig.Status, "9");
}

// A failed read does not throw: pk_ReadHQ reports it through ok and keeps the database's own text
// in error, so the caller decides what happens next.
TEST(ProcessorKit, ReadsReturnTheDatabaseTextAndTableErrorsEndTheTrigger) {
  qtest::HqContext t;
  const auto good = qshell::pk_ReadHQ(t.ctx, "SELECT COUNT(*) AS N FROM SvrTrig");
  ASSERT_TRUE(good.ok);
  EXPECT_EQ(good.rows["N"].AsInteger(), 0);
  const auto bad = qshell::pk_ReadHQ(t.ctx, "SELECT * FROM NoSuchTable");
  EXPECT_FALSE(bad.ok);
  EXPECT_NE(bad.error.find("NoSuchTable"), std::string::npos) << bad.error;

  // pk_TableError returns false, marks the trigger failed with the short message, and records one
  // UI error numbered "999999" whose text joins the table name and the raw database error with a
  // carriage return.
  EXPECT_FALSE(qshell::pk_TableError(t.ctx, "DOCHeader", bad.error, "SysUnit", "routine", "SQL Error Reading DOCHeader"));
  EXPECT_EQ(t.ctx.CurTrig.Status, "5");
  EXPECT_EQ(t.ctx.CurTrig.ReturnMsg, "SQL Error Reading DOCHeader");
  ASSERT_EQ(t.ui.errors.size(), 1u);
  EXPECT_EQ(t.ui.errors[0].errorNo, "999999");
  EXPECT_EQ(t.ui.errors[0].message, "SQL Error on Table: DOCHeader :-\r" + bad.error);
  EXPECT_EQ(t.ui.errors[0].routine, "routine");

  // A queued statement against a missing table makes pk_ExecBatch return false. The return message
  // is built as the step prefix, " - ", the SQL label and then the database text.
  qshell::sg_AddSQL(t.ctx, "INSERT INTO NoSuchTable VALUES (1)");
  EXPECT_FALSE(qshell::pk_ExecBatch(t.ctx, "[SysUnit - write] Error Writing", "SQL Error: "));
  EXPECT_EQ(t.ctx.CurTrig.ReturnMsg.rfind("[SysUnit - write] Error Writing - SQL Error: ", 0), 0u)
      << t.ctx.CurTrig.ReturnMsg;
  EXPECT_NE(t.ctx.CurTrig.ReturnMsg.find("NoSuchTable"), std::string::npos);
}

// The VPN databases are read through the kit too: the read goes to the
// connection given, a refused statement comes back as text, a lost
// connection is raised.
TEST(ProcessorKit, AReadOnAGivenConnection) {
  qtest::HqContext t;
  auto& vpn = t.ctx.vData.BrVPN;
  vpn.SetInMemory("CREATE TABLE PinMaster ([Serialno] TEXT); INSERT INTO PinMaster VALUES ('P1');");
  const auto pins = qshell::pk_Read(t.ctx, vpn, "SELECT [Serialno] FROM PinMaster");
  ASSERT_TRUE(pins.ok) << pins.error;
  EXPECT_EQ(pins.rows["Serialno"].AsString(), "P1");
  const auto bad = qshell::pk_Read(t.ctx, vpn, "SELECT * FROM NoSuchTable");
  EXPECT_FALSE(bad.ok);
  EXPECT_NE(bad.error.find("NoSuchTable"), std::string::npos) << bad.error;

  vpn.Disconnect();
  // The connection string names a file the test never creates, so the next read cannot connect.
  vpn.SetConnectString("Database=" + t.dir.File("missing.db") + ";", "SQLITE");
  EXPECT_THROW((void)qshell::pk_Read(t.ctx, vpn, "SELECT [Serialno] FROM PinMaster"), qdb::DbConnectionError);
}

TEST(ProcessorKit, ARoutineStartingANewBatchRaisesOnPendingStatementsInTests) {
  qtest::HqContext t;
  // HqContext turns FailOnPendingSQL on, so a routine that would start a new batch while
  // statements are still queued throws instead of quietly discarding them.
  ASSERT_TRUE(t.ctx.FailOnPendingSQL);
  qshell::sg_AddSQL(t.ctx, "UPDATE DOCHeader SET Status = 'P'");
  EXPECT_THROW(SysGLG::glg_GetNextTraceNo(t.ctx), std::logic_error);
  EXPECT_EQ(t.ctx.SQLBatch.Count(), 1u);  // nothing dropped
  t.ctx.FailOnPendingSQL = false;  // production: as before
  // With the flag off, the same call goes ahead even though the UPDATE is still pending.
  EXPECT_NO_THROW(SysGLG::glg_GetNextTraceNo(t.ctx));
}

}  // namespace

namespace {

TEST(LogLine, OneRecordStaysOneLine) {
  EXPECT_EQ(qshell::sg_OneLogLine(std::string("a\rb\nc\\d") + std::string(1, '\0') + "e"), "a\\rb\\nc\\\\d\\0e");
  EXPECT_EQ(qshell::sg_OneLogLine("plain"), "plain");
}

}  // namespace
