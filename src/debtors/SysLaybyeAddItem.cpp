/*
 * Copies a laybye item added at a branch to HQ. slbai_Process takes the laybye key from the
 * trigger's Account and DocNo and the line number from Text3. It then reads the branch's laybye
 * header and the added line, and asks HQ whether it already holds that line. When HQ does not, one
 * batch updates HQ's header from the branch copy, inserts the line and adds a debit ledger row for
 * the line's LineTotalIncl. When HQ does, the trigger is marked done without writing. Any failed
 * step fails the trigger and logs its message.
 */
#include "debtors/SysLaybyeAddItem.h"

#include "debtors/LaybyeRecords.h"
#include "platform/Formats.h"
#include "shell/ProcessorKit.h"
#include "shell/SysGen.h"

namespace SysLaybyeAddItem {

using qplat::Q;
using qshell::SvrContext;

namespace {

const char* kUnit = "SysLaybyeAddItem";

// The laybye key and line number come from the trigger. header and line are the branch rows that
// the writers copy to HQ as they stand.
struct AddedItem {
  std::string LBCustNo, LBNo, StockCode;
  int32_t LineNo = 0;
  double Amount = 0;  // the added line's LineTotalIncl
  qdb::ResultSet header, line;
};

// The line number travels as text; only plain decimal digits name a line.
bool LineNumber(const std::string& text, int32_t& out) {
  const std::string t = qplat::Trim(text);
  // Nine digits at most keep the value below INT32_MAX, so the conversion cannot overflow: "0012"
  // gives 12, while "", "-3", "1.5" and "1234567890" are refused.
  if (t.empty() || t.size() > 9) return false;
  for (char c : t)
    if (c < '0' || c > '9') return false;
  out = static_cast<int32_t>(qplat::StrToInt(t));
  return true;
}

// The added line at the branch and at HQ: found by the branch that captured
// it, not by the branch it is filed under.
std::string LineTest(const SvrContext& ctx, const AddedItem& a) {
  const auto& t = ctx.CurTrig;
  // TxTp is fixed to "POSLBS" whatever the trigger's own type. The branch read and the HQ check
  // share this test, so the duplicate check looks for exactly the row the insert would write.
  return " WHERE [CO] = " + Q(t.CO) + "   AND [SourceBranch] = " + Q(t.Branch) + "   AND [TxTp] = " + Q("POSLBS") +
         "   AND [DocNo] = " + Q(a.LBNo) + "   AND [Account] = " + Q(a.LBCustNo) + "   AND [LineNo] = " +
         Q(qplat::IntToStr(a.LineNo));
}

bool slbai_Read_SourceData(SvrContext& ctx, AddedItem& a) {
  const auto& t = ctx.CurTrig;
  std::string error;
  // The header is keyed by Branch, not SourceBranch, together with the laybye customer and number.
  if (!qshell::pk_ReadBranchOrShow(ctx, a.header, "POSLBHead",
                                   std::string("SELECT * FROM POSLBHead WITH (NOLOCK) ") + " WHERE [CO] = " + Q(t.CO) +
                                       "   AND [Branch] = " + Q(t.Branch) + "   AND [LBCustNo] = " + Q(a.LBCustNo) +
                                       "   AND [LBNo] = " + Q(a.LBNo),
                                   error, kUnit, "slbai_Read_SourceData")) {
    qshell::sg_TriggerFailed(ctx, "SQL Error Reading POSLBHead", error);
    return false;
  }
  if (a.header.Eof()) {
    qshell::sg_TriggerFailed(ctx, "POSLBHead NOT FOUND : [" + t.TxTp + "] - " + t.DocNo);
    return false;
  }
  if (!qshell::pk_ReadBranchOrShow(ctx, a.line, "POSLBDetail",
                                   std::string("SELECT * FROM POSLBDetail WITH (NOLOCK) ") + LineTest(ctx, a), error,
                                   kUnit, "slbai_Read_SourceData")) {
    qshell::sg_TriggerFailed(ctx, "SQL Error Reading POSLBDetail", error);
    return false;
  }
  if (a.line.Eof()) {
    qshell::sg_TriggerFailed(ctx, "POSLBDetail NOT FOUND : [" + t.TxTp + "] - " + t.DocNo);
    return false;
  }
  // The ledger row's amount is taken from the branch line, so a line of 150.00 becomes a 150.00
  // debit.
  a.Amount = a.line["LineTotalIncl"].AsFloat();
  return true;
}

// 1 when HQ holds the line, 0 when not, -1 when that cannot be told (the
// trigger has failed then: an unreadable HQ is no proof the item is new).
int slbai_IsProcessed(SvrContext& ctx, AddedItem& a) {
  qdb::ResultSet rs;
  std::string error;
  // Only whether a row exists is used; the selected columns are not read.
  if (!qshell::pk_ReadHQOrShow(ctx, rs, "POSLBDetail",
                               std::string("SELECT [RecID], [Status] FROM POSLBDetail WITH (NOLOCK) ") + LineTest(ctx, a),
                               error, kUnit, "slbai_IsProcessed")) {
    qshell::sg_TriggerFailed(ctx, "SQL Error Reading HQ POSLBDetail", error);
    return -1;
  }
  return rs.Eof() ? 0 : 1;
}

// A plain UPDATE: HQ without the header keeps none, the line still goes in.
bool slbai_Update_POSLBHead(SvrContext& ctx, AddedItem& a) {
  const auto& t = ctx.CurTrig;
  // Rewinds the header so that the values copied come from its first row.
  a.header.First();
  qshell::sg_AddSQL(ctx, "UPDATE POSLBHEAD SET " + qrec::CopyAssignments(LaybyeRecords::HeadColumns(), a.header) +
                             " WHERE [CO] = " + Q(t.CO) + "   AND [Branch] = " + Q(t.Branch) +
                             "   AND [LBCustNo] = " + Q(a.LBCustNo) + "   AND [LBNo] = " + Q(a.LBNo));
  return true;
}

bool slbai_Insert_POSLBDetail(SvrContext& ctx, AddedItem& a) {
  a.line.First();
  // Inserts the branch line's LineColumns into HQ's POSLBDETAIL.
  qshell::sg_AddSQL(ctx, qrec::CopyInsert("POSLBDETAIL", LaybyeRecords::LineColumns(), a.line));
  return true;
}

bool slbai_Create_POSLBTXAN(SvrContext& ctx, AddedItem& a, qrec::TPosLBTxan& record, std::string& error) {
  LaybyeRecords::LedgerRow row;
  row.LBCustNo = a.LBCustNo;
  row.LBNo = a.LBNo;
  row.TxTp = "POSLAI";
  row.Details = "LAYBYE: Add Item";
  row.Amount = a.Amount;
  row.DrCr = "D";
  return LaybyeRecords::AddLedgerRow(ctx, record, row, error, kUnit, "slbai_Create_POSLBTXAN");
}

bool slbai_WriteItem(SvrContext& ctx, AddedItem& a) {
  qrec::TPosLBTxan record(ctx.vData.Quenlor);
  // Starts from an empty batch so no earlier statement joins this transaction.
  qshell::sg_ClearSQL(ctx);
  slbai_Update_POSLBHead(ctx, a);
  slbai_Insert_POSLBDetail(ctx, a);
  std::string error;
  if (!slbai_Create_POSLBTXAN(ctx, a, record, error)) {
    // Drops the queued UPDATE and INSERT, so neither is left in the batch without the ledger row.
    qshell::sg_ClearSQL(ctx);
    qshell::sg_TriggerFailed(ctx, "Error Writing POSLBTxan : " + ctx.CurTrig.DocNo, error);
    return false;
  }
  // pk_ExecBatch reports its own failure with the message given here.
  if (!qshell::pk_ExecBatch(ctx, "Error Writing Laybye Adding Item : " + a.LBNo)) return false;
  return true;
}

}  // namespace

bool slbai_Process(SvrContext& ctx) {
  AddedItem a;
  a.LBCustNo = ctx.CurTrig.Account;
  a.LBNo = ctx.CurTrig.DocNo;
  a.StockCode = ctx.CurTrig.StockCode;
  // The line number is checked before any read, so text such as "12a" fails the trigger without
  // touching either database.
  if (!LineNumber(ctx.CurTrig.Text3, a.LineNo)) {
    qshell::sg_TriggerFailed(ctx, "Laybye Item Line Number Invalid : " + ctx.CurTrig.DocNo,
                             "\"" + ctx.CurTrig.Text3 + "\" is not a whole number");
    return false;
  }
  qshell::sg_Log(ctx, "Start Adding Laybye Item : " + a.StockCode);
  // Cleared so that the log written after a failure shows only this run's message.
  ctx.CurTrig.ReturnMsg.clear();
  bool ok = slbai_Read_SourceData(ctx, a);
  if (ok) {
    const int processed = slbai_IsProcessed(ctx, a);
    if (processed == 1) {
      qshell::sg_TriggerDone(ctx, "Laybye Item Already Processed");
      qshell::sg_Log(ctx, ctx.CurTrig.ReturnMsg);
      return true;
    }
    // A result of -1 has already failed the trigger in slbai_IsProcessed, so here it only leads to
    // the log below.
    ok = processed == 0 && slbai_WriteItem(ctx, a);
  }
  if (!ok) {
    qshell::sg_Log(ctx, ctx.CurTrig.ReturnMsg);
    return false;
  }
  qshell::sg_TriggerDone(ctx, "Transaction Successfull");
  return true;
}

namespace {
// Binds the routine to slbai_Process when the program is loaded.
const bool registered = qshell::RegisterProcessor(qshell::Routine::slbai_Process, &slbai_Process);
}  // namespace

}  // namespace SysLaybyeAddItem
