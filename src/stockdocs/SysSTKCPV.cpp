#include "stockdocs/SysSTKCPV.h"

#include <cstdint>
#include <string>

#include "platform/Formats.h"
#include "records/RowCopy.h"
#include "records/vtGlgAccTxans.h"
#include "records/vtStkTxan.h"
#include "shell/ProcessorKit.h"

namespace SysSTKCPV {
namespace {

using qplat::Q;

struct Revaluation {
  qdb::ResultSet txan;
  double amount = 0;
  std::string drCr;
  int64_t traceNo = 0;
  int64_t account14 = 0, account15 = 0;
};

std::string DocTag(const qshell::SvrContext& ctx) {
  return "[" + ctx.CurTrig.TxTp + "] - " + ctx.CurTrig.DocNo;
}

std::string TxanKey(const qshell::SvrContext& ctx) {
  const auto& t = ctx.CurTrig;
  return " WHERE [CO] = " + Q(t.CO) + " AND [Branch] = " + Q(t.Branch) + " AND [StockCode] = " + Q(t.StockCode) +
         " AND [TxTp] = " + Q(t.TxTp) + " AND [DocNo] = " + Q(t.DocNo);
}

bool scpv_ReadStkTxan(qshell::SvrContext& ctx, Revaluation& rv) {
  auto read = qshell::pk_ReadBranch(ctx, "SELECT * FROM STKTxan WITH (NOLOCK)" + TxanKey(ctx));
  if (!read.ok) return qshell::pk_TableError(ctx, "STKTxan", read.error, "SysSTKCPV", "scpv_ReadStkTxan", read.error);
  if (read.rows.IsEmpty()) {
    qshell::sg_Log(ctx, "[SysSTKCPV - Stock Txan Record NOT FOUND: " + DocTag(ctx));
    return qshell::sg_TriggerFailed(ctx, "NO Stock Transaction FOUND for DocNo: " + DocTag(ctx));
  }
  rv.txan = std::move(read.rows);
  rv.txan.First();
  rv.amount = rv.txan["Amount"].AsFloat();
  rv.drCr = rv.txan["DrCr"].AsString();
  return true;
}

std::string LegDetails(const qshell::SvrContext& ctx) { return "Cost Revaluation: " + ctx.CurTrig.StockCode; }

// HQ already holding the revaluation's ledger legs means an earlier delivery
// posted it (the copy and the legs commit together). Its stock transaction
// alone does not: a posted claim of the same number copies the branch's
// "STKCPV" movements of that number, the revaluation's among them, and the
// revaluation is then still to be posted, without a second copy.
bool AlreadyPosted(qshell::SvrContext& ctx, bool& posted, bool& copied) {
  const auto& t = ctx.CurTrig;
  const auto legs = qshell::pk_ReadHQ(
      ctx, "SELECT [RecID] FROM GLGAccTxans WITH (NOLOCK) WHERE [CO] = " + Q(ctx.CO) + " AND [TxTp] = " + Q(t.TxTp) +
               " AND [DocNo] = " + qrec::TGlgAccTxans::QAs("DocNo", t.DocNo) + " AND [SourceBranch] = " +
               Q(t.Branch) + " AND [Details] = " + qrec::TGlgAccTxans::QAs("Details", LegDetails(ctx)));
  if (!legs.ok)
    return qshell::pk_TableError(ctx, "GLGAccTxans", legs.error, "SysSTKCPV", "scpv_Process", legs.error);
  const auto read = qshell::pk_ReadHQ(ctx, "SELECT [RecID] FROM STKTxan WITH (NOLOCK)" + TxanKey(ctx));
  if (!read.ok) return qshell::pk_TableError(ctx, "STKTxan", read.error, "SysSTKCPV", "scpv_Process", read.error);
  copied = !read.rows.IsEmpty();
  posted = !legs.rows.IsEmpty();
  return true;
}

bool GlAccount(qshell::SvrContext& ctx, int paramNo, int64_t& account) {
  const std::string value = qplat::Trim(ctx.ParamTables.par_GLG[paramNo]);
  if (qplat::TryStrToInt(value, account)) return true;
  return qshell::sg_TriggerFailed(ctx, "Error Writing CPV Post GL Record: " + DocTag(ctx),
                                  "GL.Param [" + std::to_string(paramNo) + "] is not a whole number : '" + value + "'");
}

bool scpv_WriteGLTxan(qshell::SvrContext& ctx, const Revaluation& rv, int64_t account, const std::string& side) {
  qrec::TGlgAccTxans leg;
  leg.Prepare();
  leg.CO = ctx.CO;
  leg.GLAccNo = static_cast<int32_t>(account);
  leg.GLSubAccNo = 0;
  leg.GLTrace = static_cast<int32_t>(rv.traceNo);
  leg.AP = static_cast<int32_t>(ctx.CurAP);
  leg.TranDate = qshell::sg_Date(ctx);
  leg.TxTp = ctx.CurTrig.TxTp;
  leg.Details = LegDetails(ctx);
  leg.Debit = side == "D" ? rv.amount : 0;
  leg.Credit = side == "D" ? 0 : rv.amount;
  leg.Amount = rv.amount;
  leg.DrCr = side;
  leg.SourceBranch = ctx.CurTrig.Branch;
  leg.DocNo = ctx.CurTrig.DocNo;
  leg.DTODate = qshell::sg_Date(ctx);
  leg.DTOTime = qshell::sg_Time();
  leg.DTOUser = ctx.SvrUser;
  leg.DTOMacID = ctx.MacID;
  leg.DocTxTp = ctx.CurTrig.TxTp;
  leg.Reversal = "N";
  leg.Recon = "N";
  return qshell::pk_AddRecordRow(ctx, leg, "[SysSTKCPV - scpv_WriteGLTxan]");
}

// The copy and both legs commit together, so a revaluation is either wholly
// at HQ (and recognised when it comes again) or not at all. The trace number
// is drawn first and stays used when the batch fails. A copy HQ holds already
// (a posted claim's) is not made again.
bool scpv_PostGL(qshell::SvrContext& ctx, Revaluation& rv, bool copied) {
  if (!GlAccount(ctx, 14, rv.account14) || !GlAccount(ctx, 15, rv.account15)) return false;
  qshell::pk_RequireEmptyBatch(ctx, "scpv_PostGL");
  rv.traceNo = qplat::StrToIntDef(qshell::sg_GenerateDocNo(ctx, ctx.CO, ctx.SHGLG, "GLG", "GLGTRC"), 0);
  if (rv.traceNo == 0) {
    qshell::sg_Log(ctx, "Error Generating GL Trace No.");
    return qshell::sg_TriggerFailed(ctx, "Error Writing CPV Post GL Record: " + DocTag(ctx),
                                    "Error Generating GL Trace No.");
  }
  const std::string first = rv.drCr == "C" ? "C" : "D";
  const std::string second = rv.drCr == "C" ? "D" : "C";
  if (!copied)
    qshell::sg_AddSQL(ctx, qrec::CopyInsert("STKTxan", qrec::ColumnsOf<qrec::TStkTxan>(), rv.txan), "NEW");
  if (!scpv_WriteGLTxan(ctx, rv, rv.account14, first) || !scpv_WriteGLTxan(ctx, rv, rv.account15, second))
    return false;
  if (qshell::sg_ExecSQL(ctx)) return true;
  qshell::sg_Log(ctx, "[SysSTKCPV - Error Writing CPV Transaction Record: " + DocTag(ctx));
  return qshell::sg_TriggerFailed(ctx, "Error Writing CPV Transaction Record: " + DocTag(ctx), ctx.LastBatchError);
}

}  // namespace

bool scpv_Process(qshell::SvrContext& ctx) {
  Revaluation rv;
  if (!scpv_ReadStkTxan(ctx, rv)) return false;
  bool posted = false, copied = false;
  if (!AlreadyPosted(ctx, posted, copied)) return false;
  if (posted) return qshell::sg_TriggerDone(ctx, "CPV Transaction already processed: " + DocTag(ctx));
  return scpv_PostGL(ctx, rv, copied);
}

namespace {
const bool registered = qshell::RegisterProcessor(qshell::Routine::scpv_Process, &scpv_Process);
}

}  // namespace SysSTKCPV
