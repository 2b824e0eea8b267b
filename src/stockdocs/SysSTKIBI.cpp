/*
 * Posts a branch's inter-branch transfer receipt ("STKIBI") at HQ from HQ's copy of the document.
 * It reads HQ's header and lines and treats the receipt as done when stock transactions of that
 * number already exist, dated the HQ header's AuthDate. Otherwise it takes the authorisation
 * stamps and period from the branch's own header. One batch then carries, for each line, a
 * receiving balance row, a sending in-transit balance row, a stock transaction and possibly a
 * request increment. The closed header, an "STKIBA" trigger for the sending branch and, when
 * company parameter 20 is "Y", a ledger posting follow in the same batch, and only after it
 * commits do the request status and the optional shop stock push run.
 */
#include "stockdocs/SysSTKIBI.h"

#include <cstdint>
#include <vector>

#include "db/DbError.h"
#include "platform/Formats.h"
#include "posting/SysWriteSvrTrig.h"
#include "posting/WooStockQty.h"
#include "records/vtGlgPosting.h"
#include "records/vtStkBalance.h"
#include "records/vtStkTxan.h"
#include "shell/DataUMod.h"
#include "shell/ProcessorKit.h"
#include "shell/SysGen.h"
#include "stockdocs/StkRequestRule.h"

