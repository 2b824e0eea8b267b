/*
 * Handles end-of-day stock master triggers, choosing the work by the trigger's TxTp: it copies the
 * Status of the item's STKMaster rows read at the branch, deletes the item's STKMaster rows, or
 * deletes its STKBalance rows. Each step builds its statements in the shared SQLBatch, which must
 * be empty on entry, and runs them with one execute.
 */
#include "stockmaster/SysEODSTKMaster.h"

#include <string>

#include "platform/Formats.h"
#include "shell/ProcessorKit.h"

namespace SysEODSTKMaster {
namespace {

using qplat::Q;

// The trigger's CO, Branch, StockCode and LinkCode pick out one item; every statement about the
// item uses this same clause.
std::string ItemKey(const qshell::SvrContext& ctx) {
  const auto& t = ctx.CurTrig;
  return " WHERE CO = " + Q(t.CO) + " AND Branch = " + Q(t.Branch) + " AND StockCode = " + Q(t.StockCode) +
         " AND LinkCode = " + Q(t.LinkCode);
}

bool eodstk_ArchiveItems(qshell::SvrContext& ctx) {
  auto read = qshell::pk_ReadBranch(ctx, "SELECT * FROM STKMaster " + ItemKey(ctx));
  if (!read.ok) {
    const std::string what = "[SysSTKMaster - sud_ReadDoc] Error Reading STKMaster";
    qshell::sg_Log(ctx, what + "\r" + read.error);
    return qshell::sg_TriggerFailed(ctx, what, read.error);
  }
  // A branch with no row for the item ends the trigger as failed rather than as done.
  if (read.rows.IsEmpty()) return qshell::sg_TriggerFailed(ctx, "[eodstk_ArchiveItems] NO STKMaster Record Found");
  qshell::pk_RequireEmptyBatch(ctx, "eodstk_ArchiveItems");
  qshell::sg_ClearSQL(ctx);
  auto& rows = read.rows;
  for (rows.First(); !rows.Eof(); rows.Next())
    qshell::sg_AddSQL(ctx, "UPDATE STKMaster SET  [Status] = " + Q(rows["Status"].AsString()) + ItemKey(ctx));
  if (!qshell::sg_ExecSQL(ctx))
    return qshell::sg_TriggerFailed(ctx, "[SysEODSTKMaster - eodstk_ArchiveItems] Error Updating STKMaster",
                                    ctx.LastBatchError);
  return true;
}

bool eodstk_DeleteItem(qshell::SvrContext& ctx) {
  qshell::pk_RequireEmptyBatch(ctx, "eodstk_DeleteItem");
  qshell::sg_ClearSQL(ctx);
  qshell::sg_AddSQL(ctx, "DELETE FROM STKMaster " + ItemKey(ctx));
  if (!qshell::sg_ExecSQL(ctx))
    return qshell::sg_TriggerFailed(ctx, "[SysEODSTKMaster - eodstk_DeleteItem] Error Deleting STKMaster",
                                    ctx.LastBatchError);
  return true;
}

bool eodstk_DeleteBalances(qshell::SvrContext& ctx) {
  const auto& t = ctx.CurTrig;
  qshell::pk_RequireEmptyBatch(ctx, "eodstk_DeleteBalances");
  qshell::sg_ClearSQL(ctx);
  // LinkCode is left out, so balances go for every link code of the stock code.
  qshell::sg_AddSQL(ctx, "DELETE FROM STKBalance  WHERE CO = " + Q(t.CO) + " AND Branch = " + Q(t.Branch) +
                             " AND StockCode = " + Q(t.StockCode));
  if (!qshell::sg_ExecSQL(ctx))
    return qshell::sg_TriggerFailed(ctx, "[SysEODSTKMaster - eodstk_DeleteBalances] Error Deleting STKBalance",
                                    ctx.LastBatchError);
  return true;
}

}  // namespace

bool eodstk_Process(qshell::SvrContext& ctx) {
  const std::string& txTp = ctx.CurTrig.TxTp;
  if (txTp == "EODMSX") return eodstk_ArchiveItems(ctx);
  if (txTp == "EODMSD") return eodstk_DeleteItem(ctx);
  if (txTp == "EODMSB") return eodstk_DeleteBalances(ctx);
  // Any other TxTp counts as success and changes nothing.
  return true;
}

namespace {
const bool registered = qshell::RegisterProcessor(qshell::Routine::eodstk_Process, &eodstk_Process);
}

}  // namespace SysEODSTKMaster
