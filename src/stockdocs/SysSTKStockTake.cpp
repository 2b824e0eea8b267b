/*
 * Copies a branch's stock-take batch to HQ: the header, summary lines, counts and the batch's
 * adjustment stock transactions are read from the branch and written at HQ in one SQL batch,
 * together with the counted items' count dates and, when the company posts to the ledger, the
 * adjustment's ledger lines. stake_Process reads the contra account first and then looks for the
 * batch at HQ. A batch already there only has its balances refreshed, so a repeated trigger posts
 * nothing again. Otherwise reading, ledger generation and writing run in that order, and any
 * failing step stops the chain.
 */
#include "stockdocs/SysSTKStockTake.h"

#include <cmath>
#include <cstdint>
#include <string>

#include "platform/Formats.h"
#include "records/RowCopy.h"
#include "records/TableColumns.h"
#include "records/vtGlgPosting.h"
#include "records/vtStkTxan.h"
#include "shell/ProcessorKit.h"
#include "shell/DataUMod.h"
#include "stockdocs/StkDocTables.h"
#include "stockmaster/SysSTKBalByDTO.h"

namespace SysSTKStockTake {
namespace {

using qplat::Q;

// The batch number and date come from the trigger and posting from company parameter 20.
// contraAccount is set only when posting is on, and the four result sets hold the branch's rows.
struct StockTake {
  std::string batchNo, date;
  bool posting = false;
  int64_t contraAccount = 0;
  qdb::ResultSet head, summary, counts, txans;
};

// The trigger's company and branch; every read and update here appends its further AND clauses to
// this.
std::string BranchKey(const qshell::SvrContext& ctx) {
  return " WHERE [CO] = " + Q(ctx.CurTrig.CO) + " AND [Branch] = " + Q(ctx.CurTrig.Branch);
}

// General-ledger parameter 34, the contra account, read only when posting is on.
bool ReadContraAccount(qshell::SvrContext& ctx, StockTake& st) {
  // Three cases fail: empty or "0" after trimming, text that is not a whole number, and a value
  // that parses to zero. For example, "00" passes the first check but parses to 0, so the check at
  // 733 catches it.
  const std::string value = qplat::Trim(qshell::sg_GetParam(ctx, ctx.CurTrig.CO, "", "GLG", "", "34"));
  if (value.empty() || value == "0")
    return qshell::sg_TriggerFailed(ctx, "NO Stock Adjustment GL Account Defined : GL.Param [34]");
  if (!qplat::TryStrToInt(value, st.contraAccount))
    return qshell::sg_TriggerFailed(ctx, "Stock Adjustment GL Account is not a whole number : GL.Param [34] '" +
                                             value + "'");
  if (st.contraAccount == 0)
    return qshell::sg_TriggerFailed(ctx, "NO Stock Adjustment GL Account Defined : GL.Param [34]");
  return true;
}

// Reads from the branch database, not HQ; a refused read is reported through pk_TableError naming
// the table.
bool ReadTable(qshell::SvrContext& ctx, const std::string& table, const std::string& sql, qdb::ResultSet& rows) {
  auto read = qshell::pk_ReadBranch(ctx, sql);
  if (!read.ok)
    return qshell::pk_TableError(ctx, table, read.error, "SysSTKStockTake", "stake_Read_Batch", read.error);
  rows = std::move(read.rows);
  return true;
}

// The header, summary and transactions must each have rows or the trigger fails, while an empty
// count set is accepted.
bool stake_Read_Batch(qshell::SvrContext& ctx, StockTake& st) {
  const std::string batch = " AND [BatchNo] = " + Q(st.batchNo);
  if (!ReadTable(ctx, "STKSTakeHead", "SELECT * FROM STKSTakeHead WITH (NOLOCK) " + BranchKey(ctx) + batch, st.head))
    return false;
  if (st.head.IsEmpty())
    return qshell::sg_TriggerFailed(ctx, "Stock Take Batch Header NOT FOUND : " + Q(st.batchNo));
  if (!ReadTable(ctx, "STKSTakeSummary",
                 "SELECT * FROM STKSTakeSummary WITH (NOLOCK) " + BranchKey(ctx) + batch + " ORDER BY [StockCode] ",
                 st.summary))
    return false;
  if (st.summary.IsEmpty())
    return qshell::sg_TriggerFailed(ctx, "Stock Take Batch Summary Lines NOT FOUND : " + Q(st.batchNo));
  if (!ReadTable(ctx, "STKSTakeCounts", "SELECT * FROM STKSTakeCounts WITH (NOLOCK) " + BranchKey(ctx) + batch,
                 st.counts))
    return false;
  // The batch's movements of the day, not those of the lines of an
  // adjustment authorised that day: the branch numbers adjustments apart from
  // batches, under the same types.
  if (!ReadTable(ctx, "STKTxan",
                 "SELECT * FROM STKTxan WITH (NOLOCK) " + BranchKey(ctx) + " AND [DocNo] = " + Q(st.batchNo) +
                     " AND [TranDate] = " + Q(st.date) + " AND [TxTp] IN (" + Q("STKADU") + "," + Q("STKADD") + "," +
                     Q("STKADC") + ") AND NOT " +
                     StkDocTables::AdjustmentLineTxan(ctx.CurTrig.CO, ctx.CurTrig.Branch, st.batchNo),
                 st.txans))
    return false;
  if (st.txans.IsEmpty())
    return qshell::sg_TriggerFailed(ctx, "Stock Take Batch : Stock Transactions for Lines NOT FOUND : " +
                                             Q(st.batchNo));
  return true;
}

// The ledger lines of the batch's adjustment, or "" when there is nothing to
// post. Draws the trace number (committed on its own), so it runs before the
// batch's rows are queued.
bool stake_PostGL(qshell::SvrContext& ctx, StockTake& st, std::string& sql) {
  st.head.First();
  const double adjust = st.head["AdjustValue"].AsFloat();
  // With posting off or an AdjustValue of exactly zero, sql is left as the caller passed it, which
  // is empty from stake_Process.
  if (!st.posting || adjust == 0) return true;
  const std::string wh = st.head["WH"].AsString();
  if (!ctx.vData.QuenlorTILL.Connected()) qshell::QuenlorTILLConnect(ctx);
  qrec::TGlgPosting gl(ctx.vData.Quenlor, ctx.vData.QuenlorTILL, ctx.CurrentDir);
  gl.Prepare();
  gl.CO = ctx.CO;
  // The sign picks both the type and the contra side. An AdjustValue of -120.5 gives "STKADC", all
  // four amounts 120.5 and a debit contra. An AdjustValue of +120.5 gives "STKADD" and a credit
  // contra.
  gl.TxTp = adjust > 0 ? "STKADD" : "STKADC";
  gl.TranDate = st.date;
  gl.AmntIncl = gl.AmntExcl = gl.AmntTax = gl.AmntCost = std::fabs(adjust);
  gl.SourceBranch = ctx.SHSTK;
  gl.DocNo = st.batchNo;
  gl.DocTxTp = "STKSTB";
  // Details is cut to 50 characters.
  gl.Details = ("StockTake Batch : " + st.batchNo + " W/house : " + wh).substr(0, 50);
  gl.Remarks = "Stock Adjustment";
  gl.Ref1 = st.batchNo;
  gl.Ref2 = "StockTake Warehouse : " + wh;
  gl.ContraAccNo = static_cast<int32_t>(st.contraAccount);
  gl.ContraAmount = std::fabs(adjust);
  gl.ContraDrCr = adjust > 0 ? "C" : "D";
  const std::string result = gl.GenerateSQL();
  if (result != "0") return qshell::sg_TriggerFailed(ctx, "Error Posting GL Txans: " + result);
  sql = gl.ReturnSQL();
  return true;
}

// The batch's rows, the items' count dates and the ledger lines commit
// together: a batch is at HQ whole, with its posting, or not at all.
bool stake_Write_Batch(qshell::SvrContext& ctx, StockTake& st, const std::string& glSql) {
  qshell::pk_RequireEmptyBatch(ctx, "stake_Write_Batch");
  qshell::sg_ClearSQL(ctx);
  st.head.First();
  // No overrides are given, so each row is inserted with the branch's own key values.
  qshell::sg_AddSQL(ctx, qrec::CopyInsert("[STKSTakeHead]", qrec::STKSTakeHeadColumns(), st.head));
  for (st.summary.First(); !st.summary.Eof(); st.summary.Next()) {
    qshell::sg_AddSQL(ctx, qrec::CopyInsert("[STKSTakeSummary]", qrec::STKSTakeSummaryColumns(), st.summary));
    // For each summary item, the branch's STKMaster row gets both its last-counted and stock-take
    // dates set to the batch date.
    qshell::sg_AddSQL(ctx, "UPDATE STKMaster SET  [LastCountedDate] = " + Q(st.date) + ", [StockTakeDate] = " +
                               Q(st.date) + BranchKey(ctx) + " AND [StockCode] = " +
                               Q(st.summary["StockCode"].AsString()));
  }
  for (st.counts.First(); !st.counts.Eof(); st.counts.Next())
    qshell::sg_AddSQL(ctx, qrec::CopyInsert("[STKSTakeCounts]", qrec::STKSTakeCountsColumns(), st.counts));
  for (st.txans.First(); !st.txans.Eof(); st.txans.Next())
    qshell::sg_AddSQL(ctx, qrec::CopyInsert("[STKTxan]", qrec::ColumnsOf<qrec::TStkTxan>(), st.txans));
  // The ledger lines join the same batch last, so they commit or fail with the batch's rows.
  if (!glSql.empty()) qshell::sg_AddSQL(ctx, glSql);
  if (qshell::sg_ExecSQL(ctx)) return true;
  return qshell::sg_TriggerFailed(ctx, "SQL Error Writing Target Data", ctx.LastBatchError);
}

// copied is set only when the HQ read succeeds, and is true when any header of this branch and
// batch exists.
bool AlreadyCopied(qshell::SvrContext& ctx, const StockTake& st, bool& copied) {
  const auto read = qshell::pk_ReadHQ(ctx, "SELECT [RecID] FROM STKSTakeHead WITH (NOLOCK) " + BranchKey(ctx) +
                                               " AND [BatchNo] = " + Q(st.batchNo));
  if (!read.ok)
    return qshell::pk_TableError(ctx, "STKSTakeHead", read.error, "SysSTKStockTake", "stake_Process", read.error);
  copied = !read.rows.IsEmpty();
  return true;
}

// HQ's balances follow the branch rows stamped on the stock-take date.
bool RefreshBalances(qshell::SvrContext& ctx, const StockTake& st) {
  // The date travels in the context, so it must be set before subald_Process runs.
  ctx.BalByDTODate = st.date;
  return SysSTKBalByDTO::subald_Process(ctx);
}

}  // namespace

bool stake_Process(qshell::SvrContext& ctx) {
  StockTake st;
  st.batchNo = ctx.CurTrig.DocNo;
  // In this trigger, the StockCode field carries the stock-take date.
  st.date = ctx.CurTrig.StockCode;
  ctx.CurTrig.ReturnMsg = "";
  st.posting = ctx.ParamTables.par_CO[20] == "Y";
  // This check comes before the HQ look-up, so a missing parameter fails even a batch that was
  // already copied.
  if (st.posting && !ReadContraAccount(ctx, st)) return false;

  bool copied = false;
  if (!AlreadyCopied(ctx, st, copied)) return false;
  if (copied) {
    // An earlier delivery copied and posted the batch: post nothing twice.
    if (!RefreshBalances(ctx, st)) return false;
    return qshell::sg_TriggerDone(ctx, "Stock Take Batch " + st.batchNo + " already processed: balances refreshed");
  }

  std::string glSql;
  // Short-circuits: the ledger SQL is generated before any batch row is queued, and the write runs
  // only when both earlier steps succeeded.
  if (!stake_Read_Batch(ctx, st) || !stake_PostGL(ctx, st, glSql) || !stake_Write_Batch(ctx, st, glSql)) return false;
  qshell::sg_TriggerDone(ctx, "");
  // The trigger is already marked done, so the value returned is the balance refresh's own result.
  return RefreshBalances(ctx, st);
}

namespace {
// Registration runs during static initialisation and binds stake_Process to its routine.
const bool registered = qshell::RegisterProcessor(qshell::Routine::stake_Process, &stake_Process);
}

}  // namespace SysSTKStockTake
