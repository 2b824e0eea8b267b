/*
 * Reads every STKBalance row the branch stamped on ctx.BalByDTODate and upserts each one into HQ's
 * STKBalance. subald_Process reads the rows, stops without touching the trigger's status when
 * there are none, writes them in batches of 200 through BranchRowBatches, and only then marks the
 * trigger done. Nothing is deleted first, and a balance HQ already holds gets only the dated
 * columns.
 */
#include "stockmaster/SysSTKBalByDTO.h"

#include <string>
#include <utility>

#include "platform/Formats.h"
#include "records/RowCopy.h"
#include "records/TableColumns.h"
#include "records/Upsert.h"
#include "records/vtStkBalance.h"
#include "shell/ProcessorKit.h"
#include "stockmaster/BranchRowBatches.h"

namespace SysSTKBalByDTO {
namespace {

using qplat::Q;

// What a dated refresh changes on a balance HQ already holds; the rest (link
// code, period, bins, day columns, transit) stays HQ's.
const qrec::CopyColumns& UpdatedColumns() { return qrec::STKBalanceByDateColumns(); }

// CO and Branch come from the current trigger, not from the row, so every row is filed under the
// trigger's branch; StockCode and WH come from the row. The same key serves the probe and the
// UPDATE.
std::string UpsertStatement(const qshell::SvrContext& ctx, const qdb::ResultSet& row) {
  const std::string key = " WHERE [CO] = " + Q(ctx.CurTrig.CO) + " AND [Branch] = " + Q(ctx.CurTrig.Branch) +
                          " AND [StockCode] = " + Q(row["StockCode"].AsString()) +
                          " AND [WH] = " + Q(row["WH"].AsString());
  // The probe decides between the UPDATE of the dated columns and an INSERT of every copied
  // balance column.
  return qrec::UpsertSQL("SELECT [RecID] FROM STKBalance WITH (NOLOCK) " + key,
                         "UPDATE STKBalance SET " + qrec::CopyAssignments(UpdatedColumns(), row) + key,
                         qrec::CopyInsert("STKBalance", qrec::STKBalanceCopyColumns(), row));
}

bool subald_ReadBranchBalance(qshell::SvrContext& ctx, qdb::ResultSet& rows) {
  qshell::sg_Log(ctx, "[SysSTKBalance - subald_ReadBranchBalance] Reading Remote : STKBalance Records");
  // The date is compared as quoted text against DTODate, so only rows stamped with exactly that
  // value are read.
  auto read = qshell::pk_ReadBranch(ctx, "SELECT * FROM STKBalance WITH (NOLOCK)  WHERE [CO] = " +
                                             Q(ctx.CurTrig.CO) + " AND [Branch] = " + Q(ctx.CurTrig.Branch) +
                                             " AND [DTODate] = " + Q(ctx.BalByDTODate));
  // A read failure is logged with the driver's text, and the trigger-failed result is what the
  // processor returns.
  if (!read.ok) {
    const std::string what = "[SysSTKBalByDTO - subald_ReadBranchBalance] Error Reading STKBalance";
    qshell::sg_Log(ctx, what + "\r" + read.error);
    return qshell::sg_TriggerFailed(ctx, what, read.error);
  }
  rows = std::move(read.rows);
  return true;
}

bool subald_WriteBalances(qshell::SvrContext& ctx, qdb::ResultSet& rows) {
  qshell::sg_Log(ctx, "[SysSTKBalByDTO] Writing Records to Head Office...STARTED");
  // The date's rows in one transaction: a refusal leaves HQ's balances all
  // as they were.
  BranchRowBatches::BatchProgress progress;
  // An empty delete statement means no old rows are removed; rows go 200 to a batch.
  const auto end = BranchRowBatches::brb_WriteStage(
      ctx, "", rows, 200, [&](const qdb::ResultSet& row) { return UpsertStatement(ctx, row); },
      "[SysSTKBalByDTO] Processed : ", " Records ", progress);
  qshell::sg_Log(ctx, "[SysSTKBalByDTO] Writing Records to Head Office...COMPLETE");
  // Any end but Committed fails the trigger, reporting batches sent against total, e.g. "(3/5)".
  if (end != BranchRowBatches::StageEnd::Committed)
    return qshell::sg_TriggerFailed(ctx, "[SysSTKBalByDTO] Failed to write new records. (" +
                                             std::to_string(progress.sent) + "/" + std::to_string(progress.total) +
                                             ")",
                                    ctx.LastBatchError);
  return true;
}

}  // namespace

bool subald_Process(qshell::SvrContext& ctx) {
  qdb::ResultSet rows;
  if (!subald_ReadBranchBalance(ctx, rows)) return false;
  // Returns before sg_TriggerDone, so the trigger's status stays as it was.
  if (rows.IsEmpty()) return true;  // nothing stamped on the date: nothing to do
  if (!subald_WriteBalances(ctx, rows)) return false;
  return qshell::sg_TriggerDone(ctx, "Transaction Successfull");
}

namespace {
// Registration runs during static initialisation, so the routine is known before any trigger is
// dispatched.
const bool registered = qshell::RegisterProcessor(qshell::Routine::subald_Process, &subald_Process);
}

}  // namespace SysSTKBalByDTO
