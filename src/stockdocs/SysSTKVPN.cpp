/*
 * Copies the serial-PIN rows of one document from the branch's PIN database to HQ's, reassigning
 * them to the receiving branch. stkvpn_Process checks both database names, connects the branch PIN
 * database and, if it is not already open, HQ's. It then reads the document's PINs, inserts those
 * HQ lacks in one HQ transaction, and for "STKVPN" queues a trigger for the target branch. PinCopy
 * carries the derived values and the row cursor between steps, while ctx.SQLBatch is cleared and
 * refilled by each writing step.
 */
#include "stockdocs/SysSTKVPN.h"

#include "db/DbError.h"
#include "platform/Formats.h"
#include "records/RowCopy.h"
#include "posting/SysWriteSvrTrig.h"
#include "shell/DataUMod.h"
#include "shell/ProcessorKit.h"
#include "shell/SysGen.h"

namespace SysSTKVPN {

using qplat::Q;
using qshell::SvrContext;

namespace {

// Once 5000 inserts are queued they are executed and the batch is emptied; all batches stay inside
// the one HQ transaction.
constexpr int kBatchRows = 5000;

// One call's working values.
struct PinCopy {
  std::string docNo, saleType, targetBranch, txTp;
  // The branch rows of the document; stkvpn_FindHQPins looks up whichever row the cursor is on.
  qdb::ResultSet pins;
};

const qrec::CopyColumns& PinMasterColumns() {
  using qrec::CopyKind;
  // Built once on first call; each column is copied with the kind given beside it.
  static const qrec::CopyColumns columns = {
      {"CO", CopyKind::Text},         {"Branch", CopyKind::Text},        {"StockCode", CopyKind::Text},
      {"LinkCode", CopyKind::Text},   {"Description1", CopyKind::Text},  {"SuppCode", CopyKind::Text},
      {"StkValue", CopyKind::Float},  {"Expiredays", CopyKind::Integer}, {"Credittime", CopyKind::Integer},
      {"ExpireDate", CopyKind::Text}, {"Serialno", CopyKind::Text},      {"Serialpin", CopyKind::Text},
      {"Boxno", CopyKind::Text},      {"GRVNo", CopyKind::Integer},      {"GrvDate", CopyKind::Text},
      {"SuppAcc", CopyKind::Text},    {"SaleTxTp", CopyKind::Text},      {"Saleacc", CopyKind::Text},
      {"SaleDocNo", CopyKind::Text},  {"SaleDate", CopyKind::Text},      {"Status", CopyKind::Text},
      {"Batchno", CopyKind::Integer}, {"Batchseq", CopyKind::Integer},   {"Dtoin", CopyKind::Text},
      {"Dtoout", CopyKind::Text}};
  return columns;
}

bool stkvpn_ReadSourcePins(SvrContext& ctx, PinCopy& pc) {
  const auto& t = ctx.CurTrig;
  // Ordered by StockCode and SerialNo, so the inserts at HQ follow that order.
  auto read = qshell::pk_Read(ctx, ctx.vData.BrVPN, "SELECT * FROM PinMaster" + std::string(" WHERE CO = ") + Q(t.CO) +
                                    " AND Branch = " + Q(t.Branch) + " AND SaleTxTp = " + Q(pc.saleType) +
                                    " AND SaleDocNo = " + Q(pc.docNo) + " ORDER BY StockCode, SerialNo");
  if (!read.ok) {
    const std::string what = "SysSTKVPN(stkvpn_ReadSourcePins) - SQL Error on Table: PinMaster :-";
    qshell::sg_ShowError(ctx, "VPN001", what + "\r" + read.error, "SysSTKVPN", "stkvpn_ReadSourcePins");
    qshell::sg_TriggerFailed(ctx, what, read.error);
    return false;
  }
  pc.pins = std::move(read.rows);
  // A document without PINs fails the trigger rather than passing with nothing copied.
  if (pc.pins.Eof()) {
    qshell::sg_TriggerFailed(ctx, "SysSTKVPN(stkvpn_ReadSourcePins) - There are NO Serial PINS For this Document :" +
                                      t.CO + "/" + t.Branch + "]-[" + pc.saleType + "] : " + pc.docNo);
    return false;
  }
  return true;
}

enum class HQPin { Missing, Held, Failed };

// A look-up that fails must not count as "not at HQ": the row would be
// inserted a second time.
HQPin stkvpn_FindHQPins(SvrContext& ctx, const PinCopy& pc) {
  const auto failed = [&](const std::string& dbText) {
    const std::string what = "SQL Error on Table: [HQVpnQuery3] PinMaster :-";
    qshell::sg_ShowError(ctx, "999999", what + "\r" + dbText, "UnitName", "stkvpn_FindHQPins");
    qshell::sg_TriggerFailed(ctx, "Error Saving VPN Pins", what + " " + dbText);
    return HQPin::Failed;
  };
  std::string sql;
  try {
    // Reading a field can raise DbError; that is reported like a failed look-up, never as Missing.
    sql = "SELECT RECID FROM PinMaster " + std::string(" WHERE CO = ") +
                                          Q(pc.pins["CO"].AsString()) + " AND Branch = " + Q(pc.targetBranch) +
                                          " AND SerialNo = " + Q(pc.pins["SerialNo"].AsString());
  } catch (const qdb::DbError& e) {
    return failed(e.what());
  }
  const auto read = qshell::pk_Read(ctx, ctx.vData.HQVPN, sql);
  if (!read.ok) return failed(read.error);
  // Held means HQ already has this serial number under the target branch, so it is skipped.
  return read.rows.Eof() ? HQPin::Missing : HQPin::Held;
}

bool BatchFailed(SvrContext& ctx) {
  qshell::sg_TriggerFailed(ctx, "Error Saving VPN Pins", ctx.LastBatchError);
  return false;
}

// Every batch of the document's pins commits together with the look-ups that
// found them missing: a refused pin leaves HQ's pins as they were.
bool stkvpn_WriteHQPins(SvrContext& ctx, PinCopy& pc) {
  // Emptied first so no SQL left by earlier steps joins this transaction.
  qshell::sg_ClearSQL(ctx);
  qshell::HqTransaction pins(ctx, ctx.vData.HQVPN);
  int count = 0;
  for (pc.pins.First(); !pc.pins.Eof(); pc.pins.Next()) {
    const HQPin found = stkvpn_FindHQPins(ctx, pc);
    if (found == HQPin::Failed) {
      qshell::sg_ClearSQL(ctx);
      return false;
    }
    // For example, with three PINs of which one is held, two inserts are queued.
    if (found == HQPin::Held) continue;
    // The copy keeps every source value except Branch, which becomes the target branch.
    qshell::sg_AddSQL(ctx, qrec::CopyInsert("PinMaster", PinMasterColumns(), pc.pins, {{"Branch", pc.targetBranch}}));
    // For example, 12000 missing PINs run as batches at 5000 and 10000, and the last 2000 run
    // after the loop.
    if (++count >= kBatchRows) {
      if (!qshell::sg_ExecHQVpnSQL(ctx)) return BatchFailed(ctx);
      qshell::sg_ClearSQL(ctx);
      count = 0;
    }
  }
  // The final partial batch, run only when something is left queued.
  if (!ctx.SQLBatch.Empty() && !qshell::sg_ExecHQVpnSQL(ctx)) return BatchFailed(ctx);
  // Commit is reached only after every batch succeeded; a refused commit is reported through
  // BatchFailed.
  return pins.Commit() || BatchFailed(ctx);
}

// The "STKVPN" trigger for the target branch repeats the incoming trigger's
// fields; one still pending there is not queued again.
bool stkvpn_WriteTrigger(SvrContext& ctx, const PinCopy& pc) {
  qshell::sg_ClearSQL(ctx);
  const std::string source = ctx.CurTrig.Branch;
  // The trigger is written under the target branch; the source branch is restored before either
  // outcome is reported.
  ctx.CurTrig.Branch = pc.targetBranch;
  const bool queued = qpost::swst_WriteTrigger(ctx, "STKVPN", "N", "");
  ctx.CurTrig.Branch = source;
  if (!queued) {
    qshell::sg_ClearSQL(ctx);
    return qshell::sg_TriggerFailed(ctx, "Error Writing STKVPN Trigger", ctx.CurTrig.ReturnMsg);
  }
  if (qshell::sg_ExecSQL(ctx)) return true;
  return qshell::sg_TriggerFailed(ctx, "Error Writing STKVPN Trigger", ctx.LastBatchError);
}

// Both serial-PIN databases must be named in the settings: a connection
// attempt without a name would fail every cycle and hold the branch's queue.
bool Configured(SvrContext& ctx) {
  // Names made only of spaces count as missing.
  if (!qplat::Trim(ctx.BrVPNDBName).empty() && !qplat::Trim(ctx.HQVPNDBName).empty()) return true;
  qshell::sg_TriggerFailed(ctx, "Serial-PIN database not configured");
  return false;
}

}  // namespace

bool stkvpn_Process(SvrContext& ctx, const std::string& docNo, const std::string& targetBranch,
                    const std::string& txTp) {
  PinCopy pc;
  pc.docNo = docNo;
  pc.txTp = txTp;
  // For example, "STKVPN" reads the PINs sold as "STKIBO" and sends them to Text1, while "STKIBO"
  // from the document upload keeps its own type and uses targetBranch.
  pc.saleType = txTp == "STKVPN" ? "STKIBO" : txTp;
  pc.targetBranch = txTp == "STKVPN" ? ctx.CurTrig.Text1 : targetBranch;
  // Checked before any connection is attempted.
  if (!Configured(ctx)) return false;

  qshell::sg_Log(ctx, "Connecting to...: [" + ctx.BrVPNHost + "] - " + ctx.BrVPNDBName);
  if (!qshell::BrVPNConnect(ctx)) {
    const std::string what = "Error Connecting to VPN Database for Branch [" + ctx.CurTrig.Branch + "]";
    qshell::sg_Log(ctx, what);
    qshell::sg_TriggerFailed(ctx, what);
    return false;
  }
  qshell::sg_Log(ctx, "Connected");
  // An open HQ connection is reused; if connecting fails, the branch connection is closed again.
  if (!ctx.vData.HQVPN.Connected() && !qshell::HQVPNConnect(ctx)) {
    qshell::sg_TriggerFailed(ctx, "Error Connecting to the HQ VPN Database");
    ctx.vData.BrVPN.Disconnect();
    return false;
  }

  // Short-circuits, so nothing is written when the read fails, and the trigger is queued only
  // after the PINs were committed.
  const bool ok = stkvpn_ReadSourcePins(ctx, pc) && stkvpn_WriteHQPins(ctx, pc) &&
                  (txTp != "STKVPN" || stkvpn_WriteTrigger(ctx, pc));
  // Closed on both outcomes; the HQ connection stays open for later triggers.
  ctx.vData.BrVPN.Disconnect();
  return ok;
}

namespace {
const bool registered = qshell::RegisterProcessorWithArgs(
    qshell::Routine::stkvpn_Process, [](SvrContext& ctx, const std::vector<std::string>& args) {
      // The arguments arrive as docNo, targetBranch and txTp; args.at throws if fewer than three
      // are given.
      return stkvpn_Process(ctx, args.at(0), args.at(1), args.at(2));
    });
}  // namespace

}  // namespace SysSTKVPN
