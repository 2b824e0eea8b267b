/*
 * Applies a debtor-deal trigger to DEBDeals under the debtor-sharing branch (ctx.SHDEB) and then
 * passes the trigger on. A "DEBDLD" trigger queues a keyed DELETE. Any other type first reads the
 * deal from the branch, then queues one upsert statement that updates the matching row or inserts
 * a new one, both built from the same column list. Each path clears the context's SQL batch before
 * adding to it, writes the outgoing SVRTrigger, and runs the batch with pk_ExecBatch before
 * reporting the trigger done. A qdb::DbError thrown on either path clears the batch and fails the
 * trigger.
 */
#include "debtors/SysUpDebDeal.h"

#include "db/DbError.h"
#include "platform/Formats.h"
#include "records/RowCopy.h"
#include "posting/SysWriteSvrTrig.h"
#include "records/Upsert.h"
#include "shell/ProcessorKit.h"
#include "shell/SysGen.h"

namespace SysUpDebDeal {

using qplat::Q;
using qplat::Trim;
using qrec::CopyKind;
using qshell::SvrContext;

namespace {

// The deal's columns in the order they are inserted; the update writes all
// but the first three (CO, Branch, DealNo).
const qrec::CopyColumns& DealColumns() {
  // Built once, on first call, as a function-local static. There are 31 columns, and their order
  // matters: the update skips the first three by position, so a column added ahead of DealNo would
  // shift what the update leaves alone.
  static const qrec::CopyColumns cols = {
      {"CO", CopyKind::Text},            {"Branch", CopyKind::Text},        {"DealNo", CopyKind::Integer},
      {"DebtorType", CopyKind::Text},    {"Account", CopyKind::Text},       {"Name", CopyKind::Text},
      {"StockCode", CopyKind::Text},     {"LinkCode", CopyKind::Text},      {"Description1", CopyKind::Text},
      {"PriceExcl", CopyKind::Float},    {"PriceIncl", CopyKind::Float},    {"FromDate", CopyKind::Text},
      {"ToDate", CopyKind::Text},        {"ProductionDate", CopyKind::Text}, {"ReasonCode", CopyKind::Text},
      {"DealRangeDays", CopyKind::Integer}, {"MinimumBuy", CopyKind::Float}, {"LastCostExcl", CopyKind::Float},
      {"LastCostIncl", CopyKind::Float}, {"AvgCostExcl", CopyKind::Float},  {"AvgCostIncl", CopyKind::Float},
      {"RebAmnt", CopyKind::Float},      {"RebAvgAmnt", CopyKind::Float},   {"CreatedDate", CopyKind::Text},
      {"CreatedTime", CopyKind::Text},   {"CreatedUser", CopyKind::Text},   {"CreatedMacID", CopyKind::Text},
      {"DTODate", CopyKind::Text},       {"DTOTime", CopyKind::Text},       {"DTOUser", CopyKind::Text},
      {"DTOMacID", CopyKind::Text}};
  return cols;
}

// The deal by the trigger's keys under the debtor-sharing branch.
std::string DealWhere(const SvrContext& ctx) {
  const auto& t = ctx.CurTrig;
  // The branch key is ctx.SHDEB, not the trigger's own Branch, which is used only as the origin of
  // the outgoing trigger. Each value goes through Q, which doubles embedded quotes.
  return " WHERE [CO] = " + Q(t.CO) + " AND [Branch] = " + Q(ctx.SHDEB) + " AND [Account] = " + Q(t.Account) +
         " AND [StockCode] = " + Q(t.StockCode) + " AND [LinkCode]  = " + Q(t.LinkCode);
}

bool sdd_GetSourceData(SvrContext& ctx, qdb::ResultSet& deal) {
  // The read result carries ok, error and rows. On failure the message is both logged and stored
  // on the failed trigger.
  auto read = qshell::pk_ReadBranch(ctx, "SELECT * FROM DEBDeals " + DealWhere(ctx));
  if (!read.ok) {
    const std::string what = "[SysUpDebDeal - sdd_GetSourceData] Error Reading DEBDeals";
    qshell::sg_Log(ctx, what + "\r" + read.error);
    return qshell::sg_TriggerFailed(ctx, what, read.error);
  }
  deal = std::move(read.rows);
  // Reading before anything is queued means a missing deal fails the trigger with nothing written.
  if (deal.Eof()) return qshell::sg_TriggerFailed(ctx, "NO DEBDEALS Record Found");
  return true;
}

void sdd_UpdateDeal(SvrContext& ctx, const qdb::ResultSet& deal) {
  const auto& cols = DealColumns();
  // This drops CO, Branch and DealNo, so an existing row keeps its keys and deal number. The
  // insert still writes all 31 columns.
  const qrec::CopyColumns updated(cols.begin() + 3, cols.end());
  // Clearing first ensures the batch holds only this trigger's statements.
  qshell::sg_ClearSQL(ctx);
  // One statement combines a probe SELECT on the same keys, the UPDATE and a full INSERT, and the
  // probe's result decides which write happens.
  qshell::sg_AddSQL(ctx, qrec::UpsertSQL("SELECT [RecID] FROM DEBDeals" + DealWhere(ctx),
                                         "UPDATE DEBDeals SET " + qrec::CopyAssignments(updated, deal) + DealWhere(ctx),
                                         qrec::CopyInsert("DEBDeals", cols, deal)));
}

bool Commit(SvrContext& ctx, const std::string& done) {
  // A failed batch returns false without marking the trigger done. The message passed in names the
  // failure.
  if (!qshell::pk_ExecBatch(ctx, "[SysUpDebDeal - sdd_Process] Error Writing DEBDeals")) return false;
  return qshell::sg_TriggerDone(ctx, done);
}

bool Upsert(SvrContext& ctx) {
  // The scope is "N" only when element 68 of par_CO, trimmed, is exactly "N". For example " N "
  // gives "N", while "n" or a blank entry gives "Y".
  const std::string scope = Trim(ctx.ParamTables.par_CO[68]) == "N" ? "N" : "Y";
  qdb::ResultSet deal;
  if (!sdd_GetSourceData(ctx, deal)) return false;
  sdd_UpdateDeal(ctx, deal);
  // The incoming TxTp is forwarded unchanged, tagged with the branch the trigger came from.
  if (!qpost::swst_WriteTrigger(ctx, ctx.CurTrig.TxTp, scope, ctx.CurTrig.Branch))
    return qshell::sg_TriggerFailed(ctx, "Error Creating SVRTrigger Records");
  return Commit(ctx, "Transaction Successfull");
}

bool sdd_DeleteDeal(SvrContext& ctx) {
  const auto& t = ctx.CurTrig;
  qshell::sg_ClearSQL(ctx);
  // These are the same five keys as DealWhere, written without brackets.
  qshell::sg_AddSQL(ctx, "DELETE FROM DEBDEALS" + std::string(" WHERE CO = ") + Q(t.CO) + " AND BRANCH  = " +
                             Q(ctx.SHDEB) + " AND ACCOUNT = " + Q(t.Account) + " AND STOCKCODE = " +
                             Q(t.StockCode) + " AND LINKCODE  = " + Q(t.LinkCode));
  // A delete always forwards with scope "Y", whatever par_CO holds.
  if (!qpost::swst_WriteTrigger(ctx, "DEBDLD", "Y", t.Branch))
    return qshell::sg_TriggerFailed(ctx, "Error Creating SVRTrigger for DEBDLD Records");
  Commit(ctx, "Debtor Deal Deleted Successfully");
  return true;
}

}  // namespace

bool sdd_Process(SvrContext& ctx) {
  try {
    // Every type other than "DEBDLD" goes to the read-and-upsert path.
    return ctx.CurTrig.TxTp == "DEBDLD" ? sdd_DeleteDeal(ctx) : Upsert(ctx);
  } catch (const qdb::DbError& e) {
    // Clearing drops any partly queued statements before the failure is recorded.
    qshell::sg_ClearSQL(ctx);
    return qshell::sg_TriggerFailed(ctx, "[SysUpDebDeal - sdd_Process] Error Reading DEBDeals", e.what());
  }
}

namespace {
// Registration runs during static initialisation; the bool exists only so the call is made.
const bool registered = qshell::RegisterProcessor(qshell::Routine::sdd_Process, &sdd_Process);
}  // namespace

}  // namespace SysUpDebDeal
