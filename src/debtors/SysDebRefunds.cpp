#include "debtors/SysDebRefunds.h"

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

#include "db/DbError.h"
#include "platform/Formats.h"
#include "records/DebRefundPosted.h"
#include "records/RowCopy.h"
#include "posting/SysDEBBalance_ReCalc.h"
#include "posting/SysGLG.h"
#include "posting/SysWriteSvrTrig.h"
#include "records/TableColumns.h"
#include "records/TillPayout.h"
#include "records/Upsert.h"
#include "records/vtDebTxan.h"
#include "records/vtGlgAccTxans.h"
#include "records/vtGlgPosting.h"
#include "shell/DataUMod.h"
#include "shell/ProcessorKit.h"
#include "shell/SysGen.h"
#include "shell/SysLoadData.h"

namespace SysDebRefunds {

using qplat::Q;
using qplat::Trim;
using qshell::SvrContext;

namespace {

// The pay-outs as HQ keeps them, less the goods-received voucher the
// supplier payment fills.
const qrec::CopyColumns& TillPayoutColumns() {
  static const qrec::CopyColumns cols = qrec::ColumnsWithout(qrec::POSPayOutsColumns(), {"GRVNo"});
  return cols;
}
const qrec::CopyColumns& CashOfficePayoutColumns() {
  static const qrec::CopyColumns cols = qrec::ColumnsWithout(qrec::POSCOFPayOutsColumns(), {"GRVNo"});
  return cols;
}

struct Refund {
  std::string docNo;        // the refund's document number (the trigger's)
  int32_t glTrace = 0;      // of a linked-account posting; 0 otherwise
  int64_t ap = 0;           // CurAP, then the period of the pay date
  std::string glParam4;     // the refund account of the two-line posting
  std::string cohAccount;   // the paying branch's cash-on-hand account
  bool cashOffice = false;  // Text1 "COF"
  qdb::ResultSet payout;    // the branch's pay-out row
  std::string debtor, payDate;
  // The pay-outs of the number that HQ held already, passed over on the way
  // to the one posted (debtor, period): a run stopped by a crash between a
  // posting and its recalculation leaves nothing else to tell it by.
  std::vector<std::pair<std::string, int64_t>> held;
  // The whole numbers the rows need.
  int64_t txNo = 0, refundAccNo = 0, cohAccNo = 0;

