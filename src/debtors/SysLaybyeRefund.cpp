/*
 * Performs a full laybye refund at HQ. slbr_Process takes the customer, laybye and document
 * numbers from the trigger. Run checks the laybye account, reads the branch's laybye header and
 * refund document, and fills a RefundPosting. The RefundPosting bundles the ledger rows, the
 * debtor-row details and levy, a stock-release step and a check for the document at HQ. Run hands
 * it to LaybyeRefund::PostRefund, which decides when each part is used.
 */
#include "debtors/SysLaybyeRefund.h"

#include "debtors/LaybyeRecords.h"
#include "debtors/LaybyeRefund.h"
#include "debtors/LaybyeStockRelease.h"
#include "platform/Formats.h"
#include "shell/ProcessorKit.h"
#include "shell/SysGen.h"

namespace SysLaybyeRefund {

using qplat::Q;
using qshell::SvrContext;

namespace {

const char* kUnit = "SysLaybyeRefund";

struct Refund {
  std::string LBCustNo, LBNo, Account, DocNo;
  double Levy = 0, OpenBalance = 0;
  qdb::ResultSet doc;
};

// Both reads fail the trigger on a SQL error or on no row. The header supplies only the levy and
// opening balance. The document is looked up under the debtor-sharing branch and the trigger's
// type, number and account.
bool ReadSource(SvrContext& ctx, Refund& r) {
  const auto& t = ctx.CurTrig;
  std::string error;
  qdb::ResultSet head;
  if (!qshell::pk_ReadBranchOrShow(ctx, head, "POSLBHead",
                                   "SELECT * FROM POSLBHead WITH (NOLOCK)  WHERE [CO] = " + Q(t.CO) + "   AND [Branch] = " +
                                       Q(t.Branch) + "   AND [LBCustNo] = " + Q(r.LBCustNo) + "   AND [LBNO] = " +
                                       Q(r.LBNo),
                                   error, kUnit, "slbr_Process")) {
    qshell::sg_TriggerFailed(ctx, "SQL Error Reading POSLBHead", error);
    return false;
  }
  if (head.Eof()) {
    qshell::sg_TriggerFailed(ctx, "POSLBHead NOT FOUND : [" + t.TxTp + "] - " + t.DocNo);
    return false;
  }
  r.Levy = head["Levy"].AsFloat();
  r.OpenBalance = head["OpenBalance"].AsFloat();
  if (!qshell::pk_ReadBranchOrShow(ctx, r.doc, "DOCHeader",
                                   "SELECT * FROM DOCHeader WITH (NOLOCK)  WHERE [CO] = " + Q(t.CO) + "   AND [Branch] = " +
                                       Q(ctx.SHDEB) + "   AND [TxTp] = " + Q(t.TxTp) + "   AND [DocNo] = " +
                                       Q(t.DocNo) + "   AND [Account] = " + Q(t.Account),
                                   error, kUnit, "slbr_Process")) {
    qshell::sg_TriggerFailed(ctx, "SQL Error Reading DOCHeader", error);
    return false;
  }
  if (r.doc.Eof()) {
    qshell::sg_TriggerFailed(ctx, "DOCHeader NOT FOUND : [" + t.TxTp + "] - " + t.DocNo);
    return false;
  }
  return true;
}

bool Run(SvrContext& ctx, Refund& r) {
  if (!LaybyeRecords::RequireLaybyeAccount(ctx, "LBR-002", "DEBMASTER", kUnit)) return false;
  if (!ReadSource(ctx, r)) return false;
  LaybyeRefund::RefundPosting posting;
  posting.prgName = kUnit;
  posting.routine = "slbr_Process";
  posting.docNo = r.DocNo;
  posting.doc = &r.doc;
  auto& ledger = posting.ledger;
  ledger.LBCustNo = r.LBCustNo;
  ledger.LBNo = r.LBNo;
  // The refund row carries what the refund document pays out.
  ledger.RefundAmount = r.doc["TotalIncl"].AsFloat();
  ledger.Levy = r.Levy;
  ledger.OpenBalance = r.OpenBalance;
  // Refund rows debit the laybye ledger and levy rows credit it. Both are typed POSLBR, each with
  // its own dialog code and error text.
  ledger.RefundRow = {"POSLBR", "FULL LAYBYE REFUND", "D", "LBR-005", "Error Writing POSLBTXAN [Refund] : "};
  ledger.LevyRow = {"POSLBR", "REFUND LEVY CHARGED", "C", "LBR-006", "Error Writing POSLBTXAN [Refund Levy] : "};
  ledger.CreditNoteDialogCode = "LBR-007";
  posting.rows.Details = "LAYBYE FULL REFUND";
  posting.rows.Levy = r.Levy;
  // Captures ctx and r by reference, so it must not be kept past this Run. A failed release fails
  // the trigger with the release's error.
  posting.after = [&ctx, &r] {
    std::string error;
    if (LaybyeStockRelease::slbr_Process_Details(ctx, r.LBNo, error)) return true;
    qshell::sg_TriggerFailed(ctx, "Error Releasing Laybye Stock : " + r.LBNo, error);
    return false;
  };
  // The HQ check is passed uncalled, so PostRefund chooses when to ask; Run returns PostRefund's
  // result.
  return LaybyeRefund::PostRefund(ctx, [&ctx] { return LaybyeRefund::DocumentAtHq(ctx, kUnit); }, posting);
}

}  // namespace

bool slbr_Process(SvrContext& ctx) {
  Refund r;
  r.LBCustNo = ctx.CurTrig.Text1;
  r.LBNo = ctx.CurTrig.Text2;
  r.Account = ctx.CurTrig.Account;
  r.DocNo = ctx.CurTrig.DocNo;
  ctx.CurTrig.ReturnMsg.clear();
  const bool ok = Run(ctx, r);
  if (!ok) qshell::sg_Log(ctx, ctx.CurTrig.ReturnMsg);
  return ok;
}

namespace {
// Registers slbr_Process under its routine during static initialisation.
const bool registered = qshell::RegisterProcessor(qshell::Routine::slbr_Process, &slbr_Process);
}  // namespace

}  // namespace SysLaybyeRefund