namespace SysSTKIBI {

using qplat::Q;
using qshell::SvrContext;

namespace {

// One trigger's working state.
struct TransferIn {
  // The HQ header's RecID; the closing update targets this row alone.
  int64_t HdrRecID = 0;
  std::string FromBranch, ToBranch, FromWH, ToWH;
  int64_t IBTReqNo = 0;
  std::string AuthDate, AuthTime, AuthUser, AuthMacID;  // the branch's authorisation
  int64_t AP = 0;
  std::string StampDate, StampTime;
  // Both result sets stay open after reading: the lines drive the posting loop and the shop push,
  // and the header feeds transaction and ledger details.
  qdb::ResultSet hdr, det;
};

std::string DocSelection(const SvrContext& ctx) {
  const auto& t = ctx.CurTrig;
  return " WHERE [CO] = " + Q(t.CO) + " AND [Branch] = " + Q(t.Branch) + " AND [TxTp] = " + Q(t.TxTp) +
         " AND [DocNo] = " + Q(t.DocNo);
}

bool FailLogged(SvrContext& ctx, const std::string& message) {
  qshell::sg_Log(ctx, message);
  return qshell::sg_TriggerFailed(ctx, message);
}

bool stkibi_ReadDoc(SvrContext& ctx, TransferIn& ti) {
  const std::string sel = DocSelection(ctx);
  // The header with the lowest RecID supplies every header value.
  auto hdr = qshell::pk_ReadHQ(ctx, "SELECT * FROM STKDocHdr WITH (NOLOCK) " + sel + " ORDER BY [RecID]");
  if (!hdr.ok) return FailLogged(ctx, "[SysSTKIBI - stkibi_ReadDoc] Error Reading STKDocHdr\r" + hdr.error);
  if (hdr.rows.Eof()) return qshell::sg_TriggerFailed(ctx, "NO STKDocHdr Record Found");
  ti.hdr = std::move(hdr.rows);
  ti.HdrRecID = ti.hdr["RecID"].AsInteger();
  ti.FromBranch = ti.hdr["FromBranch"].AsString();
  ti.ToBranch = ti.hdr["ToBranch"].AsString();
  ti.FromWH = ti.hdr["FromWH"].AsString();
  ti.ToWH = ti.hdr["ToWH"].AsString();
  ti.IBTReqNo = ti.hdr["IBTReqNo"].AsInteger();
  // AuthDate holds HQ's value until stkibi_Get_Branch_Hdr replaces it with the branch's, and
  // stkibi_IsProcessed runs in between.
  ti.AuthDate = ti.hdr["AuthDate"].AsString();
  auto det = qshell::pk_ReadHQ(ctx, "SELECT * FROM STKDocDet WITH (NOLOCK) " + sel + " ORDER BY [LineNo]");
  if (!det.ok) return FailLogged(ctx, "[SysSTKIBI - stkibi_ReadDoc] Error Reading STKDocDet\r" + det.error);
  // An empty line set still reads as found; the loop then queues no balance, transaction or
  // request rows.
  ti.det = std::move(det.rows);
  return true;
}

// The receipt's stock transactions are dated the branch's authorisation,
// which the HQ header takes when the receipt posts.
bool stkibi_IsProcessed(SvrContext& ctx, const TransferIn& ti, bool& done) {
  const auto& t = ctx.CurTrig;
  const auto read = qshell::pk_ReadHQ(
      ctx, "SELECT [RecID] FROM StkTxan WITH (NOLOCK) WHERE [CO] = " + Q(t.CO) + " AND [Branch] = " + Q(t.Branch) +
               " AND [TranDate] = " + Q(ti.AuthDate) + " AND [TxTp] = " + Q(t.TxTp) + " AND [DocNo] = " + Q(t.DocNo));
  if (!read.ok) return FailLogged(ctx, "[SysSTKIBI - stkibi_IsProcessed] Error Reading STKTXAN\r" + read.error);
  // One matching row is enough, so the check covers the whole document rather than each line.
  done = !read.rows.Eof();
  return true;
}

bool stkibi_Get_Branch_Hdr(SvrContext& ctx, TransferIn& ti) {
  const auto& t = ctx.CurTrig;
  const auto read = qshell::pk_ReadBranch(
      ctx, "SELECT [AuthDate], [AuthTime], [AuthUser], [AuthMacId], [AP]  FROM STKDocHdr WITH (NOLOCK) " +
               DocSelection(ctx) + " ORDER BY [RecID]");
  if (!read.ok) {
    qshell::sg_Log(ctx, "[stkibi_Get_Branch_Hdr] Error Reading STKDocHdr\r" + read.error);
    // The log keeps the full database text, while the trigger's message is cut to 200 characters.
    return qshell::sg_TriggerFailed(
        ctx, ("[SysUploadStkDoc - stkibi_Get_Branch_Hdr] Error Reading STKDocHdr\r" + read.error).substr(0, 200));
  }
  // The branch must still hold its header, because its authorisation stamps and period are what
  // the receipt posts under.
  if (read.rows.Eof())
    return qshell::sg_TriggerFailed(
        ctx, "NO Source STKDocHdr Record Found : [" + t.CO + "/" + t.Branch + "]-[" + t.TxTp + "] : " + t.DocNo);
  const auto& r = read.rows;
  ti.AuthDate = r["AuthDate"].AsString();
  ti.AuthTime = r["AuthTime"].AsString();
  ti.AuthUser = r["AuthUser"].AsString();
  ti.AuthMacID = r["AuthMacId"].AsString();
  ti.AP = r["AP"].AsInteger();
  return true;
}

bool stkibi_GetStockMaster(SvrContext& ctx, const std::string& stockCode, const std::string& linkCode,
                           const std::string& branch) {
  const auto read = qshell::pk_ReadHQ(ctx, "SELECT * FROM STKMaster WITH (NOLOCK) WHERE [CO] = " + Q(ctx.CurTrig.CO) +
                                               " AND [Branch] = " + Q(branch) + " AND [StockCode] = " + Q(stockCode) +
                                               " AND [LinkCode] = " + Q(linkCode));
  // A failed read and a missing row both return false, so the caller reports either one as a stock
  // code not found.
  return read.ok && !read.rows.Eof();
}

bool stkibi_UpdateSTKBALANCE(SvrContext& ctx, const TransferIn& ti) {
  qrec::TStkBalance bal;
  // One record serves both rows, so CO, stock code, last invoice number and stamps carry over to
  // the second row. For example, with LinkQty 12 the receiving branch and warehouse row has Onhand
  // 12, and the sending row has InTransit -12 and Onhand 0.
  bal.Prepare();
  bal.CO = ti.det["CO"].AsString();
  bal.StockCode = ti.det["StockCode"].AsString();
  bal.LastInvoiceNo = ti.det["DocNo"].AsString();
  bal.DTODate = ti.StampDate;
  bal.DTOTime = ti.StampTime;
  bal.DTOUser = ctx.SvrUser;
  bal.DTOMacID = ctx.MacID;
  const double linkQty = ti.det["LinkQty"].AsFloat();
  bal.Branch = ti.ToBranch;
  bal.WH = ti.ToWH;
  bal.Onhand = linkQty;
  // A failure on the receiving row fails the trigger with the writer's text only, while a failure
  // on the sending row is also logged.
  if (!qshell::pk_AddRecordRow(ctx, bal,
                               [&](const std::string& result) { return qshell::sg_TriggerFailed(ctx, result); }))
    return false;
  bal.Branch = ti.FromBranch;
  bal.WH = ti.FromWH;
  bal.InTransit = -linkQty;
  bal.Onhand = 0;
  return qshell::pk_AddRecordRow(ctx, bal, [&](const std::string& result) {
    return FailLogged(ctx, "[SysSTKIBI - stkibi_UpdateSTKBALANCE] Error Writing to StkBalance: " + result);
  });
}

bool stkibi_UpdateSTKTXAN(SvrContext& ctx, const TransferIn& ti) {
  const auto& l = ti.det;
  qrec::TStkTxan tx(ctx.vData.Quenlor);
  tx.Prepare();
  tx.CO = l["CO"].AsString();
  tx.Branch = ti.ToBranch;
  tx.StockCode = l["StockCode"].AsString();
  tx.LinkCode = l["LinkCode"].AsString();
  tx.TxTp = "STKIBI";
  // The row is dated the branch's authorisation, which is the date stkibi_IsProcessed looks for on
  // a later run.
  tx.TranDate = ti.AuthDate;
  tx.AP = static_cast<int32_t>(ti.AP);
  tx.DocNo = l["DocNo"].AsString();
  tx.RefNo = ti.hdr["Reference"].AsString();
  tx.Qty = l["Quantity"].AsFloat();
  tx.LinkQty = l["LinkQty"].AsFloat();
  tx.Price = l["Price"].AsFloat();
  // Amount is the line's total excluding tax, always debited.
  tx.Amount = l["TotalExcl"].AsFloat();
  tx.DrCr = "D";
  tx.TaxAmount = l["TotalVAT"].AsFloat();
  tx.TaxRate = l["VATRate"].AsFloat();
  tx.TaxIndicator = l["VATCode"].AsString();
  tx.Details = ti.hdr["Details"].AsString();
  tx.LastCostExcl = l["LastCostExcl"].AsFloat();
  tx.LastCostIncl = l["LastCostIncl"].AsFloat();
  tx.AvgCostExcl = l["AvgCostExcl"].AsFloat();
  tx.AvgCostIncl = l["AvgCostIncl"].AsFloat();
  tx.Onhand = l["Onhand"].AsFloat();
  tx.WH = ti.ToWH;
  tx.DTODate = ti.StampDate;
  tx.DTOTime = ti.StampTime;
  // Unlike the balance rows, these rows take the trigger's creating user and machine rather than
  // the server's.
  tx.DTOUser = ctx.CurTrig.CreateUser;
  tx.DTOMacID = ctx.CurTrig.CreateMacID;
  tx.Version = ctx.PrgVersion;
  return qshell::pk_AddRecordRow(ctx, tx, [&](const std::string& result) {
    return FailLogged(ctx, "[SysSTKIBI - stkibi_UpdateSTKTXAN] Error Writing to StkTxan: " + result);
  });
}

// The increment of the requesting branch's request line. A line the request
// does not hold, or a look-up the database refuses, fails the receipt: the
// Part would leave it unposted and forced "9".
bool stkibi_UpdateRequest(SvrContext& ctx, const TransferIn& ti, std::vector<std::string>& increments) {
  const std::string stockCode = ti.det["StockCode"].AsString();
  const std::string linkCode = ti.det["LinkCode"].AsString();
  // The lookup matches ctx.CO, the receiving branch and the request number in the IBRReqNo column;
  // of several matching lines, only the lowest RecID gets the increment.
  const auto read = qshell::pk_ReadHQ(
      ctx, std::string("SELECT [RecID] FROM STKIBTReqDetl WITH (NOLOCK)") + " WHERE [CO] = " + Q(ctx.CO) +
               " AND [Branch] = " + Q(ctx.CurTrig.Branch) + " AND [TxTp] = " + Q("STKIRO") +
               " AND [IBRReqNo] = " + qplat::QI(ti.IBTReqNo) + " AND [StockCode] = " + Q(stockCode) +
               " AND [LinkCode] = " + Q(linkCode) + " ORDER BY [RecID]");
  if (!read.ok)
    return FailLogged(ctx, "[SysSTKIBI - stkibi_UpdateRequest] SQL Error on Table: STKIBTReqDetl :-\r" + read.error);
  if (read.rows.Eof())
    return qshell::sg_TriggerFailed(ctx, "[SysSTKIBI - stkibi_UpdateRequest] Request Line NOT FOUND : Request " +
                                             std::to_string(ti.IBTReqNo) + " - " + stockCode + "/" + linkCode);
  // For example, a line of Quantity 5 against request line RecID 40 queues IBTQty = IBTQty + 5 and
  // sets IBTNo to the receipt's DocNo. Increments are held back so they join the batch after every
  // line's balance and transaction rows.
  increments.push_back(std::string("UPDATE STKIBTReqDetl SET ") + "[IBTQty] = [IBTQty] + " +
                       qplat::QF(ti.det["Quantity"].AsFloat()) + "," + "[IBTNo] = " + Q(ti.det["DocNo"].AsString()) +
                       " WHERE [RecID] = " + qplat::QI(read.rows["RecID"].AsInteger()));
  return true;
}

bool stkibi_ProcessLines(SvrContext& ctx, TransferIn& ti, std::vector<std::string>& increments) {
  qshell::sg_ClearSQL2(ctx);
  // Lines are checked and written in turn, and the first failure stops the loop with the trigger
  // already failed; stkibi_PostDocument clears the partial batch.
  for (ti.det.First(); !ti.det.Eof(); ti.det.Next()) {
    const std::string stockCode = ti.det["StockCode"].AsString();
    const std::string linkCode = ti.det["LinkCode"].AsString();
    // The item must exist in HQ's stock master for the receiving branch under both its stock code
    // and link code.
    if (!stkibi_GetStockMaster(ctx, stockCode, linkCode, ti.ToBranch))
      return qshell::sg_TriggerFailed(
          ctx, "Stock Code NOT FOUND at HQ Branch: " + ti.ToBranch + stockCode + " - " + linkCode);
    if (!stkibi_UpdateSTKBALANCE(ctx, ti) || !stkibi_UpdateSTKTXAN(ctx, ti)) return false;
    // Only lines captured against a request ("R", any case) with a positive request number touch
    // the request.
    if (ti.IBTReqNo > 0 && qplat::SameText(ti.det["CaptureType"].AsString(), "R") &&
        !stkibi_UpdateRequest(ctx, ti, increments))
      return false;
  }
  return true;
}

void stkibi_UpdateDocHeader(SvrContext& ctx, const TransferIn& ti) {
  // Only the header is updated here. It takes the branch's authorisation, which is the date
  // stkibi_IsProcessed matches on later.
  qshell::sg_AddSQL(ctx, std::string(" UPDATE STKDocHdr SET") + " [Status] = " + Q("9") + "," +
                             " [Version] = " + Q(ctx.PrgVersion) + "," + " [AuthDate] = " + Q(ti.AuthDate) + "," +
                             " [AuthTime] = " + Q(ti.AuthTime) + "," + " [AuthUser] = " + Q(ti.AuthUser) + "," +
                             " [AuthMacID] = " + Q(ti.AuthMacID) + "," + " [AP] = " + qplat::QI(ti.AP) +
                             " WHERE [RecID] = " + qplat::QI(ti.HdrRecID));
}

bool stkibi_WriteTrigger(SvrContext& ctx, const TransferIn& ti) {
  const std::string receiver = ctx.CurTrig.Branch;
  // The trigger writer addresses the trigger's current Branch, so it is pointed at the sending
  // branch and put back before the result is checked.
  ctx.CurTrig.Branch = ti.FromBranch;
  const bool queued = qpost::swst_WriteTrigger(ctx, "STKIBA", "N", "");
  ctx.CurTrig.Branch = receiver;
  if (queued) return true;
  return FailLogged(ctx, "[SysSTKIBI - stkibi_WriteTrigger] Unable to Create STKIBA Trigger Record");
}

bool stkibi_PostGL(SvrContext& ctx, TransferIn& ti) {
  // The till connection is opened first when needed, because the posting record is built on both
  // connections.
  if (!ctx.vData.QuenlorTILL.Connected()) qshell::QuenlorTILLConnect(ctx);
  qrec::TGlgPosting gl(ctx.vData.Quenlor, ctx.vData.QuenlorTILL, ctx.CurrentDir);
  gl.Prepare();
  // The header's total excluding tax fills the inclusive, exclusive and cost amounts alike, with
  // zero tax: TotalExcl 250 posts 250, 250, 250 and 0.
  const double totalExcl = ti.hdr["TotalExcl"].AsFloat();
  // DocNo passes through an integer, so leading zeros are lost: "00123" is written as "123".
  const std::string docNo = std::to_string(ti.hdr["DocNo"].AsInteger());
  gl.CO = ctx.CO;
  gl.TxTp = "STKIBI";
  gl.TranDate = qshell::sg_Date(ctx);
  gl.AmntIncl = totalExcl;
  gl.AmntExcl = totalExcl;
  gl.AmntTax = 0;
  gl.AmntCost = totalExcl;
  // SourceBranch is ctx.SHSTK rather than the trigger's branch.
  gl.SourceBranch = ctx.SHSTK;
  gl.DocNo = docNo;
  gl.Ref1 = docNo;
  gl.DocTxTp = "STKIBI";
  gl.Details = ti.hdr["Details"].AsString();
  gl.Remarks = "Inter-Branch Inward";
  gl.Ref2 = ti.hdr["Reference"].AsString();
  return qshell::pk_AddRecordRow(ctx, gl, [&](const std::string& result) {
    return FailLogged(ctx, "[SysSTKIBI - stkibi_PostGL] Error Posting GL Txans: " + result);
  });
}

// Balances, stock transactions, request increments, header, the sending
// branch's trigger and the ledger commit together; the request's status
// follows that commit.
bool stkibi_PostDocument(SvrContext& ctx, TransferIn& ti) {
  // Emptying the batch first means only this receipt's statements commit.
  qshell::sg_ClearSQL(ctx);
  std::vector<std::string> increments;
  bool built = false;
  // Reading a column of the wrong kind throws; the handler drops whatever was queued and fails the
  // trigger.
  try {
    built = stkibi_ProcessLines(ctx, ti, increments);
    if (built) {
      for (const auto& sql : increments) qshell::sg_AddSQL(ctx, sql);
      stkibi_UpdateDocHeader(ctx, ti);
      // The trigger is queued before the ledger posting, so a trigger failure skips the ledger;
      // the ledger posts only when company parameter 20 is "Y".
      built = stkibi_WriteTrigger(ctx, ti) && (ctx.ParamTables.par_CO[20] != "Y" || stkibi_PostGL(ctx, ti));
    }
  } catch (const qdb::DbError& e) {  // a value of the HQ document that is not of its column's kind
    qshell::sg_ClearSQL(ctx);
    return FailLogged(ctx, std::string("[SysSTKIBI - stkibi_PostDocument] Error Reading the HQ Document\r") + e.what());
  }
  if (!built) {
    // This clears the partial batch; the step that failed has already failed the trigger.
    qshell::sg_ClearSQL(ctx);
    return false;
  }
  if (!qshell::pk_ExecBatch(ctx, "[SysSTKIBI - stkibi_PostDocument] Error Posting the Receipt")) return false;
  // The request status runs only after the commit, and its outcome does not change the result. A
  // run that stops before this point is caught up by the already-processed path in stkibi_Process.
  if (ti.IBTReqNo > 0)
    StkRequestRule::UpdateRequestStatus(ctx, ctx.CurTrig.Branch, "STKIRO", ti.IBTReqNo, "SysSTKIBI",
                                        "stkibi_Update_STKIBTReqHdr");
  return true;
}

}  // namespace

// The order matters: the HQ document comes first, then the processed check while AuthDate is still
// HQ's, then the branch header that replaces it.
bool stkibi_Process(SvrContext& ctx) {
  TransferIn ti;
  if (!stkibi_ReadDoc(ctx, ti)) return false;
  bool done = false;
  if (!stkibi_IsProcessed(ctx, ti, done)) return false;
  if (done) {
    // The request's status commits after the receipt: a process that died
    // in between left it undone.
    if (ti.IBTReqNo > 0)
      StkRequestRule::UpdateRequestStatus(ctx, ctx.CurTrig.Branch, "STKIRO", ti.IBTReqNo, "SysSTKIBI",
                                          "stkibi_Update_STKIBTReqHdr");
    const std::string text =
        "[SysSTKIBI - stkibi_IsProcessed] StkTxan Already Exists - Document Already Processed Successfully";
    qshell::sg_Log(ctx, text);
    return qshell::sg_TriggerDone(ctx, text);
  }
  if (!stkibi_Get_Branch_Hdr(ctx, ti)) return false;
  // The stamp is drawn once, so every balance and stock row of the receipt carries the same date
  // and time.
  ti.StampDate = qshell::sg_Date(ctx);
  ti.StampTime = qshell::sg_Time();
  if (!stkibi_PostDocument(ctx, ti)) return false;
  // The trigger is marked done before the shop push, and the push never changes the true result.
  qshell::sg_TriggerDone(ctx, "IBT Authorisation Successfull");
  if (WooStockQty::ShopStockPushOn(ctx)) {
    const std::string text = "[stkibi_Process] Updating WooCommerce Stock Quantities - " + ctx.CurTrig.DocNo;
    qshell::sg_Log(ctx, text + "....START");
    WooStockQty::UpdateWooStockQty(ctx, ti.det, "SysSTKIBI:stkibi_UpdateWooStockQty", "SysSTKIBI:stkibi_GetStockData");
    qshell::sg_Log(ctx, text + "....DONE");
  }
  return true;
}

namespace {
// Registration happens during static initialisation; the flag itself is never read.
const bool registered = qshell::RegisterProcessor(qshell::Routine::stkibi_Process, &stkibi_Process);
}  // namespace

}  // namespace SysSTKIBI
