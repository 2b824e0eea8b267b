/*
 * Sets the outcome of the trigger in hand, reads the branch and HQ databases, and runs pending SQL
 * batches for processors. A trigger ends through sg_TriggerDone (Status "9", true) or
 * sg_TriggerFailed (Status "5", false), and the read and write helpers end in the same two calls.
 * Reads catch only qdb::DbError and hand back its text in a KitRead; the OrShow and OrFail
 * wrappers then either raise the error dialog or fail the trigger. A lost connection is rethrown
 * by pk_CatchStepError so that it reaches the driving loop.
 */
#include "shell/ProcessorKit.h"

#include <stdexcept>

#include "db/DbError.h"

namespace qshell {

// Returns true, so a processor can end with return sg_TriggerDone(...).
bool sg_TriggerDone(SvrContext& ctx, const std::string& message) {
  ctx.CurTrig.Status = "9";
  ctx.CurTrig.ReturnMsg = message;
  return true;
}

// Joins the parts with " - ", so step "[A - b]" and cause "x" give "[A - b] - x".
bool sg_TriggerFailed(SvrContext& ctx, const std::string& step, const std::string& cause) {
  return sg_TriggerFailed(ctx, step + " - " + cause);
}

// Returns false, so a failing step can return this call directly.
bool sg_TriggerFailed(SvrContext& ctx, const std::string& message) {
  ctx.CurTrig.Status = "5";
  ctx.CurTrig.ReturnMsg = message;
  return false;
}

// Overwrites any earlier ReturnMsg; a trigger left in this state after dispatch reached no
// processor.
void sg_TriggerInHand(SvrContext& ctx) {
  ctx.CurTrig.Status = "1";
  ctx.CurTrig.ReturnMsg = "Transaction NOT Catered for by HQ Service";
}

namespace {

// Only qdb::DbError is caught; any other exception leaves this call. ok stays false and rows stay
// empty on error.
KitRead Read(qdb::DbConnection& db, const std::string& sql) {
  KitRead out;
  try {
    out.rows = db.Query(sql);
    out.ok = true;
  } catch (const qdb::DbError& e) {
    out.error = e.what();
  }
  return out;
}

}  // namespace

// Branch reads use vData.Branch and HQ reads use vData.Quenlor.
KitRead pk_ReadBranch(SvrContext& ctx, const std::string& sql) { return Read(ctx.vData.Branch, sql); }
KitRead pk_ReadHQ(SvrContext& ctx, const std::string& sql) { return Read(ctx.vData.Quenlor, sql); }
KitRead pk_Read(SvrContext&, qdb::DbConnection& conn, const std::string& sql) { return Read(conn, sql); }

namespace {

// read is taken by value so its rows can be moved into out without copying. On failure out is left
// as it was.
bool KeepOrShow(SvrContext& ctx, KitRead read, qdb::ResultSet& out, const std::string& table, std::string& error,
                const std::string& unit, const std::string& routine) {
  if (!read.ok) {
    pk_ShowTableError(ctx, table, read.error, unit, routine);
    error = read.error;
    return false;
  }
  out = std::move(read.rows);
  return true;
}

}  // namespace

bool pk_ReadBranchOrShow(SvrContext& ctx, qdb::ResultSet& out, const std::string& table, const std::string& sql,
                         std::string& error, const std::string& unit, const std::string& routine) {
  return KeepOrShow(ctx, pk_ReadBranch(ctx, sql), out, table, error, unit, routine);
}

bool pk_ReadHQOrShow(SvrContext& ctx, qdb::ResultSet& out, const std::string& table, const std::string& sql,
                     std::string& error, const std::string& unit, const std::string& routine) {
  return KeepOrShow(ctx, pk_ReadHQ(ctx, sql), out, table, error, unit, routine);
}

// The message is logged before it is stored, and the same text goes into ReturnMsg.
bool pk_ReadHQOrFail(SvrContext& ctx, const std::string& table, const std::string& sql, qdb::ResultSet& out) {
  auto read = pk_ReadHQ(ctx, sql);
  if (!read.ok) {
    const std::string msg = "SQL Error on Table: " + table + "\r" + read.error;
    sg_Log(ctx, msg);
    return sg_TriggerFailed(ctx, msg);
  }
  out = std::move(read.rows);
  return true;
}

void pk_ShowTableError(SvrContext& ctx, const std::string& table, const std::string& dbText, const std::string& unit,
                       const std::string& routine, const std::string& errorNo) {
  sg_ShowError(ctx, errorNo, "SQL Error on Table: " + table + " :-" + "\r" + dbText, unit, routine);
}

// The dialog is shown first, then message, not dbText, becomes the trigger's ReturnMsg.
bool pk_TableError(SvrContext& ctx, const std::string& table, const std::string& dbText, const std::string& unit,
                   const std::string& routine, const std::string& message, const std::string& errorNo) {
  pk_ShowTableError(ctx, table, dbText, unit, routine, errorNo);
  return sg_TriggerFailed(ctx, message);
}

// sg_ExecSQL leaves the database's text in ctx.LastBatchError, which is appended after
// causePrefix.
bool pk_ExecBatch(SvrContext& ctx, const std::string& step, const std::string& causePrefix) {
  if (sg_ExecSQL(ctx)) return true;
  return sg_TriggerFailed(ctx, step, causePrefix + ctx.LastBatchError);
}

bool pk_ExecBatch2(SvrContext& ctx, const std::string& step, const std::string& causePrefix) {
  if (sg_ExecSQL2(ctx)) return true;
  return sg_TriggerFailed(ctx, step, causePrefix + ctx.LastBatchError);
}

// The connection-error clause comes first, so such an error is rethrown unchanged and never
// reaches failed.
bool pk_CatchStepError(const std::function<bool()>& step, const std::function<bool(const std::string&)>& failed) {
  try {
    return step();
  } catch (const qdb::DbConnectionError&) {
    throw;
  } catch (const std::exception& e) {
    return failed(e.what());
  }
}

// For example, CO "01", Branch "B2", TxTp "X" and DocNo "123" give "01/B2[X] : 123".
std::string pk_TriggerTag(const SvrContext& ctx) {
  const auto& t = ctx.CurTrig;
  return t.CO + "/" + t.Branch + "[" + t.TxTp + "] : " + t.DocNo;
}

// Without FailOnPendingSQL this does nothing, even with statements pending.
void pk_RequireEmptyBatch(const SvrContext& ctx, const std::string& routine) {
  if (ctx.FailOnPendingSQL && !ctx.SQLBatch.Empty())
    throw std::logic_error(routine + " started a new batch with " + std::to_string(ctx.SQLBatch.Count()) +
                           " statements pending; they would be lost");
}

}  // namespace qshell
