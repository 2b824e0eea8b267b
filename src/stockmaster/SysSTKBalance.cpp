/*
 * Replaces HQ's STKBalance rows of a branch with the branch's own rows: all of them, or only one
 * item's when the trigger names a stock code. The same key builds the branch read and the HQ
 * delete. The write then deletes and inserts in batches of 200 through BranchRowBatches. The
 * inserted rows carry HQ's stamps and a blank link code. The trigger is marked done only when both
 * the read and the write succeed.
 */
#include "stockmaster/SysSTKBalance.h"

#include <string>
#include <utility>

#include "platform/Formats.h"
#include "records/RowCopy.h"
#include "records/TableColumns.h"
#include "shell/ProcessorKit.h"
#include "stockmaster/BranchRowBatches.h"

namespace SysSTKBalance {
namespace {

using qplat::Q;

// The branch and, when the trigger names one, the item.
std::string BalanceKey(const qshell::SvrContext& ctx, const std::string& lead) {
  // A stock code that trims to nothing drops the item condition. For example, StockCode "  " keys
  // on CO and Branch only, so every balance of the branch is read and replaced.
  const std::string stockCode = qplat::Trim(ctx.CurTrig.StockCode);
  // The lead text is put before the conditions. Both callers pass " WHERE ".
  std::string key = lead + "[CO] = " + Q(ctx.CurTrig.CO) + "   AND [Branch] = " + Q(ctx.CurTrig.Branch);
  if (!stockCode.empty()) key += "   AND [StockCode] = " + Q(stockCode);
  return key;
}

bool subal_ReadBranchBalance(qshell::SvrContext& ctx, qdb::ResultSet& rows) {
  qshell::sg_Log(ctx, "[SysSTKBalance - subal_ReadBranchBalance] Reading Remote : STKBalance Records");
  // WITH (NOLOCK) reads the branch table without waiting on its locks.
  auto read = qshell::pk_ReadBranch(ctx, "SELECT * FROM STKBalance WITH (NOLOCK) " + BalanceKey(ctx, " WHERE "));
  if (!read.ok) {
    const std::string text = "[SysSTKBalance.subal_ReadBranchBalance] Error Reading STKBalance. Error: ";
    qshell::sg_Log(ctx, text + "\r" + read.error);
    return qshell::sg_TriggerFailed(ctx, text + read.error);
  }
  // An empty read fails the trigger, so HQ's balances are never deleted for a branch that returned
  // nothing.
  if (read.rows.IsEmpty()) {
    qshell::sg_Log(ctx, "[SysSTKBalance - subal_ReadBranchBalance] NO Records FOUND");
    return qshell::sg_TriggerFailed(ctx, "[SysSTKBalance.subal_ReadBranchBalance] NO STKBalance Records Found");
  }
  rows = std::move(read.rows);
  return true;
}

bool subal_WriteBalances(qshell::SvrContext& ctx, qdb::ResultSet& rows) {
  qshell::sg_Log(ctx, "[SysSTKBalance] Writing Records to Head Office...STARTED");
  // HQ's balance key has no link code, and the rows carry HQ's own stamps.
  const qrec::CopyOverrides overrides = {{"LinkCode", ""},
                                         {"DTODate", qshell::sg_Date(ctx)},
                                         {"DTOTime", qshell::sg_Time()},
                                         {"DTOUser", ctx.SvrUser},
                                         {"DTOMacID", ctx.MacID}};
  // The old rows go in the transaction of the new ones: a refusal keeps them.
  BranchRowBatches::BatchProgress progress;
  // Deleting by the read's key removes exactly the item or branch scope that is being reinserted.
  const auto end = BranchRowBatches::brb_WriteStage(
      ctx, "DELETE FROM STKBalance " + BalanceKey(ctx, " WHERE "), rows, 200,
      [&](const qdb::ResultSet& row) {
        // The overrides replace the branch's link code and stamps on every inserted row.
        return qrec::CopyInsert("STKBalance", qrec::STKBalanceReplaceColumns(), row, overrides);
      },
      "[SysSTKBalance] Processed : ", " Records ", progress);
  // The delete failure message carries the batch error text appended to it.
  if (end == BranchRowBatches::StageEnd::DeleteFailed)
    return qshell::sg_TriggerFailed(ctx, "[SysSTKBalance] Failed to delete existing records. " + ctx.LastBatchError);
  // The message reports batches sent against the total, then the batch error.
  if (end == BranchRowBatches::StageEnd::RowsFailed)
    return qshell::sg_TriggerFailed(ctx, "[SysSTKBalance] Failed to write new records. (" +
                                             std::to_string(progress.sent) + "/" + std::to_string(progress.total) +
                                             "). " + ctx.LastBatchError);
  // COMPLETE is logged only after both failure checks have passed.
  qshell::sg_Log(ctx, "[SysSTKBalance] Writing Records to Head Office...COMPLETE");
  return true;
}

}  // namespace

bool subal_Process(qshell::SvrContext& ctx) {
  qdb::ResultSet rows;
  // Short-circuit evaluation keeps the write from running after a failed read.
  if (!subal_ReadBranchBalance(ctx, rows) || !subal_WriteBalances(ctx, rows)) return false;
  return qshell::sg_TriggerDone(ctx, "Transaction Successfull");
}

namespace {
// Registration runs during static initialisation.
const bool registered = qshell::RegisterProcessor(qshell::Routine::subal_Process, &subal_Process);
}

}  // namespace SysSTKBalance
