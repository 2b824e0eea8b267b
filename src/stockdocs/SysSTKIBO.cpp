#include "stockdocs/SysSTKIBO.h"

#include <cstdint>
#include <tuple>
#include <vector>

#include "db/DbError.h"
#include "platform/Formats.h"
#include "records/RowCopy.h"
#include "posting/SysWriteSvrTrig.h"
#include "posting/WooStockQty.h"
#include "records/vtGlgPosting.h"
#include "records/vtStkBalance.h"
#include "shell/DataUMod.h"
#include "shell/ProcessorKit.h"
#include "shell/SysGen.h"
#include "stockdocs/StkDocTables.h"
#include "stockdocs/StkRequestRule.h"

namespace SysSTKIBO {

using qplat::Q;
using qshell::SvrContext;

namespace {

// One trigger's working state.
struct TransferOut {
  int64_t HdrRecID = 0;
  std::string ToBranch, FromBranch, FromWH;
  int64_t IBTReqNo = 0;
  std::string StampDate, StampTime;
  std::string Param232;
  qdb::ResultSet hdr, det, sizes, serials, bins;
};

std::string DocSelection(const SvrContext& ctx, const std::string& branch, const std::string& txTp) {
  const auto& t = ctx.CurTrig;
  return " WHERE [CO] = " + Q(t.CO) + " AND [Branch] = " + Q(branch) + " AND [TxTp] = " + Q(txTp) +
         " AND [DocNo] = " + Q(t.DocNo);
}

bool FailStep(SvrContext& ctx, const std::string& step, const std::string& cause) {
  qshell::sg_Log(ctx, step + "\r" + cause);
  qshell::sg_TriggerFailed(ctx, step, cause);
  return false;
}

// A refused HQ read ends the trigger "5" naming the table.
bool ReadHQ(SvrContext& ctx, const std::string& sql, const std::string& step, qdb::ResultSet& out) {
  auto read = qshell::pk_ReadHQ(ctx, sql);
  if (!read.ok) return FailStep(ctx, step, read.error);
  out = std::move(read.rows);
  return true;
}

bool stkibo_ReadDoc(SvrContext& ctx, TransferOut& to) {
  qshell::sg_Log(ctx, "[SysSTKIBO] Reading Document...");
  const std::string sel = DocSelection(ctx, ctx.CurTrig.Branch, ctx.CurTrig.TxTp);
  const std::string err = "[SysSTKIBO - stkibo_ReadDoc] Error Reading ";
  if (!ReadHQ(ctx, "SELECT * FROM STKDocHdr WITH (NOLOCK) " + sel + " ORDER BY [RecID]", err + "StkDocHdr", to.hdr))
    return false;
  if (to.hdr.Eof()) {
    qshell::sg_TriggerFailed(ctx, "[stkibo_ReadDoc] NO StkDocHdr Record Found");
    return false;
  }
  to.HdrRecID = to.hdr["RecID"].AsInteger();
  to.ToBranch = to.hdr["ToBranch"].AsString();
  to.FromBranch = to.hdr["FromBranch"].AsString();
  to.FromWH = to.hdr["FromWH"].AsString();
  to.IBTReqNo = to.hdr["IBTReqNo"].AsInteger();
  if (!ReadHQ(ctx, "SELECT * FROM STKDocDet WITH (NOLOCK) " + sel + " ORDER BY [LineNo]", err + "StkDocDet", to.det) ||
      !ReadHQ(ctx, "SELECT * FROM STKDocSizes WITH (NOLOCK) " + sel + " ORDER BY [RecID]", err + "STKDocSizes",
              to.sizes) ||
      !ReadHQ(ctx, "SELECT * FROM STKDocSerials WITH (NOLOCK) " + sel + " ORDER BY [RecID]", err + "STKDocSerials",
              to.serials) ||
      !ReadHQ(ctx, "SELECT * FROM STKDocBins WITH (NOLOCK) " + sel + " ORDER BY [RecID]", err + "STKDocBins", to.bins))
    return false;
  qshell::sg_Log(ctx, "[SysSTKIBO] Reading Document...DONE");
  return true;
}

enum class Found { Yes, No, Failed };

Found Exists(SvrContext& ctx, const std::string& sql, const std::string& step) {
  qdb::ResultSet rs;
  if (!ReadHQ(ctx, sql, step, rs)) return Found::Failed;
  return rs.Eof() ? Found::No : Found::Yes;
}

Found stkibo_isProcessed(SvrContext& ctx) {
  qshell::sg_Log(ctx, "[SysSTKIBO] Checking IsProcessed...");
  const Found f = Exists(
      ctx, "SELECT [RecID] FROM STKTxan WITH (NOLOCK) " + DocSelection(ctx, ctx.CurTrig.Branch, ctx.CurTrig.TxTp),
      "[SysSTKIBO - stkibo_isProcessed] Error Reading STKTxan");
  qshell::sg_Log(ctx, "[SysSTKIBO] Checking IsProcessed...DONE");
  return f;
}

Found stkibo_CheckIBI(SvrContext& ctx, const TransferOut& to) {
  qshell::sg_Log(ctx, "[SysSTKIBO] Checking IBI...");
  const Found f = Exists(ctx, "SELECT [RecID] FROM STKDocHdr WITH (NOLOCK) " + DocSelection(ctx, to.ToBranch, "STKIBI"),
                         "[SysSTKIBO - stkibo_CheckIBI] Error Reading STKDocHdr");
  qshell::sg_Log(ctx, "[SysSTKIBO] Checking IBI...DONE");
  return f;
}

bool stkibo_UpdateStkBalance(SvrContext& ctx, const TransferOut& to) {
  qrec::TStkBalance bal;
  bal.Prepare();
  bal.CO = to.det["CO"].AsString();
  bal.Branch = to.FromBranch;
  bal.StockCode = to.det["StockCode"].AsString();
  bal.WH = to.FromWH;
  bal.LastInvoiceNo = to.det["DocNo"].AsString();
  bal.DTODate = to.StampDate;
  bal.DTOTime = to.StampTime;
  bal.DTOUser = ctx.SvrUser;
  bal.DTOMacID = ctx.MacID;
  bal.DispatchQty = 0;
  const double linkQty = to.det["LinkQty"].AsFloat();
  bal.Onhand = -linkQty;
  bal.InTransit = linkQty;
  return qshell::pk_AddRecordRow(ctx, bal, [](const std::string&) { return false; });
}

// The increment of the request line the transfer fills. A line the request
// does not hold is skipped; a look-up the database refuses fails the
// document, so a line is never taken for "not on the request" by mistake.
// The requesting branch's server may rewrite the request (new rows, new
// RecIDs) between this look-up and the document's batch: the increment finds
// its line by the request's keys when it runs, the first such line as the
// look-up would, held against that rewrite.
bool stkibo_UpdateRequest(SvrContext& ctx, const TransferOut& to, std::vector<std::string>& increments) {
  const std::string stockCode = to.det["StockCode"].AsString();
  const std::string linkCode = to.det["LinkCode"].AsString();
  const std::string line = " WHERE [CO] = " + Q(ctx.CO) + " AND [Branch] = " + Q(ctx.CurTrig.Branch) +
                           " AND [TxTp] = " + Q("STKIRI") + " AND [IBRReqNo] = " + qplat::QI(to.IBTReqNo) +
                           " AND [StockCode] = " + Q(stockCode) + " AND [LinkCode] = " + Q(linkCode);
  qdb::ResultSet rs;
  auto read = qshell::pk_ReadHQ(ctx, "SELECT [RecID] FROM STKIBTReqDetl WITH (NOLOCK)" + line + " ORDER BY [RecID]");
  if (!read.ok) {
    qshell::sg_ShowError(ctx, "999999", std::string("SQL Error on Table: STKIBTReqDetl :-") + "\r" + read.error,
                         "SysSTKIBO", "stkibo_UpdateRequest");
    return FailStep(ctx, "[SysSTKIBO - stkibo_UpdateRequest] Error Reading STKIBTReqDetl", read.error);
  }
  rs = std::move(read.rows);
  if (rs.Eof()) return true;
  increments.push_back(std::string("UPDATE STKIBTReqDetl SET ") + "[IBTQty] = [IBTQty] + " +
                       qplat::QF(to.det["Quantity"].AsFloat()) + "," + "[IBTNo] = " + Q(to.det["DocNo"].AsString()) +
                       " WHERE RecID = (SELECT MIN([RecID]) FROM STKIBTReqDetl WITH (UPDLOCK, HOLDLOCK)" + line + ")");
  return true;
}

// Header "5" and every line of the failing item "4", at HQ and then at the
// branch.
void stkibo_SetErrorStatus(SvrContext& ctx, const TransferOut& to, const std::string& stockCode,
                           const std::string& linkCode) {
  const std::string sel = DocSelection(ctx, to.FromBranch, ctx.CurTrig.TxTp);
  auto queue = [&] {
    qshell::sg_ClearSQL(ctx);
    qshell::sg_AddSQL(ctx, "UPDATE STKDocHdr SET  [Status] = " + Q("5") + sel);
    qshell::sg_AddSQL(ctx, "UPDATE STKDocDet SET  [Status] = " + Q("4") + sel + "   AND [StockCode] = " + Q(stockCode) +
                               "   AND [LinkCode] = " + Q(linkCode));
  };
  queue();
  if (!qshell::sg_ExecSQL(ctx)) return;
  queue();
  qshell::sg_ExecBranchSQL(ctx);
}

void stkibo_CreateIBI(SvrContext& ctx, TransferOut& to) {
  qshell::sg_Log(ctx, "[SysSTKIBO] Creating IBI...");
  static const qrec::CopyColumns hdrColumns = StkDocTables::Without(StkDocTables::STKDocHdrColumns(), {"Notes"});
  static const qrec::CopyColumns detColumns =
      StkDocTables::Without(StkDocTables::STKDocDetColumns(), {"SizeItem", "TileItem", "TileBatchTrack"});
  const qrec::CopyOverrides rowKeys = {{"Branch", to.ToBranch}, {"TxTp", "STKIBI"}};
  auto docKeys = rowKeys;
  docKeys.emplace("CO", ctx.CurTrig.CO);
  auto hdrKeys = docKeys;
  hdrKeys.emplace("Status", "8");
  to.hdr.First();
  qshell::sg_AddSQL(ctx, qrec::CopyInsert("STKDocHdr", hdrColumns, to.hdr, hdrKeys));
  const bool presetRecv = qplat::Trim(to.Param232) == "Y";
  for (to.det.First(); !to.det.Eof(); to.det.Next()) {
    auto lineKeys = docKeys;
    if (presetRecv) lineKeys.emplace("RecvQty", qplat::FloatToStr(to.det["Quantity"].AsFloat()));
    qshell::sg_AddSQL(ctx, qrec::CopyInsert("STKDocDet", detColumns, to.det, lineKeys));
  }
  for (auto [table, columns, rows] : {std::tuple{"STKDocSizes", &StkDocTables::STKDocSizesColumns(), &to.sizes},
                                      std::tuple{"STKDocSerials", &StkDocTables::STKDocSerialsColumns(), &to.serials},
                                      std::tuple{"STKDocBins", &StkDocTables::STKDocBinsColumns(), &to.bins}})
    for (rows->First(); !rows->Eof(); rows->Next())
      qshell::sg_AddSQL(ctx, qrec::CopyInsert(table, *columns, *rows, rowKeys));
  qshell::sg_Log(ctx, "[SysSTKIBO] Creating IBI...DONE");
}

// The "STKIBI" trigger for the receiving branch joins SQLBatch.
bool QueueReceivingTrigger(SvrContext& ctx, const TransferOut& to) {
  const std::string sender = ctx.CurTrig.Branch;
  ctx.CurTrig.Branch = to.ToBranch;
  const bool queued = qpost::swst_WriteTrigger(ctx, "STKIBI", "N", "");
  ctx.CurTrig.Branch = sender;
  return queued;
}

// Balances, request increments, receiving document and its trigger commit
// together; the request's status follows that commit.
bool stkibo_Process_Doc(SvrContext& ctx, TransferOut& to) {
  qshell::sg_ClearSQL(ctx);
  qshell::sg_ClearSQL2(ctx);
  std::vector<std::string> increments;
  for (to.det.First(); !to.det.Eof(); to.det.Next()) {
    if (!stkibo_UpdateStkBalance(ctx, to)) {
      stkibo_SetErrorStatus(ctx, to, to.det["StockCode"].AsString(), to.det["LinkCode"].AsString());
      qshell::sg_TriggerFailed(ctx, "[stkibo_Process_Doc] Error Processing IBO Detail Records");
      return false;
    }
    if (to.IBTReqNo > 0 && qplat::Trim(to.det["CaptureType"].AsString()) == "R" &&
        !stkibo_UpdateRequest(ctx, to, increments)) {
      qshell::sg_ClearSQL(ctx);
      return false;
    }
  }
  for (const auto& sql : increments) qshell::sg_AddSQL(ctx, sql);
  stkibo_CreateIBI(ctx, to);
  if (!QueueReceivingTrigger(ctx, to)) {
    qshell::sg_ClearSQL(ctx);
    qshell::sg_TriggerFailed(ctx, "[stkibo_Process_Doc] Error Creating SVRTrigger Records");
    return false;
  }
  if (!qshell::sg_ExecSQL(ctx))
    return FailStep(ctx, "[SysSTKIBO - stkibo_Process_Doc] Error Writing IBO Records", ctx.LastBatchError);
  if (to.IBTReqNo > 0)
    StkRequestRule::UpdateRequestStatus(ctx, ctx.CurTrig.Branch, "STKIRI", to.IBTReqNo, "SysSTKIBO",
                                        "stkibo_Update_STKIBTReqHdr");
  return true;
}

bool stkibo_CloseIBT(SvrContext& ctx, const TransferOut& to) {
  qshell::sg_Log(ctx, "[SysSTKIBO] Closing IBT...");
  qshell::sg_AddSQL(ctx, "UPDATE StkDocHdr SET  [Status] = " + Q("9") + " WHERE [RecID] = " + qplat::QI(to.HdrRecID),
                    "NEW");
  if (!qshell::sg_ExecSQL(ctx))
    return FailStep(ctx, "[SysSTKIBO - stkibo_CloseIBT] Error Closing IBT at HQ", ctx.LastBatchError);
  qshell::sg_AddSQL(
      ctx, "UPDATE StkDocHdr SET  [Status] = " + Q("9") + DocSelection(ctx, ctx.CurTrig.Branch, ctx.CurTrig.TxTp),
      "NEW");
  if (!qshell::sg_ExecBranchSQL(ctx))
    return FailStep(ctx, "[SysSTKIBO - stkibo_CloseIBT] Error Closing IBT at the Branch", ctx.LastBatchError);
  qshell::sg_Log(ctx, "[SysSTKIBO] Closing IBT...DONE");
  return true;
}

// The ledger rows of the transfer, ready for the batch; "" with the trigger
// ended when the posting is refused.
bool stkibo_PostGL(SvrContext& ctx, TransferOut& to, std::string& sql) {
  if (!ctx.vData.QuenlorTILL.Connected()) qshell::QuenlorTILLConnect(ctx);
  qrec::TGlgPosting gl(ctx.vData.Quenlor, ctx.vData.QuenlorTILL, ctx.CurrentDir);
  gl.Prepare();
  to.hdr.First();
  gl.CO = ctx.CO;
  gl.TxTp = "STKIBO";
  gl.TranDate = qshell::sg_Date(ctx);
  gl.AmntIncl = to.hdr["TotalIncl"].AsFloat();
  gl.AmntExcl = to.hdr["TotalExcl"].AsFloat();
  gl.AmntTax = to.hdr["DocVAT"].AsFloat();
  gl.AmntCost = to.hdr["TotalExcl"].AsFloat();
  gl.SourceBranch = ctx.SHSTK;
  gl.DocNo = std::to_string(to.hdr["DocNo"].AsInteger());
  gl.DocTxTp = "STKIBO";
  // The source is the stock-sharing code, the same for every branch sharing
  // the stock; the sending branch, which numbered the transfer, is told here.
  gl.Ref1 = ctx.CurTrig.Branch;
  gl.Details = to.hdr["Details"].AsString();
  gl.Remarks = "Inter-Branch Transfer OUT";
  const std::string result = gl.GenerateSQL();
  if (result != "0") {
    const std::string text = "[SysSTKIBO - stkibo_PostGL] Error Posting GL Txans: " + result;
    qshell::sg_Log(ctx, text);
    qshell::sg_TriggerFailed(ctx, text);
    return false;
  }
  sql = gl.ReturnSQL();
  return true;
}

void ShopPush(SvrContext& ctx, TransferOut& to) {
  if (!WooStockQty::ShopStockPushOn(ctx)) return;
  const std::string text = "[stkibo_Process] Updating WooCommerce Stock Quantities - " + ctx.CurTrig.DocNo;
  qshell::sg_Log(ctx, text + "....START");
  WooStockQty::UpdateWooStockQty(ctx, to.det, "SysSTKIBO:stkibo_UpdateWooStockQty", "SysSTKIBO:stkibo_GetStockData");
  qshell::sg_Log(ctx, text + "....DONE");
}

void AlreadyProcessed(SvrContext& ctx) { qshell::sg_TriggerDone(ctx, "stkibo_isProcessed - Already Processed"); }

// HQ holds no stock transactions of the document: HQ moves the stock. A
// receiving document already at HQ means an earlier run moved it.
bool PathA(SvrContext& ctx, TransferOut& to) {
  const Found ibi = stkibo_CheckIBI(ctx, to);
  if (ibi == Found::Failed) return false;
  if (ibi == Found::Yes) {
    // An earlier run committed the posting; the request's status commits
    // after it, and a process that died in between left it undone.
    if (to.IBTReqNo > 0)
      StkRequestRule::UpdateRequestStatus(ctx, ctx.CurTrig.Branch, "STKIRI", to.IBTReqNo, "SysSTKIBO",
                                          "stkibo_Update_STKIBTReqHdr");
    if (!stkibo_CloseIBT(ctx, to)) return false;
    AlreadyProcessed(ctx);
    return true;
  }
  to.StampDate = qshell::sg_Date(ctx);
  to.StampTime = qshell::sg_Time();
  qshell::sg_Log(ctx, "[SysSTKIBO] Processing Document...");
  if (!stkibo_Process_Doc(ctx, to)) return false;
  if (!stkibo_CloseIBT(ctx, to)) return false;
  qshell::sg_Log(ctx, "[SysSTKIBO] Processing Document...DONE");
  qshell::sg_TriggerDone(ctx, "Inter-Branch Transfer Successful (STKIBO and STKIBI)");
  ShopPush(ctx, to);
  qshell::sg_Log(ctx, "[SysSTKIBO] IBT Processed");
  qshell::sg_Log(ctx, "[SysSTKIBO]  ");
  return true;
}

// The branch booked the stock itself: HQ adds the receiving document and its
// trigger when missing and the ledger when the company posts it and HQ holds
// none of the document yet, all in one transaction. The ledger is the
// sending branch's: another branch sharing the stock accounts numbers its
// own transfers. Lines written before they named their sender count for any.
bool PathB(SvrContext& ctx, TransferOut& to) {
  const Found ibi = stkibo_CheckIBI(ctx, to);
  if (ibi == Found::Failed) return false;
  std::string ledger;
  if (ctx.ParamTables.par_CO[20] == "Y") {
    const Found posted = Exists(ctx,
                                "SELECT [RecID] FROM GLGAccTxans WITH (NOLOCK) WHERE [CO] = " + Q(ctx.CO) +
                                    " AND [DocTxTp] = " + Q("STKIBO") + " AND [SourceBranch] = " + Q(ctx.SHSTK) +
                                    " AND [DocNo] = " + Q(std::to_string(to.hdr["DocNo"].AsInteger())) +
                                    " AND ([Ref1] = " + Q(ctx.CurTrig.Branch) + " OR [Ref1] = " + Q("") + ")",
                                "[SysSTKIBO - stkibo_PostGL] Error Reading GLGAccTxans");
    if (posted == Found::Failed) return false;
    if (posted == Found::No && !stkibo_PostGL(ctx, to, ledger)) return false;
  }
  qshell::sg_ClearSQL(ctx);
  if (ibi == Found::No) {
    stkibo_CreateIBI(ctx, to);
    if (!QueueReceivingTrigger(ctx, to)) {
      qshell::sg_ClearSQL(ctx);
      qshell::sg_TriggerFailed(ctx, "Error Creating SVRTrigger Records");
      return false;
    }
  }
  if (!ledger.empty()) qshell::sg_AddSQL(ctx, ledger);
  if (!qshell::sg_ExecSQL(ctx))
    return FailStep(ctx, "[SysSTKIBO - stkibo_PostGL] Error Writing IBI and GL Records", ctx.LastBatchError);
  if (!stkibo_CloseIBT(ctx, to)) return false;
  AlreadyProcessed(ctx);
  ShopPush(ctx, to);
  return true;
}

}  // namespace

bool stkibo_Process(SvrContext& ctx) {
  TransferOut to;
  if (!stkibo_ReadDoc(ctx, to)) return false;
  to.Param232 = qshell::sg_GetParam(ctx, ctx.CurTrig.CO, ctx.CurTrig.Branch, "STK", "", "232");
  const Found processed = stkibo_isProcessed(ctx);
  if (processed == Found::Failed) return false;
  try {
    return processed == Found::No ? PathA(ctx, to) : PathB(ctx, to);
  } catch (const qdb::DbError& e) {  // a value of the HQ copy that is not of its column's kind
    qshell::sg_ClearSQL(ctx);
    return FailStep(ctx, "[SysSTKIBO - stkibo_Process] Error Reading the HQ Document", e.what());
  }
}

namespace {
const bool registered = qshell::RegisterProcessor(qshell::Routine::stkibo_Process, &stkibo_Process);
}  // namespace

}  // namespace SysSTKIBO
