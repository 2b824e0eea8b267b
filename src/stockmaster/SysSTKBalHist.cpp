/*
 * Replaces HQ's STKBalHist rows of one branch and one accounting period with the branch's own
 * rows. subalhist_Process works out the period first, then reads the branch's rows and writes
 * them. The write deletes HQ's rows of that company, branch and period and inserts copies in
 * batches of 200. Both steps use the same key, so exactly the set read replaces the set deleted. A
 * branch with no rows for the period fails the trigger, and HQ's history is then left untouched.
 */
#include "stockmaster/SysSTKBalHist.h"

#include <cstdint>
#include <string>
#include <utility>

#include "platform/Formats.h"
#include "records/RowCopy.h"
#include "records/TableColumns.h"
#include "shell/ProcessorKit.h"
#include "shell/SysLoadData.h"
#include "stockmaster/BranchRowBatches.h"

namespace SysSTKBalHist {
namespace {

using qplat::Q;

// On the first of a month the period one step before the local date's is taken, otherwise the
// local date's own period.
int64_t HistoryPeriod(qshell::SvrContext& ctx) {
  const std::string local = qshell::sg_LocalDate();
  const int64_t ap = qshell::sld_GetAPForDate(ctx, local);
  return qshell::sg_IsFirstOfMonth(local) ? qshell::sld_GetPrevAP(ctx, ap, 1) : ap;
}

// AP is compared as the quoted decimal text of the period, e.g. period 7 becomes '7'.
std::string HistoryKey(const qshell::SvrContext& ctx, int64_t period) {
  return " WHERE [CO] = " + Q(ctx.CurTrig.CO) + " AND [Branch] = " + Q(ctx.CurTrig.Branch) +
         " AND [AP] = " + Q(std::to_string(period));
}

bool subalhist_ReadBranchBalance(qshell::SvrContext& ctx, int64_t period, qdb::ResultSet& rows) {
  qshell::sg_Log(ctx, "[SysSTKBalHist - subalhist_ReadBranchBalance] Reading Remote : STKBalHist Records");
  auto read = qshell::pk_ReadBranch(ctx, "SELECT * FROM STKBalHist WITH (NOLOCK) " + HistoryKey(ctx, period));
  if (!read.ok) {
    qshell::sg_Log(ctx, "[SysSTKBalance - subalhist_ReadBranchBalance] Error Reading STKBalHist\r" + read.error);
    return qshell::sg_TriggerFailed(ctx, "[SysSTKBalHist - subalhist_ReadBranchBalance] Error Reading STKBalHist",
                                    read.error);
  }
  // No rows is a failure here, so the delete below never runs on an empty read.
  if (read.rows.IsEmpty()) {
    qshell::sg_Log(ctx, "[SysSTKBalHist - subalhist_ReadBranchBalance] NO Records FOUND");
    return qshell::sg_TriggerFailed(ctx, "NO STKBalHist Records Found for Period : " + std::to_string(period));
  }
  rows = std::move(read.rows);
  return true;
}

bool subalhist_WriteBalances(qshell::SvrContext& ctx, int64_t period, qdb::ResultSet& rows) {
  qshell::sg_Log(ctx, "[SysSTKBalHist] Writing Records to Head Office...STARTED");
  // The history keeps the branch's own stamps; only the link code is not copied.
  const qrec::CopyOverrides overrides = {{"LinkCode", ""}};
  BranchRowBatches::BatchProgress progress;
  // The delete key is the read key, so only the rows of the period just read are replaced.
  const auto end = BranchRowBatches::brb_WriteStage(
      ctx, "DELETE FROM STKBalHist " + HistoryKey(ctx, period), rows, 200,
      [&](const qdb::ResultSet& row) { return qrec::CopyInsert("STKBalHist", qrec::STKBalHistColumns(), row, overrides); },
      "[SysSTKBalHist] Processed : ", " Records ", progress);
  // A failed delete fails the trigger before the COMPLETE log line is written.
  if (end == BranchRowBatches::StageEnd::DeleteFailed)
    return qshell::sg_TriggerFailed(ctx, "Error Deleting Existing STKBalHist Records", ctx.LastBatchError);
  qshell::sg_Log(ctx, "[SysSTKBalHist] Writing Records to Head Office...COMPLETE");
  // Only DeleteFailed and RowsFailed are failures. The message shows the batches sent against the
  // total.
  if (end == BranchRowBatches::StageEnd::RowsFailed)
    return qshell::sg_TriggerFailed(ctx, "[SysSTKBalHist] Failed to write new records. (" +
                                             std::to_string(progress.sent) + "/" + std::to_string(progress.total) +
                                             ")",
                                    ctx.LastBatchError);
  return true;
}

}  // namespace

bool subalhist_Process(qshell::SvrContext& ctx) {
  const int64_t period = HistoryPeriod(ctx);
  qdb::ResultSet rows;
  // Short-circuit evaluation keeps the write from running after a failed read.
  if (!subalhist_ReadBranchBalance(ctx, period, rows) || !subalhist_WriteBalances(ctx, period, rows)) return false;
  return qshell::sg_TriggerDone(ctx, "Transaction Successfull");
}

namespace {
// Registration runs during static initialisation.
const bool registered = qshell::RegisterProcessor(qshell::Routine::subalhist_Process, &subalhist_Process);
}

}  // namespace SysSTKBalHist
