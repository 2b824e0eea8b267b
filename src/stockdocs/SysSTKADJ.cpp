/*
 * Posts an authorised stock adjustment at HQ when its trigger runs. sadj_Adjustments reads the
 * header and lines and stops if the header already shows status "9". Otherwise it checks the
 * accounting period and the reason's contra account. It then builds one STKBALANCE row and the
 * stock-take date updates for each line, plus the ledger entry when par_CO[20] is "Y", and finally
 * the header's "9", and runs the batch with sg_ExecSQL. A failure at any step records the message
 * in the Adjustment, clears the queued SQL and fails the trigger. On success the trigger is marked
 * done and shop stock quantities are pushed when that push is on.
 */
#include "stockdocs/SysSTKADJ.h"

#include <cstdint>
#include <limits>

#include "db/DbError.h"
#include "platform/Formats.h"
#include "posting/WooStockQty.h"
#include "records/vtGlgPosting.h"
#include "records/vtStkBalance.h"
#include "shell/ProcessorKit.h"

namespace SysSTKADJ {

using qplat::Q;
using qshell::SvrContext;

namespace {

// One trigger's working state. AdjMessage is what a failure reports.
struct Adjustment {
  std::string AdjMessage;
  // sadj_ReadDocument moves the result sets in. Later steps call First() before reading, since an
  // earlier pass may have left the cursor elsewhere.
  qdb::ResultSet hdr, det;
  int64_t HdrRecID = 0;
  // sadj_PostAdjustments copies these from the header before any line is posted. Every balance row
  // and the ledger entry take their date and stamps from here.
  std::string PostDate, FromWH, AdjReason, AuthTime, AuthUser, AuthMacID;
  std::string GLAccNo;  // the reason's contra account, as held
};

// Always returns false, so a step can record its message and stop in a single return statement.
bool Fail(Adjustment& adj, const std::string& message) {
  adj.AdjMessage = message;
  return false;
}

// QI quotes the number as an integer, matching the integer DocNo column.
std::string QuotedDocNo(const SvrContext& ctx) { return qplat::QI(ctx.AdjInput.DocNo); }

bool sadj_ReadDocument(SvrContext& ctx, Adjustment& adj) {
  const auto& in = ctx.AdjInput;
  // The trigger's company and branch select the document. The later period, reason and item
  // lookups use ctx.CO and ctx.BRANCH instead.
  const std::string owner = " WHERE [CO] = " + Q(ctx.CurTrig.CO) + "   AND [Branch] = " + Q(ctx.CurTrig.Branch);
  auto hdr = qshell::pk_ReadHQ(ctx, "SELECT * FROM STKDocHdr WITH (NOLOCK)" + owner + "   AND [TxTp] = " +
                                        Q(in.TxTp) + "   AND [DocNo] = " + QuotedDocNo(ctx) +
                                        " ORDER BY [RecID]");
  if (!hdr.ok)
    return Fail(adj, "[SysSTKADJ : sadj_ReadDocument] SQL Error on Table: STKDOCHDR :-" + std::string("\r") +
                         hdr.error);
  if (hdr.rows.Eof())
    return Fail(adj, "[SysSTKADJ : sadj_ReadDocument] Adjustment Header Record Not Found : " + QuotedDocNo(ctx));
  adj.hdr = std::move(hdr.rows);
  // Every adjustment type ("STKADD", "STKADC") goes with an "STKADJ" header.
  const std::string first5 = in.TxTp.substr(0, 5);
  const std::string type =
      first5 == "STKAD" ? " AND [TxTp] LIKE " + Q(first5 + "%") : " AND [TxTp] = " + Q(in.TxTp);
  auto det = qshell::pk_ReadHQ(ctx, "SELECT * FROM STKDocDet WITH (NOLOCK)" + owner + "   AND [DocNo] = " +
                                        QuotedDocNo(ctx) + type + " ORDER BY [LineNo]");
  if (!det.ok)
    return Fail(adj, "[SysSTKADJ : sadj_ReadDocument] SQL Error on Table: STKDOCDET:-" + std::string("\r") +
                         det.error);
  if (det.rows.Eof())
    return Fail(adj, "[SysSTKADJ : sadj_ReadDocument] Adjustment Details Not Found: " + QuotedDocNo(ctx));
  adj.det = std::move(det.rows);
  return true;
}

// Only the first period, ordered by AP, whose FromDate..ToDate range covers date is checked. No
// covering period is a failure.
bool sadj_ValidAP(SvrContext& ctx, Adjustment& adj, const std::string& date) {
  const auto read = qshell::pk_ReadHQ(ctx, "SELECT * FROM SYSAP WITH (NOLOCK)  WHERE [CO] = " + Q(ctx.CO) +
                                               "   AND [FromDate] <= " + Q(date) + "   AND [ToDate] >= " + Q(date) +
                                               " ORDER BY [AP]");
  if (!read.ok)
    return Fail(adj, "[SysSTKADJ : sadj_ValidAP] SQL Error on Table: SYSAP :-" + std::string("\r") + read.error);
  if (read.rows.Eof())
    return Fail(adj, "[SysSTKADJ : sadj_ValidAP] NO Corresponding Period Found for Date : " + date);
  const std::string closed = "[SysSTKADJ : sadj_ValidAP] Accounting Period for : " + date;
  std::string message;
  if (read.rows["APOpen"].AsString() == "N") message = closed + " is NOT Open ";
  // Both tests run. For a period that is neither open nor active, the later "NOT Active" text is
  // the one reported.
  if (read.rows["APActive"].AsString() == "N") message = closed + " is NOT Active ";
  return message.empty() || Fail(adj, message);
}

// The reason's contra account. When the ledger is posted it must be there and
// be an account number: another text would otherwise post with no contra.
bool sadj_Get_AdjGLAccNo(SvrContext& ctx, Adjustment& adj) {
  const std::string step = "[SysSTKADJ : sadj_Get_AdjGLAccNo] ";
  const auto read = qshell::pk_ReadHQ(ctx, "SELECT * FROM STKAdjReasons WITH (NOLOCK)  WHERE [CO] = " + Q(ctx.CO) +
                                               "   AND [Code] = " + Q(adj.AdjReason) + " ORDER BY [RecID]");
  if (!read.ok) return Fail(adj, step + "SQL Error on Table: STKAdjReasons :-" + "\r" + read.error);
  if (read.rows.Eof()) return Fail(adj, step + "Adjustment Reason NOT FOUND: " + adj.AdjReason);
  // The account is stored as read even when the ledger is off. sadj_PostGL uses it only when it
  // trims to something non-empty.
  adj.GLAccNo = read.rows["GLAccNo"].AsString();
  if (ctx.ParamTables.par_CO[20] != "Y") return true;
  const std::string account = qplat::Trim(adj.GLAccNo);
  if (account.empty()) return Fail(adj, step + "Adjustment Reason Contra GL Account NOT FOUND: " + adj.AdjReason);
  int64_t number = 0;
  // The range test keeps the value within 0..INT32_MAX, so the cast in sadj_PostGL cannot narrow
  // it. "-4" fails here, and so does "3000000000".
  if (!qplat::TryStrToInt(account, number) || number < 0 || number > std::numeric_limits<int32_t>::max())
    return Fail(adj, step + "Adjustment Reason Contra GL Account is NOT a Whole Number: " + adj.AdjReason + " (" +
                         adj.GLAccNo + ")");
  return true;
}

// The item at the context branch; a refused read is reported as not found,
// with the database's text.
bool sadj_GetItem(SvrContext& ctx, Adjustment& adj, const std::string& stockCode, const std::string& linkCode,
                  int64_t& recId, std::string& supplier) {
  const auto read = qshell::pk_ReadHQ(ctx, std::string("SELECT [RecID], [Supplier]") +
                                               "  FROM STKMaster WITH (NOLOCK)  WHERE [CO] = " + Q(ctx.CO) +
                                               "   AND [Branch] = " + Q(ctx.BRANCH) + "   AND [StockCode] = " +
                                               Q(stockCode) + "   AND [LinkCode] = " + Q(linkCode) +
                                               " ORDER BY [RecID]");
  if (!read.ok) return Fail(adj, "Stock Item NOT FOUND : " + stockCode + "\r" + read.error);
  if (read.rows.Eof()) return Fail(adj, "Stock Item NOT FOUND : " + stockCode);
  // Only the first matching item row, ordered by RecID, is used.
  recId = read.rows["RecID"].AsInteger();
  supplier = read.rows["Supplier"].AsString();
  return true;
}

// The ledger by the sign of the document's value: an increase "STKADD"
// against the contra account's credit, a decrease "STKADC" (amounts turned
// positive) against its debit.
bool sadj_PostGL(SvrContext& ctx, Adjustment& adj) {
  // Rewinding makes the totals those of the first header row, wherever earlier reads left the
  // cursor.
  adj.hdr.First();
  double excl = adj.hdr["TotalExcl"].AsFloat();
  double incl = adj.hdr["TotalIncl"].AsFloat();
  double vat = adj.hdr["DocVAT"].AsFloat();
  // A zero-value adjustment posts no ledger entry and still counts as success.
  if (excl == 0) return true;
  std::string txTp = "STKADD", contraSide = "C";
  // Example: TotalExcl -150, TotalIncl -172.50 and DocVAT -22.50 post as STKADC with 150, 172.50
  // and 22.50, and the contra goes on the debit side.
  if (excl < 0) {
    txTp = "STKADC";
    contraSide = "D";
    excl = -excl;
    incl = -incl;
    vat = -vat;
  }
  qrec::TGlgPosting gl(ctx.vData.Quenlor, ctx.vData.Quenlor, ctx.CurrentDir);
  gl.Prepare();
  gl.CO = ctx.CO;
  gl.TxTp = txTp;
  gl.TranDate = adj.PostDate;
  gl.AmntIncl = incl;
  gl.AmntExcl = excl;
  gl.AmntTax = vat;
  gl.AmntCost = excl;
  gl.SourceBranch = ctx.SHSTK;
  gl.Account = "";
  const std::string docNo = std::to_string(adj.hdr["DocNo"].AsInteger());
  gl.DocNo = docNo;
  gl.DocTxTp = "STKADJ";
  gl.Details = adj.hdr["Details"].AsString();
  gl.Remarks = adj.hdr["Reference"].AsString();
  gl.Ref1 = docNo;
  gl.Ref2 = adj.hdr["Reference"].AsString();
  // StrToInt relies on sadj_Get_AdjGLAccNo having already proved the text a whole number within
  // the int32 range.
  if (!qplat::Trim(adj.GLAccNo).empty()) {
    gl.ContraAccNo = static_cast<int32_t>(qplat::StrToInt(adj.GLAccNo));
    gl.ContraAmount = excl;
    gl.ContraDrCr = contraSide;
  }
  // The lambda turns a failed write into the adjustment's message, and its false is what this
  // function returns.
  return qshell::pk_AddRecordRow(
      ctx, gl, [&](const std::string& result) { return Fail(adj, "GL Class Posting Error : " + result); });
}

bool sadj_PostLine(SvrContext& ctx, Adjustment& adj) {
  const std::string txTp = adj.det["TxTp"].AsString();
  const std::string stockCode = adj.det["StockCode"].AsString();
  const std::string linkCode = adj.det["LinkCode"].AsString();
  // A type that is neither would move stock in a direction nobody chose.
  if (txTp != "STKADD" && txTp != "STKADC")
    return Fail(adj, "[SysSTKADJ : sadj_PostAdjustments] Adjustment Type NOT Valid : " + txTp + " - " + stockCode);
  int64_t itemRecId = 0;
  std::string supplier;
  if (!sadj_GetItem(ctx, adj, stockCode, linkCode, itemRecId, supplier)) return false;

  const double linkQty = adj.det["LinkQty"].AsFloat();
  qrec::TStkBalance bal;
  bal.Prepare();
  bal.CO = adj.det["CO"].AsString();
  bal.Branch = adj.det["Branch"].AsString();
  bal.StockCode = stockCode;
  // Each line's balance row takes the header's FromWH.
  bal.WH = adj.FromWH;
  // LinkQty sets the size of the movement and the type sets its sign: an STKADD line of 4 writes
  // Onhand 4, and an STKADC line of 4 writes -4.
  bal.Onhand = txTp == "STKADD" ? linkQty : -linkQty;
  bal.LastInvoiceNo = adj.det["DocNo"].AsString();
  bal.DTODate = adj.PostDate;
  bal.DTOTime = adj.AuthTime;
  bal.DTOUser = adj.AuthUser;
  bal.DTOMacID = adj.AuthMacID;
  if (!qshell::pk_AddRecordRow(ctx, bal, [&](const std::string& result) {
        return Fail(adj, "SQL Error writing STKBALANCE : " + std::string("\r") + result);
      }))
    return false;

  // The stock-take date goes on the item found by RecID. When the item names a supplier, it also
  // goes on that supplier's creditor record at SHCRD.
  qshell::sg_AddSQL(ctx, std::string("UPDATE STKMaster SET ") + " [StockTakeDate] = " + Q(adj.PostDate) +
                             " WHERE [RecID] = " + qplat::QI(itemRecId));
  if (!qplat::Trim(supplier).empty())
    qshell::sg_AddSQL(ctx, std::string("UPDATE CRDMaster SET") + " StockTakeDate = " + Q(adj.PostDate) +
                               " WHERE CO = " + Q(ctx.CO) + " AND Branch = " + Q(ctx.SHCRD) +
                               " AND Account = " + Q(supplier));
  return true;
}

// Balances, stock-take dates, ledger and the header's "9" commit together or
// not at all; the "9" is what a trigger that comes again finds.
bool sadj_PostAdjustments(SvrContext& ctx, Adjustment& adj) {
  adj.hdr.First();
  adj.HdrRecID = adj.hdr["RecID"].AsInteger();
  adj.PostDate = adj.hdr["AuthDate"].AsString();
  adj.FromWH = adj.hdr["FromWH"].AsString();
  adj.AdjReason = adj.hdr["AdjReason"].AsString();
  adj.AuthTime = adj.hdr["AuthTime"].AsString();
  adj.AuthUser = adj.hdr["AuthUser"].AsString();
  adj.AuthMacID = adj.hdr["AuthMacID"].AsString();
  if (!sadj_ValidAP(ctx, adj, adj.PostDate)) return false;
  if (!sadj_Get_AdjGLAccNo(ctx, adj)) return false;

  // Clearing first means the batch holds only this document's statements.
  qshell::sg_ClearSQL(ctx);
  const size_t n = adj.det.RecordCount();
  size_t i = 0;
  // A failing line ends the loop at once, and sadj_Adjustments then clears whatever was queued
  // before it.
  for (adj.det.First(); !adj.det.Eof(); adj.det.Next()) {
    qshell::sg_Log(ctx, "Stock Adjustment: Processing Records - " + std::to_string(++i) + "/" + std::to_string(n));
    if (!sadj_PostLine(ctx, adj)) return false;
  }
  // The ledger entry is added after every line has succeeded, so a failing line never leaves a
  // ledger entry in the batch.
  if (ctx.ParamTables.par_CO[20] == "Y" && !sadj_PostGL(ctx, adj)) return false;
  // The "9" joins the same batch, last.
  qshell::sg_AddSQL(ctx, std::string("UPDATE STKDocHdr SET ") + " [Status] = " + Q("9") + " WHERE [RecID] = " +
                             qplat::QI(adj.HdrRecID));
  if (!qshell::sg_ExecSQL(ctx))
    return Fail(adj, "[SysSTKADJ : sadj_PostAdjustments] Error Writing Adjustment - " + ctx.LastBatchError);
  return true;
}

// Runs only after the trigger is marked done, so a failed shop push does not undo the posting. It
// reuses the lines already read into adj.det.
void ShopPush(SvrContext& ctx, Adjustment& adj) {
  if (!WooStockQty::ShopStockPushOn(ctx)) return;
  const std::string text = "[sadj_Adjustments] Updating WooCommerce Stock Quantities - " + ctx.CurTrig.DocNo;
  qshell::sg_Log(ctx, text + "....START");
  WooStockQty::UpdateWooStockQty(ctx, adj.det, "SysSTKADJ:sadj_UpdateWooStockQty", "SysSTKADJ:sadj_GetStockData");
  qshell::sg_Log(ctx, text + "....DONE");
}

enum class Outcome { Posted, AlreadyPosted, Failed };

// An already posted header stops before the period or reason checks, so a repeated trigger changes
// nothing.
Outcome Adjust(SvrContext& ctx, Adjustment& adj) {
  if (!sadj_ReadDocument(ctx, adj)) return Outcome::Failed;
  if (adj.hdr["Status"].AsString() == "9") return Outcome::AlreadyPosted;
  return sadj_PostAdjustments(ctx, adj) ? Outcome::Posted : Outcome::Failed;
}

}  // namespace

// Returns true only for a fresh posting. An already posted document is reported done but returns
// false.
bool sadj_Adjustments(SvrContext& ctx) {
  Adjustment adj;
  Outcome outcome;
  try {
    outcome = Adjust(ctx, adj);
  } catch (const qdb::DbError& e) {  // a value of the HQ copy that is not of its column's kind
    qshell::sg_ClearSQL(ctx);
    adj.AdjMessage = std::string("[SysSTKADJ : sadj_Adjustments] Error Reading the HQ Document - ") + e.what();
    outcome = Outcome::Failed;
  }
  if (outcome == Outcome::Failed) {
    qshell::sg_ClearSQL(ctx);
    qshell::sg_Log(ctx, adj.AdjMessage);
    // The trigger's failure result becomes this routine's result.
    return qshell::sg_TriggerFailed(ctx, adj.AdjMessage);
  }
  if (outcome == Outcome::AlreadyPosted) {
    qshell::sg_TriggerDone(ctx, "Document Already Processed");
    return false;
  }
  qshell::sg_TriggerDone(ctx, "Transaction Successfull");
  ShopPush(ctx, adj);
  return true;
}

namespace {
// Initialising this namespace-scope constant calls RegisterProcessor during static initialisation.
// Linking this file in is therefore enough to make the routine reachable through its Routine
// value.
const bool registered = qshell::RegisterProcessor(qshell::Routine::sadj_Adjustments, &sadj_Adjustments);
}  // namespace

}  // namespace SysSTKADJ