  const char* Table() const { return cashOffice ? "POSCOFPayouts" : "POSPayOuts"; }
  // Where it was paid, as the debtor transaction records it.
  std::string Series() const { return cashOffice ? "COF" : "TIL"; }
  // The till that paid the pay-out the cursor is on: the debtor transaction
  // records it; only a till's is asked for when testing "already posted".
  std::string Till() const { return payout[qrec::PayoutTillColumn(Series())].AsString(); }
};

// The debtor transaction's type: the till's pay-out code, or the trigger's
// type for the cash office ("DEBRFN" both in practice).
std::string DebTxTp(const SvrContext& ctx, const Refund& rf) {
  return rf.cashOffice ? ctx.CurTrig.TxTp : rf.payout["PayoutCode"].AsString();
}

bool debrfn_Read_SourceData(SvrContext& ctx, Refund& rf) {
  const auto& t = ctx.CurTrig;
  const std::string source = Trim(t.Text1);
  if (source == "COF") {
    rf.cashOffice = true;
  } else if (!source.empty() && source != "TILL") {
    return qshell::sg_TriggerFailed(ctx, "[debrfn_Read_SourceData] Unknown Pay-out Source in Text1 : \"" + t.Text1 +
                                             "\" (TILL, COF or empty expected)");
  }
  const std::string payoutCode = rf.cashOffice ? t.LinkCode : t.TxTp;
  auto read = qshell::pk_ReadBranch(ctx, std::string("SELECT * FROM ") + rf.Table() + " WITH (NOLOCK) " +
                                         " WHERE [CO] = " + Q(t.CO) + " AND [Branch] = " + Q(t.Branch) +
                                         " AND [TxTp] = " + Q("POSCOP") + " AND [DocNo] = " + Q(rf.docNo) +
                                         " AND [PayoutCode] = " + Q(payoutCode) + " AND [GLAcNo] = " + Q("DEBPAY") +
                                         qrec::TriggerTillCondition(rf.Series(), t.TillNo));
  if (!read.ok) {
    const std::string msg = std::string("SQL Error on Table: POSPayouts :-") + "\r" + read.error;
    qshell::sg_ShowError(ctx, "DEFRFN-01", msg, "SysDebRefunds", "debrfn_Read_SourceData");
    return qshell::sg_TriggerFailed(ctx, msg);
  }
  rf.payout = std::move(read.rows);
  if (rf.payout.Eof())
    return qshell::sg_TriggerFailed(ctx, "POSPayOuts Record NOT FOUND : [" + t.TxTp + "] - " + t.DocNo);
  return true;
}

// Each debtor of the pay-outs given (debtor, period) from the earliest of its
// periods, in the order first named.
void debrfn_Recalculate(SvrContext& ctx, const std::vector<std::pair<std::string, int64_t>>& payouts) {
  std::vector<std::pair<std::string, int64_t>> from;
  for (const auto& [debtor, ap] : payouts) {
    const auto it = std::find_if(from.begin(), from.end(), [&](const auto& d) { return d.first == debtor; });
    if (it == from.end())
      from.emplace_back(debtor, ap);
    else
      it->second = std::min(it->second, ap);
  }
  for (const auto& [debtor, ap] : from)
    if (!SysDEBBalance_ReCalc::deb_Calc_OI_Aged_Balance(ctx, debtor, ap))
      qshell::sg_Log(ctx, "[SysDebRefunds - debrfn_PostRefund] Aged balance recalculation failed for " + debtor);
}

// Takes the pay-out row the cursor is on: its debtor and its pay date.
void TakePayout(Refund& rf) {
  rf.debtor = rf.payout["SAPGLAcNo"].AsString();
  rf.payDate = rf.payout["PayDate"].AsString();
}

// False when HQ holds the refund already (the trigger then ends "9") or the
// look-up failed. The branch may keep pay-outs of other days under the
// number (a cash office's are known by number and pay date), and each till
// numbers its own: the first that HQ does not hold is the one posted, and the
// refund is held once all are.
bool IsNotPosted(SvrContext& ctx, Refund& rf) {
  for (; !rf.payout.Eof(); rf.payout.Next()) {
    TakePayout(rf);
    const qrec::DebRefundKey key{ctx.CurTrig.CO,     ctx.SHDEB,        rf.debtor,
                                 ctx.CurTrig.Branch, DebTxTp(ctx, rf), rf.payout["DocNo"].AsString(),
                                 rf.payDate,        rf.Till()};
    std::string error;
    // A cash-office pay-out may have been posted by the cash office's own refund
    // posting already.
    const auto posted = rf.cashOffice ? qrec::CashOfficePayoutPosted(ctx.vData.Quenlor, key, error)
                                      : qrec::DebRefundPosted(ctx.vData.Quenlor, key, error);
    switch (posted) {
      case qrec::RefundPosted::No:
        return true;
      case qrec::RefundPosted::Yes:
        rf.held.emplace_back(rf.debtor, qshell::sld_GetAPForDate(ctx, rf.payDate));
        continue;
      case qrec::RefundPosted::ReadFailed:
        return qshell::sg_TriggerFailed(ctx, "[debrfn_Process] SQL Error Reading DEBTxan", error);
    }
  }
  // The refund may have committed on a run that stopped before its
  // recalculation, and so may another pay-out of the number: the balances
  // still follow each.
  debrfn_Recalculate(ctx, rf.held);
  qshell::sg_TriggerDone(ctx, "DebTxan Already Exists - Document Already Processed Successfully");
  return false;
}

bool debrfn_Read_DEBMaster(SvrContext& ctx, const Refund& rf) {
  const auto read = qshell::pk_ReadHQ(ctx,
                    std::string("SELECT [Account], [Name] FROM DEBMaster WITH (NOLOCK) ") + " WHERE [CO] = " +
                    Q(ctx.CO) + " AND [Branch] = " + Q(ctx.SHDEB) + " AND [Account] = " + Q(rf.debtor));
  if (!read.ok)
    return qshell::pk_TableError(ctx, "DEBMaster", read.error, "SysDebRefunds", "debrfn_Read_DEBMaster",
                                 std::string("SQL Error on Table: DEBMaster :-") + "\r" + read.error);
  if (!read.rows.Eof()) return true;
  return qshell::sg_TriggerFailed(ctx, "Debtor Account DOES NOT EXISTS at Head Office: " + rf.debtor);
}

// The document number and the ledger accounts are texts that the rows need
// as whole numbers: one that is not ends the trigger before anything is taken.
bool ConvertNumbers(SvrContext& ctx, Refund& rf, bool twoLinePosting) {
  const std::string docNo = rf.payout["DocNo"].AsString();
  if (!qplat::TryStrToInt(docNo, rf.txNo))
    return qshell::sg_TriggerFailed(ctx,
                                    "[debrfn_PostRefund] Document Number is not a whole number : \"" + docNo + "\"");
  if (!qplat::TryStrToInt(rf.cohAccount, rf.cohAccNo))
    return qshell::sg_TriggerFailed(ctx, "[debrfn_PostRefund] Cash-on-Hand GL Account of Branch " + ctx.CurTrig.Branch +
                                             " is not a whole number : \"" + rf.cohAccount + "\"");
  if (twoLinePosting && !qplat::TryStrToInt(rf.glParam4, rf.refundAccNo))
    return qshell::sg_TriggerFailed(
        ctx, "[debrfn_PostRefund] GL Parameter 4 (Refund Account) is not a whole number : \"" + rf.glParam4 + "\"");
  return true;
}

// The pay-out row as the branch holds it. The cash office's day upload (and
// the till's disbursement upload) may have copied it to HQ already, under
// the key they test; it is then brought up to date instead of doubled.
void debrfn_CopyPayout(SvrContext& ctx, const Refund& rf) {
  static const std::vector<std::string_view> cofKey = {"CO",         "Branch", "PayDate",  "TxTp",
                                                       "PayoutCode", "DocNo",  "SAPGLAcNo"};
  static const std::vector<std::string_view> tillKey = {"CO",      "Branch", "TxTp",      "TillNo",
                                                        "PayDate", "DocNo",  "PayoutCode"};
  const std::string table = rf.cashOffice ? "[POSCOFPayOuts]" : "[POSPayOuts]";
  const qrec::CopyColumns& cols = rf.cashOffice ? CashOfficePayoutColumns() : TillPayoutColumns();
  const auto& key = rf.cashOffice ? cofKey : tillKey;
  std::string where;
  qrec::CopyColumns rest;
  for (const auto& c : cols) {
    if (std::find(key.begin(), key.end(), c.name) == key.end()) {
      rest.push_back(c);
      continue;
    }
    where += (where.empty() ? " WHERE [" : " AND [") + std::string(c.name) + "] = " + qrec::CopyValue(rf.payout, c);
  }
  qshell::sg_AddSQL(ctx, qrec::UpsertSQL("SELECT [RecID] FROM " + table + where,
                                         "UPDATE " + table + " SET " + qrec::CopyAssignments(rest, rf.payout) + where,
                                         qrec::CopyInsert(table, cols, rf.payout)));
}

// One posting by the links of the trigger's type.
bool debrfn_PostGL(SvrContext& ctx, Refund& rf) {
  if (!ctx.vData.QuenlorTILL.Connected()) qshell::QuenlorTILLConnect(ctx);
  const qdb::ResultSet& p = rf.payout;
  qrec::TGlgPosting gl(ctx.vData.Quenlor, ctx.vData.QuenlorTILL, ctx.CurrentDir);
  gl.Prepare();
  const double amount = p["Amount"].AsFloat();
  gl.CO = ctx.CO;
  gl.TxTp = ctx.CurTrig.TxTp;
  gl.TranDate = rf.payDate;
  gl.Details = p["Details"].AsString();
  gl.AmntIncl = amount;
  gl.AmntExcl = amount;
  gl.AmntCost = amount;
  gl.AmntTax = 0;
  gl.SourceBranch = ctx.CurTrig.Branch;
  gl.Account = rf.debtor;
  gl.DocNo = p["DocNo"].AsString();
  gl.DocTxTp = p["TxTp"].AsString();
  gl.Remarks = p["Reference"].AsString();
  if (!qshell::pk_AddRecordRow(ctx, gl, [&](const std::string& result) {
        return qshell::sg_TriggerFailed(ctx, "Error Posting GL : " + result);
      }))
    return false;
  rf.glTrace = gl.GLTrace();
  return true;
}

// The refund account debited and the branch's cash on hand credited, under
// the trace number taken before the batch was started.
bool debrfn_PostGLTxans(SvrContext& ctx, const Refund& rf, int32_t trace) {
  const qdb::ResultSet& p = rf.payout;
  const double amount = p["Amount"].AsFloat();
  qrec::TGlgAccTxans line;
  for (const bool debit : {true, false}) {
    line.Prepare();
    line.CO = ctx.CO;
    line.GLAccNo = static_cast<int32_t>(debit ? rf.refundAccNo : rf.cohAccNo);
    line.GLSubAccNo = 0;
    line.GLTrace = trace;
    line.AP = static_cast<int32_t>(rf.ap);
    line.TranDate = rf.payDate;
    line.TxTp = "DEBRFN";
    line.Details = p["Details"].AsString();
    line.Debit = debit ? amount : 0;
    line.Credit = debit ? 0 : amount;
    line.Amount = amount;
    line.DrCr = debit ? "D" : "C";
    line.SourceBranch = ctx.CurTrig.Branch;
    line.Remarks = p["Reference"].AsString();
    line.Account = rf.debtor;
    line.DocNo = rf.docNo;
    line.Ref1 = rf.docNo;
    line.VATAmount = 0;
    line.ReconNo = 0;
    line.DTODate = p["DTODate"].AsString();
    line.DTOTime = p["DTOTime"].AsString();
    line.DTOUser = p["DTOUser"].AsString();
    line.DTOMacID = p["DTOMacID"].AsString();
    line.DocTxTp = p["TxTp"].AsString();
    if (!qshell::pk_AddRecordRow(ctx, line, [&](const std::string& result) {
          return qshell::sg_TriggerFailed(
              ctx, (debit ? "Error Posting GL (Debit) : " : "Error Posting GL (Credit) : ") + result);
        }))
      return false;
  }
  return true;
}

bool debrfn_WriteDEBTxan(SvrContext& ctx, const Refund& rf) {
  const qdb::ResultSet& p = rf.payout;
  const double amount = p["Amount"].AsFloat();
  qrec::TDebTxan d;
  d.Prepare();
  d.CO = ctx.CurTrig.CO;
  d.Branch = ctx.SHDEB;
  d.Account = rf.debtor;
  d.DebtorType = "D";
  d.SourceBranch = ctx.CurTrig.Branch;
  d.TxNo = static_cast<int32_t>(rf.txNo);
  d.TranDate = rf.payDate;
  d.AP = static_cast<int32_t>(rf.ap);
  d.DocType = "R";
  d.DocNo = p["DocNo"].AsString();
  d.Reference = p["Reference"].AsString();
  d.Details = p["Details"].AsString();
  d.Amount = amount;
  d.Balance = amount;
  d.PaidAmount = amount;
  d.DrCr = "D";
  d.VATRate = 0;
  d.VATCode = "Z";
  d.TxTp = DebTxTp(ctx, rf);
  d.BaseDocType = rf.Series();
  d.BaseDocNo = rf.Till();
  d.PaymentDue = rf.payDate;
  d.Gltrace = rf.glTrace;
  d.DTODate = qshell::sg_Date(ctx);
  d.DTOTime = qshell::sg_Time();
  d.DTOUser = ctx.SvrUser;
  d.DTOMacID = ctx.MacID;
  d.GLAccNo = static_cast<int32_t>(rf.cohAccNo);
  return qshell::pk_AddRecordRow(ctx, d, [&](const std::string& result) {
    return qshell::sg_TriggerFailed(ctx, "Error Generating DEBTxan Class : " + result);
  });
}

// The pay-out copy, the ledger lines, the debtor transaction and the
// re-broadcast commit together: a refund re-sent after this commit finds its
// debtor transaction and changes nothing.
bool debrfn_PostRefund(SvrContext& ctx, Refund& rf) {
  if (!debrfn_Read_DEBMaster(ctx, rf)) return false;
  const bool ledger = ctx.ParamTables.par_CO[20] == "Y";
  const bool twoLines = ledger && ctx.ParamTables.par_CO[91] == "Y";
  if (!ConvertNumbers(ctx, rf, twoLines)) return false;
  rf.ap = qshell::sld_GetAPForDate(ctx, rf.payDate);
  int32_t trace = 0;
  if (twoLines) {
    ctx.LastBatchError.clear();
    trace = SysGLG::glg_GetNextTraceNo(ctx);
    if (trace == 0)
      return qshell::sg_TriggerFailed(ctx,
                                      "[debrfn_PostRefund] No GL Trace Number could be taken for Company " + ctx.CO +
                                          (ctx.LastBatchError.empty() ? std::string() : " - " + ctx.LastBatchError));
  }
  qshell::sg_ClearSQL(ctx);
  debrfn_CopyPayout(ctx, rf);
  if (ledger && !(twoLines ? debrfn_PostGLTxans(ctx, rf, trace) : debrfn_PostGL(ctx, rf))) return false;
  if (!debrfn_WriteDEBTxan(ctx, rf)) return false;
  if (!qpost::swst_WriteTrigger(ctx, ctx.CurTrig.TxTp, "Y", ctx.CurTrig.Branch))
    return qshell::sg_TriggerFailed(ctx, "[debrfn_Process] Error Creating SVRTrig Records");
  if (!qshell::pk_ExecBatch(ctx, "Failed to Commit SQL Updates")) return false;
  // The refund stands whatever the recalculation reports; a failure is logged.
  // A pay-out of the number posted before may be one whose run stopped
  // before its recalculation: its debtor is rebuilt as well.
  std::vector<std::pair<std::string, int64_t>> recalculated = {{rf.debtor, rf.ap}};
  recalculated.insert(recalculated.end(), rf.held.begin(), rf.held.end());
  debrfn_Recalculate(ctx, recalculated);
  return qshell::sg_TriggerDone(ctx, "Transaction Successfull");
}

void Run(SvrContext& ctx, Refund& rf) {
  ctx.CurTrig.ReturnMsg.clear();
  rf.docNo = ctx.CurTrig.DocNo;
  rf.ap = ctx.CurAP;
  rf.glParam4 = qshell::sg_GetParam(ctx, ctx.CO, "", "GLG", "", "4");
  SysGLG::glg_Get_Branch_COH_Account(ctx, ctx.CurTrig.Branch, rf.cohAccount);
  if (!debrfn_Read_SourceData(ctx, rf)) return;
  if (!IsNotPosted(ctx, rf)) return;
  debrfn_PostRefund(ctx, rf);
}

}  // namespace

bool debrfn_Process(SvrContext& ctx) {
  Refund rf;
  try {
    Run(ctx, rf);
  } catch (const qdb::DbError& e) {
    // A pay-out value that is not what its column holds, or a look-up that
    // failed: the batch was not run.
    qshell::sg_ClearSQL(ctx);
    qshell::sg_TriggerFailed(ctx, "[debrfn_Process] Error Posting Refund : " + ctx.CurTrig.DocNo, e.what());
  }
  return true;
}

namespace {
const bool registered = qshell::RegisterProcessor(qshell::Routine::debrfn_Process, &debrfn_Process);
}  // namespace

}  // namespace SysDebRefunds
