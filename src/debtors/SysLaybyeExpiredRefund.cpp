#include "debtors/SysLaybyeExpiredRefund.h"

#include "debtors/LaybyeRecords.h"
#include "debtors/LaybyeRefund.h"
#include "platform/Formats.h"
#include "shell/ProcessorKit.h"
#include "shell/SysGen.h"

namespace SysLaybyeExpiredRefund {

using qplat::Q;
using qshell::SvrContext;

namespace {

const char* kUnit = "SysLaybyeExpiredRefund";

struct ExpiredRefund {
  std::string LBCustNo, LBNo;
  double Balance = 0, OpenBalance = 0, Levy = 0;
  int64_t HqHeader = 0;  // RecID of HQ's header; 0: HQ holds none
  qdb::ResultSet head, doc;
};

bool slber_GetLBHead(SvrContext& ctx, ExpiredRefund& r) {
  if (!LaybyeRefund::ReadHeaderAndDocument(ctx, r.LBNo, r.head, r.doc, kUnit)) {
    qshell::sg_ShowError(ctx, "100234", "System Error : Laybye - " + r.LBNo + " not FOUND", kUnit, "slber_GetLBHead");
    return false;
  }
  // The branch header's customer, not the trigger's, names the laybye from here on.
  r.LBCustNo = r.head["LBCustNo"].AsString();
  r.Balance = r.head["Balance"].AsFloat();
  r.OpenBalance = r.head["OpenBalance"].AsFloat();
  r.Levy = r.head["Levy"].AsFloat();
  return true;
}

// 1 when HQ holds the refund (its copy of the refund document, committed
// with the debtor rows), 0 when not, -1 when that cannot be told. The
// header's Status is no evidence: every copy of the header from the branch
// carries the branch's "X" in. HQ's header, whatever its Status, is the one
// the refund closes.
int IsProcessed(SvrContext& ctx, ExpiredRefund& r) {
  std::string error, status;
  const int found = LaybyeRecords::FindHqHeader(ctx, r.LBCustNo, r.LBNo, r.HqHeader, status, error, kUnit);
  if (found < 0) {
    qshell::sg_TriggerFailed(ctx, "SQL Error Reading HQ POSLBHEAD", error);
    return -1;
  }
  if (found == 0) r.HqHeader = 0;
  return LaybyeRefund::DocumentAtHq(ctx, kUnit);
}

bool Run(SvrContext& ctx, ExpiredRefund& r) {
  if (!LaybyeRecords::RequireLaybyeAccount(ctx, "100249", "DEBMaster", kUnit)) return false;
  if (!slber_GetLBHead(ctx, r)) return false;
  LaybyeRefund::RefundPosting posting;
  posting.prgName = kUnit;
  posting.routine = "slber_Process";
  posting.docNo = ctx.CurTrig.DocNo;
  posting.doc = &r.doc;
  auto& ledger = posting.ledger;
  ledger.LBCustNo = r.LBCustNo;
  ledger.LBNo = r.LBNo;
  ledger.Reference = r.LBCustNo;
  // The refund row carries what the refund document pays out; the levy row
  // keeps the refund row's sign.
  ledger.RefundAmount = r.doc["TotalIncl"].AsFloat();
  ledger.Levy = r.Levy;
  ledger.OpenBalance = r.OpenBalance;
  ledger.RefundRow = {"POSLER", "LAYBYE EXPIRE REFUND", "D", "100372", "Error Writing POSLBTXAN [Exp.Refund] : "};
  ledger.LevyRow = {"POSLER", "REFUND LEVY CHARGED", "D", "100372", "Error Writing POSLBTXAN [Exp.Refund Levy] : "};
  ledger.CreditNoteDialogCode = "100373";
  posting.rows.Details = r.doc["Details"].AsString();
  posting.rows.Levy = r.Levy;
  posting.rows.LevyDialogCode = "100374";
  posting.before = [&ctx, &r] {
    if (r.HqHeader != 0)
      qshell::sg_AddSQL(ctx, "UPDATE POSLBHead SET  Status = " + Q("X") + ", Paid = " + Q("0") + ", Balance = " +
                                 Q("0") + ", Levy = Levy + " + qplat::QF(r.Levy) + " WHERE RecID = " +
                                 Q(qplat::IntToStr(r.HqHeader)));
    return true;
  };
  return LaybyeRefund::PostRefund(ctx, [&ctx, &r] { return IsProcessed(ctx, r); }, posting);
}

}  // namespace

bool slber_Process(SvrContext& ctx) {
  ExpiredRefund r;
  r.LBNo = ctx.CurTrig.Text2;
  r.LBCustNo = ctx.CurTrig.Text1;
  ctx.CurTrig.ReturnMsg.clear();
  const bool ok = Run(ctx, r);
  if (!ok) qshell::sg_Log(ctx, ctx.CurTrig.ReturnMsg);
  return ok;
}

namespace {
const bool registered = qshell::RegisterProcessor(qshell::Routine::slber_Process, &slber_Process);
}  // namespace

}  // namespace SysLaybyeExpiredRefund
