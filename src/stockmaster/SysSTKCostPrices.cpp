/*
 * Brings a branch's item costs into HQ's STKMaster and then replaces HQ's STKDailyCosts for one
 * period. scos_Process works out the period first and runs four steps in order: read the branch's
 * costs, update HQ's items in batches of 200, read the period's daily costs, then delete and
 * reinsert them in batches of 100. CostRun carries the period and the current rows. The daily-cost
 * read overwrites the item rows, so the cost update must come before it. The first step that fails
 * stops the chain, and the trigger is marked done only after all four steps succeed.
 */
#include "stockmaster/SysSTKCostPrices.h"

#include <cstdint>
#include <string>
#include <utility>

#include "platform/Formats.h"
#include "records/RowCopy.h"
#include "records/StockMasterColumns.h"
#include "records/TableColumns.h"
#include "shell/ProcessorKit.h"
#include "shell/SysLoadData.h"
#include "stockmaster/BranchRowBatches.h"

namespace SysSTKCostPrices {
namespace {

using qplat::Q;
constexpr auto F = qrec::CopyKind::Float;

// The item columns a branch's costs overwrite at HQ, in the UPDATE's order.
const qrec::CopyColumns& CostColumns() { return qrec::STKMasterCostColumns(); }

// The same columns as the branch is asked for them, the list costs after the
// average sales, with the blanks the SELECT has always had.
const std::string& CostSelectNames() {
  // The name list is built once, on first use, and reused by every later run.
  static const std::string names = [] {
    const qrec::CopyColumns read = qrec::ColumnsMoved(CostColumns(), "AvgSalesQty", {"ListCostExcl", "ListCostIncl"});
    return qrec::BracketedNames(read, {{"LastCostIncl", 2}, {"RebateAvgExcl", 2}});
  }();
  return names;
}

// rows holds the branch's item costs until the daily-cost read replaces them.
struct CostRun {
  int64_t period = 0;
  qdb::ResultSet rows;
};

// The HQ date's period; on the first of a month (local date) the one just closed.
int64_t CostPeriod(qshell::SvrContext& ctx) {
  const std::string local = qshell::sg_LocalDate();
  // On the first of a month the previous period is taken from the local date. Every other day the
  // period is taken from the HQ date (sg_Date), not the local one.
  if (qshell::sg_IsFirstOfMonth(local)) return qshell::sld_GetPrevAP(ctx, qshell::sld_GetAPForDate(ctx, local), 1);
  return qshell::sld_GetAPForDate(ctx, qshell::sg_Date(ctx));
}

// This key is shared by both reads, every cost UPDATE and the daily-cost delete.
std::string BranchKey(const qshell::SvrContext& ctx) {
  return " WHERE [CO] = " + Q(ctx.CurTrig.CO) + " AND [Branch] = " + Q(ctx.CurTrig.Branch);
}

// Produces text such as "A-B [7]" for company A, branch B and period 7.
std::string PeriodText(const qshell::SvrContext& ctx, const CostRun& run) {
  return ctx.CurTrig.CO + "-" + ctx.CurTrig.Branch + " [" + std::to_string(run.period) + "]";
}

bool scos_ReadCosts(qshell::SvrContext& ctx, CostRun& run) {
  qshell::sg_Log(ctx, "[SysSTKCostPrices - scos_ReadCosts] Reading Remote : STKMaster Records");
  // Items of StockType "C" and items with Status "X" are never read, so their HQ costs are left
  // alone.
  auto read = qshell::pk_ReadBranch(
      ctx, std::string("SELECT [CO], [Branch], [StockCode], [LinkCode], ") + CostSelectNames() + "  FROM STKMaster WITH (NOLOCK) " + BranchKey(ctx) + " AND [StockType] <> " + Q("C") +
               " AND [Status] <> " + Q("X"));
  if (!read.ok) {
    const std::string what = "[SysSTKCostPrices - scos_ReadCosts] Error Reading STKMaster";
    qshell::sg_Log(ctx, what + "\r" + read.error);
    return qshell::sg_TriggerFailed(ctx, what, read.error);
  }
  // An empty read fails before any cost is written or the daily costs are read.
  if (read.rows.IsEmpty()) {
    qshell::sg_Log(ctx, "[SysSTKCostPrices - scos_ReadCosts] NO Records FOUND");
    return qshell::sg_TriggerFailed(ctx, "NO STKMaster Records Found");
  }
  run.rows = std::move(read.rows);
  return true;
}

bool scos_WriteCosts(qshell::SvrContext& ctx, CostRun& run) {
  qshell::sg_Log(ctx, "[SysSTKCostPrices] Updating Costs at Head Office...STARTED");
  // The stamp set is built once, so every item updated in this run carries the same stamps.
  const std::string stamps = qshell::sg_StampSet(ctx);
  // Every item's costs in one transaction: a refusal leaves HQ's costs all
  // as they were, never some items updated.
  BranchRowBatches::BatchProgress progress;
  const auto end = BranchRowBatches::brb_WriteStage(
      ctx, "", run.rows, 200,
      [&](const qdb::ResultSet& row) {
        // Each UPDATE matches on the trigger's company and branch plus the row's StockCode and
        // LinkCode. An item HQ does not hold changes no row.
        return "UPDATE STKMaster SET " + qrec::CopyAssignments(CostColumns(), row) + "," + stamps + BranchKey(ctx) +
               " AND [StockCode] = " + Q(row["StockCode"].AsString()) +
               " AND [LinkCode] = " + Q(row["LinkCode"].AsString());
      },
      "[SysSTKCostPrices] Processed : ", "", progress);
  qshell::sg_Log(ctx, "[SysSTKCostPrices] Updating Costs at Head Office...COMPLETE");
  // Any end but Committed fails the trigger, with the batches sent against the total.
  if (end != BranchRowBatches::StageEnd::Committed)
    return qshell::sg_TriggerFailed(ctx, "[SysSTKCostPrices - scos_WriteCosts] Failed to update costs. (" +
                                             std::to_string(progress.sent) + "/" + std::to_string(progress.total) +
                                             ")",
                                    ctx.LastBatchError);
  return true;
}

bool scos_Read_STKDailyCosts(qshell::SvrContext& ctx, CostRun& run) {
  qshell::sg_Log(ctx, "[SysSTKCostPrices - scos_Read_STKDailyCosts] Reading Remote : STKDailyCosts Records");
  // BranchKey begins with a space, so it joins NOLOCK with no separator added here.
  auto read = qshell::pk_ReadBranch(ctx, "SELECT * FROM STKDailyCosts WITH (NOLOCK)" + BranchKey(ctx) +
                                             " AND [Period] = " + Q(std::to_string(run.period)));
  if (!read.ok) {
    const std::string what = "[SysSTKCostPrices - scos_Read_STKDailyCosts] Error Reading STKDailyCosts";
    qshell::sg_Log(ctx, what + "\r" + read.error);
    return qshell::sg_TriggerFailed(ctx, what, read.error);
  }
  // An empty period fails the trigger here, but the item costs written in the step before are not
  // undone.
  if (read.rows.IsEmpty()) {
    qshell::sg_Log(ctx, "[SysSTKCostPrices - scos_Read_STKDailyCosts] NO Records FOUND");
    return qshell::sg_TriggerFailed(ctx, "NO STKDailyCosts Records Found: " + PeriodText(ctx, run));
  }
  run.rows = std::move(read.rows);
  return true;
}

bool scos_Write_STKDailyCosts(qshell::SvrContext& ctx, CostRun& run) {
  qshell::sg_Log(ctx, "[SysSTKCostPrices] Updating Daily Costs in Head Office...STARTED");
  // The period's old rows go in the transaction of the new ones.
  BranchRowBatches::BatchProgress progress;
  // The delete is keyed to the same company, branch and period as the read, so only that period's
  // rows are replaced.
  const auto end = BranchRowBatches::brb_WriteStage(
      ctx, "DELETE FROM STKDailyCosts " + BranchKey(ctx) + " AND [Period] = " + Q(std::to_string(run.period)),
      run.rows, 100,
      [](const qdb::ResultSet& row) { return qrec::CopyInsert("STKDailyCosts", qrec::STKDailyCostsColumns(), row); },
      "[SysSTKCostPrices] STKDailyCosts Processed : ", " Records ", progress);
  // A failed delete fails the trigger before the COMPLETE log line is written.
  if (end == BranchRowBatches::StageEnd::DeleteFailed)
    return qshell::sg_TriggerFailed(ctx, "Error Deleting Existing STKDailyCosts Records: " + PeriodText(ctx, run),
                                    ctx.LastBatchError);
  qshell::sg_Log(ctx, "[SysSTKCostPrices] Updating Daily Costs in Head Office...COMPLETE");
  // Only DeleteFailed and RowsFailed are treated as failures here.
  if (end == BranchRowBatches::StageEnd::RowsFailed)
    return qshell::sg_TriggerFailed(ctx, "[SysSTKCostPrices - scos_Write_STKDailyCosts] Failed to write daily costs. (" +
                                             std::to_string(progress.sent) + "/" + std::to_string(progress.total) +
                                             ")",
                                    ctx.LastBatchError);
  return true;
}

}  // namespace

bool scos_Process(qshell::SvrContext& ctx) {
  CostRun run;
  run.period = CostPeriod(ctx);
  // The order is required: scos_Read_STKDailyCosts replaces run.rows, so the cost write must run
  // before it.
  if (!scos_ReadCosts(ctx, run) || !scos_WriteCosts(ctx, run) || !scos_Read_STKDailyCosts(ctx, run) ||
      !scos_Write_STKDailyCosts(ctx, run))
    return false;
  return qshell::sg_TriggerDone(ctx, "Transaction Successfull");
}

namespace {
// Registration runs during static initialisation.
const bool registered = qshell::RegisterProcessor(qshell::Routine::scos_Process, &scos_Process);
}

}  // namespace SysSTKCostPrices
