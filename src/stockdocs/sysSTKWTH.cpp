#include "stockdocs/sysSTKWTH.h"

#include <cstdint>
#include <utility>

#include "db/DbError.h"
#include "platform/Formats.h"
#include "posting/WooStockQty.h"
#include "records/vtStkBalance.h"
#include "shell/ProcessorKit.h"
#include "stockmaster/SysCheckRange.h"

namespace sysSTKWTH {

using qplat::Q;
using qshell::SvrContext;

namespace {

// One trigger's working state.
struct WarehouseTransfer {
  int64_t HdrRecID = 0;
  std::string HdrStatus, FromWH, ToWH;
  std::string PostDate, PostTime;  // the stamps of every balance row
  qdb::ResultSet det;
};

std::string DocSelection(const SvrContext& ctx) {
  const auto& t = ctx.CurTrig;
  return " WHERE [CO] = " + Q(t.CO) + "   AND [Branch] = " + Q(t.Branch) + "   AND [TxTp] = " + Q(t.TxTp) +
         "   AND [DocNo] = " + Q(t.DocNo);
}

bool ReadFailed(SvrContext& ctx, const std::string& step, const std::string& dbText) {
  qshell::sg_Log(ctx, step + "\r" + dbText);
  return qshell::sg_TriggerFailed(ctx, step, dbText);
}

bool stkwth_ReadLines(SvrContext& ctx, WarehouseTransfer& wt, const std::string& step) {
  auto lines = qshell::pk_ReadHQ(ctx, "SELECT * FROM STKDocDet WITH (NOLOCK)" + DocSelection(ctx) +
                                          " ORDER BY [LineNo]");
  if (!lines.ok) return ReadFailed(ctx, step, lines.error);
  wt.det = std::move(lines.rows);
  return true;
}

bool stkwth_ReadDoc(SvrContext& ctx, WarehouseTransfer& wt) {
  const auto hdr = qshell::pk_ReadHQ(ctx, "SELECT * FROM STKDocHdr WITH (NOLOCK)" + DocSelection(ctx) +
                                              " ORDER BY [RecID]");
  if (!hdr.ok) return ReadFailed(ctx, "[SysSTKWTH - stkwth_ReadDoc] Error Reading STKDocHdr", hdr.error);
  if (hdr.rows.Eof()) {
    const std::string text = "[SysSTKWTH - stkwth_ReadDoc] : NO StkDocHDR Record Found";
    qshell::sg_Log(ctx, text);
    return qshell::sg_TriggerFailed(ctx, text);
  }
  wt.HdrRecID = hdr.rows["RecID"].AsInteger();
  wt.HdrStatus = hdr.rows["Status"].AsString();
  wt.FromWH = hdr.rows["FromWH"].AsString();
  wt.ToWH = hdr.rows["ToWH"].AsString();
  // No lines is no error: the transfer then moves nothing.
  return stkwth_ReadLines(ctx, wt, "[SysSTKWTH - stkwth_ReadDoc] Error Reading STKDocDet");
}

enum class Found { Yes, No, Failed };

// The branch's own stock transactions of the document, dated the day the
// trigger was made, reached HQ with the upload: the branch moved the stock
// itself, and its balance copies bring HQ's balances to its figures, so HQ
// moves nothing. A read HQ refuses ends the trigger rather than risk moving
// the stock a second time.
Found stkwth_isProcessed(SvrContext& ctx) {
  const auto& t = ctx.CurTrig;
  const auto read = qshell::pk_ReadHQ(ctx, "SELECT [RecID] FROM STKTxan WITH (NOLOCK)  WHERE [CO] = " + Q(t.CO) +
                                               "   AND [Branch] = " + Q(t.Branch) + "   AND [TranDate] = " +
                                               Q(t.CreateDate) + "   AND [TxTp] = " + Q(t.TxTp) +
                                               "   AND [DocNo] = " + Q(t.DocNo));
  if (!read.ok) {
    ReadFailed(ctx, "[SysSTKWTH - stkwth_isProcessed] Error Reading STKTXAN", read.error);
    return Found::Failed;
  }
  return read.rows.Eof() ? Found::No : Found::Yes;
}

// A refused read counts as "not found": the ranging check that follows finds
// the row itself, and the posting refuses a line it still cannot find.
bool stkwth_GetStockMaster(SvrContext& ctx, const std::string& stockCode, const std::string& linkCode) {
  const auto& t = ctx.CurTrig;
  const auto read = qshell::pk_ReadHQ(ctx, "SELECT [RecID] FROM STKMaster WITH (NOLOCK)  WHERE [CO] = " + Q(t.CO) +
                                               "   AND [Branch] = " + Q(t.Branch) + "   AND [StockCode] = " +
                                               Q(stockCode) + "   AND [LinkCode] = " + Q(linkCode));
  if (!read.ok) {
    qshell::sg_Log(ctx, "[SysSTKWTH - stkwth_GetStockMaster] Error Reading STKMASTER\r" + read.error);
    return false;
  }
  return !read.rows.Eof();
}

// Ranges at the branch each item HQ does not hold for it; a ranged line takes
// the group master's codes, committed line by line (the ranging commits its
// own rows as it goes). Whatever the ranging left in the outcome is dropped:
// the posting sets it.
void stkwth_RangeMissingItems(SvrContext& ctx, WarehouseTransfer& wt) {
  for (wt.det.First(); !wt.det.Eof(); wt.det.Next()) {
    const std::string stockCode = wt.det["StockCode"].AsString();
    const std::string linkCode = wt.det["LinkCode"].AsString();
    if (stkwth_GetStockMaster(ctx, stockCode, linkCode)) continue;
    SysCheckRange::CheckRangeInputRec check{ctx.CurTrig.CO, ctx.CurTrig.Branch, stockCode, linkCode};
    if (!SysCheckRange::gsmcr_CheckRange(ctx, check)) continue;
    qshell::pk_RequireEmptyBatch(ctx, "stkwth_RangeMissingItems");
    qshell::sg_AddSQL(ctx,
                      std::string("UPDATE STKDocDet SET ") + " [StockCode] = " + Q(check.StockCode) + "," +
                          " [LinkCode] = " + Q(check.LinkCode) + " WHERE [RecID] = " +
                          qplat::QI(wt.det["RecID"].AsInteger()),
                      "NEW");
    if (!qshell::sg_ExecSQL(ctx)) break;
  }
  qshell::sg_TriggerInHand(ctx);
  ctx.CurTrig.ReturnMsg.clear();
}

// The line's two balance rows: in at ToWH, out at FromWH. "0" or the
// refusing record's result.
std::string stkwth_UpdateStkBalance(SvrContext& ctx, const WarehouseTransfer& wt) {
  const double linkQty = wt.det["LinkQty"].AsFloat();
  for (const auto& [wh, onhand] : {std::pair{wt.ToWH, linkQty}, std::pair{wt.FromWH, -linkQty}}) {
    qrec::TStkBalance bal;
    bal.Prepare();
    bal.CO = wt.det["CO"].AsString();
    bal.Branch = ctx.CurTrig.Branch;
    bal.StockCode = wt.det["StockCode"].AsString();
    bal.WH = wh;
    bal.Onhand = onhand;
    bal.LastInvoiceNo = wt.det["DocNo"].AsString();
    bal.DTODate = wt.PostDate;
    bal.DTOTime = wt.PostTime;
    bal.DTOUser = ctx.SvrUser;
    bal.DTOMacID = ctx.MacID;
    std::string refused;
    if (!qshell::pk_AddRecordRow(ctx, bal, [&](const std::string& result) {
          refused = result;
          return false;
        }))
      return refused;
  }
  return "0";
}

// Every line's balances and the header's "9" commit together, so a trigger
// that comes again finds the transfer posted and moves nothing.
bool stkwth_Process_Doc(SvrContext& ctx, WarehouseTransfer& wt) {
  if (!stkwth_ReadLines(ctx, wt, "[SysSTKWTH - stkwth_Process_Doc] Error Reading STKDocDet")) return false;
  qshell::sg_ClearSQL(ctx);
  for (wt.det.First(); !wt.det.Eof(); wt.det.Next()) {
    const std::string stockCode = wt.det["StockCode"].AsString();
    const std::string linkCode = wt.det["LinkCode"].AsString();
    if (!stkwth_GetStockMaster(ctx, stockCode, linkCode)) {
      qshell::sg_ClearSQL(ctx);
      return qshell::sg_TriggerFailed(ctx, "Stock Code NOT FOUND at HQ : " + stockCode + " - " + linkCode);
    }
    const std::string result = stkwth_UpdateStkBalance(ctx, wt);
    if (result != "0") {
      qshell::sg_ClearSQL(ctx);
      return qshell::sg_TriggerFailed(ctx, result);
    }
  }
  qshell::sg_AddSQL(ctx, std::string("UPDATE STKDocHdr SET ") + " [Status] = " + Q("9") + " WHERE [RecID] = " +
                             qplat::QI(wt.HdrRecID));
  return qshell::pk_ExecBatch(ctx, "[SysSTKWTH - stkwth_Process_Doc] Error Writing STKBalance");
}

void ShopPush(SvrContext& ctx, WarehouseTransfer& wt) {
  if (!WooStockQty::ShopStockPushOn(ctx)) return;
  const std::string text = "[stkwth_Process] Updating WooCommerce Stock Quantities - " + ctx.CurTrig.DocNo;
  qshell::sg_Log(ctx, text + "....START");
  WooStockQty::UpdateWooStockQty(ctx, wt.det, "SysSTKWTH:stkwh_UpdateWooStockQty", "SysSTKWTH:stkwh_GetStockData");
  qshell::sg_Log(ctx, text + "....DONE");
}

enum class Outcome { Posted, AlreadyPosted, Failed };

Outcome Transfer(SvrContext& ctx, WarehouseTransfer& wt) {
  if (!stkwth_ReadDoc(ctx, wt)) return Outcome::Failed;
  // HQ's own mark: the "9" this processor sets on HQ's copy in the
  // transaction that moves the balances (the upload writes its copies "7"
  // and keeps a copy marked "9").
  if (wt.HdrStatus == "9") {
    qshell::sg_TriggerDone(ctx, "Document Already Processed");
    return Outcome::AlreadyPosted;
  }
  const Found processed = stkwth_isProcessed(ctx);
  if (processed == Found::Failed) return Outcome::Failed;
  if (processed == Found::Yes) {
    qshell::sg_TriggerDone(ctx, "StkTxan Already Exists - Document Already Processed Successfully");
    return Outcome::AlreadyPosted;
  }
  stkwth_RangeMissingItems(ctx, wt);
  wt.PostDate = qshell::sg_Date(ctx);
  wt.PostTime = qshell::sg_Time();
  return stkwth_Process_Doc(ctx, wt) ? Outcome::Posted : Outcome::Failed;
}

}  // namespace

bool stkwth_Process(SvrContext& ctx) {
  WarehouseTransfer wt;
  Outcome outcome;
  try {
    outcome = Transfer(ctx, wt);
  } catch (const qdb::DbError& e) {  // a value of the HQ copy that is not of its column's kind
    qshell::sg_ClearSQL(ctx);
    return ReadFailed(ctx, "[SysSTKWTH - stkwth_Process] Error Reading the HQ Document", e.what());
  }
  if (outcome != Outcome::Posted) return false;
  qshell::sg_TriggerDone(ctx, "WareHouse Transfer Successfull");
  ShopPush(ctx, wt);
  return true;
}

namespace {
const bool registered = qshell::RegisterProcessor(qshell::Routine::stkwth_Process, &stkwth_Process);
}  // namespace

}  // namespace sysSTKWTH
