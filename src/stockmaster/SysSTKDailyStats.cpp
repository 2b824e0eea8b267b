/*
 * Replaces HQ's STKDailyStats rows for the trigger's company and branch, for one period, with the
 * branch's rows. sdays_Process first picks the period from the trigger, then reads the branch's
 * rows, then runs one write stage that deletes HQ's matching rows and inserts copies 200 rows per
 * batch. Each step fails the trigger itself on error, and the short-circuit chain stops at the
 * first failure. The period and rows pass between the steps as arguments, and the processor is
 * registered during static initialisation.
 */
#include "stockmaster/SysSTKDailyStats.h"

#include <cstdint>
#include <string>
#include <utility>

#include "platform/Formats.h"
#include "records/RowCopy.h"
#include "records/TableColumns.h"
#include "shell/ProcessorKit.h"
#include "stockmaster/BranchRowBatches.h"

namespace SysSTKDailyStats {
namespace {

using qplat::Q;

// The branch read and the HQ delete share this clause, so they cover the same company, branch and
// period; each value is passed through Q.
std::string StatsKey(const qshell::SvrContext& ctx, int64_t period) {
  return " WHERE CO = " + Q(ctx.CurTrig.CO) + " AND Branch = " + Q(ctx.CurTrig.Branch) +
         " AND Period = " + Q(std::to_string(period));
}

// The trigger's StockCode names the period; blank means the current one. A
// code that is not a whole number is refused rather than read as some period.
bool StatsPeriod(qshell::SvrContext& ctx, int64_t& period) {
  const std::string code = qplat::Trim(ctx.CurTrig.StockCode);
  if (code.empty()) {
    // A blank or all-space StockCode takes ctx.CurAP.
    period = ctx.CurAP;
    return true;
  }
  // The code is trimmed first, so " 7 " reads as period 7.
  if (qplat::TryStrToInt(code, period)) return true;
  return qshell::sg_TriggerFailed(ctx, "[SysSTKDailyStats - sdays_Process] Invalid Period : " + code);
}

bool sdays_Read_DailyStats(qshell::SvrContext& ctx, int64_t period, qdb::ResultSet& rows) {
  const std::string opening = "[sdays_Read_DailyStats] Reading Remote : STKDailyStats for : " + std::to_string(period);
  qshell::sg_Log(ctx, opening);
  auto read = qshell::pk_ReadBranch(ctx, "SELECT * FROM STKDailyStats" + StatsKey(ctx, period));
  if (!read.ok) {
    const std::string what = "[SysSTKDailyStats - sdays_Read_DailyStats] Error Reading STKDailyStats";
    qshell::sg_Log(ctx, what + "\r" + read.error);
    return qshell::sg_TriggerFailed(ctx, what, read.error);
  }
  // An empty read fails the trigger here, so HQ's rows are never deleted when there is nothing to
  // put in their place.
  if (read.rows.IsEmpty()) {
    qshell::sg_Log(ctx, "[SysSTKDailyStats - sdays_Read_DailyStats] NO Records FOUND");
    return qshell::sg_TriggerFailed(ctx, "NO STKDailyStats Records Found");
  }
  qshell::sg_Log(ctx, opening + "....DONE");
  // The rows are moved out to the caller; read.rows is not used after this.
  rows = std::move(read.rows);
  return true;
}

bool sdays_Write_DailyStats(qshell::SvrContext& ctx, int64_t period, qdb::ResultSet& rows) {
  qshell::sg_Log(ctx, "[STKDailyStats] Clearing OLD Branch Stats");
  qshell::sg_Log(ctx, "[STKDailyStats] Writing Records to Head Office...STARTED");
  // The rebate on receipts is HQ's own figure; the branch's is not taken.
  const qrec::CopyOverrides overrides = {{"GRVRebAmnt", "0"}};
  // The new rows would land beside the old ones: a delete that fails stops
  // the stage before any insert.
  BranchRowBatches::BatchProgress progress;
  // Arguments in order: the delete, the rows, batch size 200, a builder that turns one row into
  // its INSERT, and the log prefix and suffix for progress lines. The StageEnd result says which
  // part failed.
  const auto end = BranchRowBatches::brb_WriteStage(
      ctx, "DELETE FROM STKDailyStats " + StatsKey(ctx, period), rows, 200,
      [&](const qdb::ResultSet& row) {
        return qrec::CopyInsert("STKDailyStats", qrec::STKDailyStatsCopyColumns(), row, overrides);
      },
      "[STKDailyStats] Processed : ", " Records ", progress);
  if (end == BranchRowBatches::StageEnd::DeleteFailed)
    return qshell::sg_TriggerFailed(ctx, "[STKDailyStats] Error Clearing OLD Branch Stats", ctx.LastBatchError);
  qshell::sg_Log(ctx, "[STKDailyStats] Writing Records to Head Office...COMPLETED");
  // Row failures are reported after the COMPLETED log line, with the count as sent/total, for
  // example "(400/523)".
  if (end == BranchRowBatches::StageEnd::RowsFailed)
    return qshell::sg_TriggerFailed(ctx, "[STKDailyStats] Failed to write new records. (" +
                                             std::to_string(progress.sent) + "/" + std::to_string(progress.total) +
                                             ")",
                                    ctx.LastBatchError);
  return true;
}

}  // namespace

bool sdays_Process(qshell::SvrContext& ctx) {
  int64_t period = 0;
  qdb::ResultSet rows;
  // Short-circuit order: the period must be known before the read, and the read must succeed
  // before anything at HQ is deleted.
  if (!StatsPeriod(ctx, period) || !sdays_Read_DailyStats(ctx, period, rows) ||
      !sdays_Write_DailyStats(ctx, period, rows))
    return false;
  return qshell::sg_TriggerDone(ctx, "Transaction Successfull");
}

namespace {
// The flag exists only so that registration runs during static initialisation.
const bool registered = qshell::RegisterProcessor(qshell::Routine::sdays_Process, &sdays_Process);
}

}  // namespace SysSTKDailyStats
