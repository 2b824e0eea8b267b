#include "cashoffice/SysPOSCOPDebRefund.h"

#include <algorithm>
#include <vector>

#include "platform/Formats.h"
#include "records/DebRefundPosted.h"
#include "posting/SysDEBBalance_ReCalc.h"
#include "records/vtDebTxan.h"
#include "records/vtGlgPosting.h"
#include "shell/ProcessorKit.h"
#include "shell/SysGen.h"
#include "shell/SysLoadData.h"

namespace SysPOSCOPDebRefund {

using qplat::Q;
using qshell::SvrContext;

namespace {

// The pay-out being posted and what its posting takes.
struct DebtorRefund {
  std::string payDate;  // the trigger's
  std::string debtor, docNo, details, reference;
  std::string dtoDate, dtoTime, dtoUser, dtoMacID;
  double amount = 0;
  int64_t payAP = 0;  // the pay date's period
  int64_t txNo = 0;
  int32_t glTrace = 0;
  // The outcome, applied to the trigger by the entry only: the cash-office day
  // runs the same steps without taking their outcome.
  std::string failure;
  bool alreadyPosted = false;
  std::vector<std::string> postedDebtors;  // of the pay-outs found posted
};

bool Fail(DebtorRefund& r, const std::string& step, const std::string& cause) {
  r.failure = "[SysPOSCOPDebRefund - " + step + "] - " + cause;
  return false;
}

// The first pay-out of the trigger's keys, by RecID, that no debtor posting
// holds yet; false when none is left or the read failed.
bool poscdr_ReadSourceDoc(SvrContext& ctx, DebtorRefund& r) {
  const auto& t = ctx.CurTrig;
  r.payDate = t.Description1;
  qdb::ResultSet rs;
  auto read = qshell::pk_ReadHQ(ctx, std::string("SELECT * FROM POSCOFPayOuts WITH (NOLOCK) ") + " WHERE [CO] = " +
                                     Q(t.CO) + " AND [Branch] = " + Q(t.Branch) + " AND [PayDate] = " + Q(r.payDate) +
                                     " AND [TxTp] = " + Q("POSCOP") + " AND [PayOutCode] = " + Q(t.LinkCode) +
                                     " AND [GLAcNo] = " + Q(t.StockCode) + " ORDER BY [RecID] ");
  if (!read.ok) {
    qshell::sg_Log(ctx, std::string("[SysPOSCOPDebRefund - poscof_ReadSourceDoc] Error Reading POSCOFPayOuts") + "\r" +
                            read.error);
    return Fail(r, "poscdr_ReadSourceDoc", std::string("SQL Error Reading POSCOFPayOuts - ") + read.error);
  }
  rs = std::move(read.rows);
  if (rs.Eof())
    return Fail(r, "poscdr_ReadSourceDoc",
                "POSCOFPayOuts NOT FOUND at Head Office [" + t.CO + " - " + t.Branch + "] - " + r.payDate + " - " +
                    t.LinkCode + " - " + t.StockCode);
  for (; !rs.Eof(); rs.Next()) {
    // The cash office numbers its pay-outs as one office: no till is asked for.
    const qrec::DebRefundKey key{t.CO, ctx.SHDEB, rs["SAPGLAcNo"].AsString(), t.Branch, "DEBRFN",
                                 rs["DocNo"].AsString(), r.payDate, ""};
    std::string error;
    switch (qrec::CashOfficePayoutPosted(ctx.vData.Quenlor, key, error)) {
      case qrec::RefundPosted::Yes:
        r.postedDebtors.push_back(key.Account);
        continue;
      case qrec::RefundPosted::ReadFailed:
        return Fail(r, "poscdr_ReadSourceDoc", "SQL Error Reading DEBTxan - " + error);
      case qrec::RefundPosted::No: break;
    }
    r.debtor = rs["SAPGLAcNo"].AsString();
    r.docNo = rs["DocNo"].AsString();
    r.details = rs["Details"].AsString();
    r.reference = rs["Reference"].AsString();
    r.amount = rs["Amount"].AsFloat();
    r.dtoDate = rs["DTODate"].AsString();
    r.dtoTime = rs["DTOTime"].AsString();
    r.dtoUser = rs["DTOUser"].AsString();
    r.dtoMacID = rs["DTOMacID"].AsString();
    r.payAP = qshell::sld_GetAPForDate(ctx, r.payDate);
    return true;
  }
  r.alreadyPosted = true;
  r.payAP = qshell::sld_GetAPForDate(ctx, r.payDate);
  return false;
}

bool poscdr_PostGL(SvrContext& ctx, DebtorRefund& r) {
  qrec::TGlgPosting gl(ctx.vData.Quenlor, ctx.vData.Quenlor, ctx.CurrentDir);
  gl.Prepare();
  gl.CO = ctx.CO;
  gl.TxTp = ctx.CurTrig.TxTp;
  gl.DocTxTp = ctx.CurTrig.TxTp;
  gl.TranDate = r.payDate;
  gl.Details = r.details;
  gl.AmntIncl = r.amount;
  gl.AmntExcl = r.amount;
  gl.AmntCost = r.amount;
  gl.AmntTax = 0;
  gl.SourceBranch = ctx.CurTrig.Branch;
  gl.Account = r.debtor;
  gl.DocNo = qplat::IntToStr(r.txNo);
  gl.Remarks = r.reference;
  if (!qshell::pk_AddRecordRow(ctx, gl, [&](const std::string& result) { return Fail(r, "poscdr_PostGL", result); }))
    return false;
  r.glTrace = gl.GLTrace();
  return true;
}

// The debtor's aged balances, rebuilt from its transactions. The posting is in
// the current period; an earlier pay date's period is rebuilt too, since
// earlier postings changed the balance there. A failure is logged and
// changes no outcome.
void poscdr_RecalcDEBBalance(SvrContext& ctx, const DebtorRefund& r, const std::string& debtor) {
  const int64_t from = r.payAP > 0 && r.payAP < ctx.CurAP ? r.payAP : ctx.CurAP;
  if (!SysDEBBalance_ReCalc::deb_Calc_OI_Aged_Balance(ctx, debtor, from))
    qshell::sg_Log(ctx, "[SysPOSCOPDebRefund - poscdr_RecalcDEBBalance] Aged balance recalculation failed for " +
                            debtor);
}

bool poscdr_WriteDEBTxan(SvrContext& ctx, DebtorRefund& r) {
  std::string glAccount = qplat::Trim(qshell::sg_GetParam(ctx, ctx.CO, ctx.SHGLG, "GLG", "", "18"));
  if (glAccount.empty()) glAccount = "0";
  int64_t glAccNo = 0;
  if (!qplat::TryStrToInt(glAccount, glAccNo))
    return Fail(r, "poscdr_WriteDEBTxan", "GL Parameter 18 is not a number: '" + glAccount + "'");
  qrec::TDebTxan d;
  d.Prepare();
  d.CO = ctx.CO;
  d.Branch = ctx.SHDEB;
  d.Account = r.debtor;
  d.DebtorType = "D";
  d.SourceBranch = ctx.CurTrig.Branch;
  d.TxNo = static_cast<int32_t>(r.txNo);
  d.TranDate = r.payDate;
  d.AP = static_cast<int32_t>(ctx.CurAP);
  d.DocType = "R";
  d.DocNo = qplat::IntToStr(r.txNo);
  d.Reference = r.reference;
  d.Details = r.details;
  d.TxTp = ctx.CurTrig.TxTp;
  d.Amount = r.amount;
  d.DrCr = "D";
  d.VATRate = 0;
  d.VATCode = "Z";
  d.Balance = r.amount;
  d.PaymentDue = r.payDate;
  d.PaidAmount = r.amount;
  d.Gltrace = r.glTrace;
  d.GLAccNo = static_cast<int32_t>(glAccNo);
  // The pay-out this row posts, so it is never posted again.
  d.BaseDocType = "COP";
  d.BaseDocNo = r.docNo;
  d.BaseDocDate = r.payDate;
  d.DTODate = r.dtoDate;
  d.DTOTime = r.dtoTime;
  d.DTOUser = r.dtoUser;
  d.DTOMacID = r.dtoMacID;
  return qshell::pk_AddRecordRow(ctx, d,
                                 [&](const std::string& result) { return Fail(r, "poscdr_WriteDEBTxan", result); });
}

// The ledger lines and the debtor transaction commit together or not at all;
// the balances follow them.
bool poscdr_PostRefund(SvrContext& ctx, DebtorRefund& r) {
  r.txNo = qplat::StrToIntDef(qshell::sg_GenerateDocNo(ctx, ctx.CO, ctx.SHDEB, "DEB", "DEBTXN"), 0);
  if (r.txNo == 0) return Fail(r, "poscdr_PostRefund", "No Debtor Transaction Number could be taken");
  qshell::sg_ClearSQL(ctx);
  if (ctx.ParamTables.par_CO[20] == "Y" && !poscdr_PostGL(ctx, r)) return false;
  if (!poscdr_WriteDEBTxan(ctx, r)) {
    qshell::sg_ClearSQL(ctx);
    return false;
  }
  if (!qshell::sg_ExecSQL(ctx)) return Fail(r, "poscdr_PostRefund", "Failed to Commit - " + ctx.LastBatchError);
  poscdr_RecalcDEBBalance(ctx, r, r.debtor);
  return true;
}

bool Run(SvrContext& ctx, DebtorRefund& r) {
  if (poscdr_ReadSourceDoc(ctx, r)) return poscdr_PostRefund(ctx, r);
  // Every pay-out posted: a run that stopped between a posting's commit and
  // its recalculation ends here, and the balances still follow it.
  if (r.alreadyPosted) {
    std::sort(r.postedDebtors.begin(), r.postedDebtors.end());
    r.postedDebtors.erase(std::unique(r.postedDebtors.begin(), r.postedDebtors.end()), r.postedDebtors.end());
    for (const auto& debtor : r.postedDebtors) poscdr_RecalcDEBBalance(ctx, r, debtor);
  }
  return false;
}

}  // namespace

bool poscdr_Process(SvrContext& ctx) {
  DebtorRefund r;
  if (Run(ctx, r)) return qshell::sg_TriggerDone(ctx, "Transaction Successfull");
  if (r.alreadyPosted) qshell::sg_TriggerDone(ctx, "Debtor Refund Already Processed");
  else qshell::sg_TriggerFailed(ctx, r.failure);
  return true;
}

void poscdr_RunForDay(SvrContext& ctx) {
  DebtorRefund r;
  if (!Run(ctx, r) && !r.failure.empty()) qshell::sg_Log(ctx, "Cash Office Process - Debtor Refunds: " + r.failure);
}

namespace {
const bool registered = qshell::RegisterProcessor(qshell::Routine::poscdr_Process, &poscdr_Process);
}  // namespace

}  // namespace SysPOSCOPDebRefund
