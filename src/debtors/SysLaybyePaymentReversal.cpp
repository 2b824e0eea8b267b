/*
 * Reverses a laybye payment at HQ. slpr_Process fills a Reversal from the trigger and company
 * parameter 42. Run checks the laybye account, reads the branch header and document, and stops
 * early when HQ already holds the document. Otherwise WriteReversal gathers the reversal's
 * statements into the context's SQL batch and runs them together. The debtor's aged balance is
 * recalculated only after that batch, outside it.
 */
#include "debtors/SysLaybyePaymentReversal.h"

#include "debtors/LaybyeRecords.h"
#include "debtors/LaybyeRefund.h"
#include "platform/Formats.h"
#include "records/vtGlgPosting.h"
#include "shell/ProcessorKit.h"
#include "shell/SysGen.h"

namespace SysLaybyePaymentReversal {

using qplat::Q;
using qshell::SvrContext;

namespace {

const char* kUnit = "SysLaybyePaymentReversal";

// Carries one reversal through the steps. LBCustNo starts as the trigger's Text1 and is replaced
// by the branch header's. GLTrace stays 0 unless the ledger posting runs.
struct Reversal {
  std::string LBCustNo, LBNo, LaybyeAccount;
  int32_t GLTrace = 0;
  int64_t HqHeader = 0;  // RecID of HQ's header; 0: HQ holds none
  double Levy = 0, TotalIncl = 0;
  std::string TranDate, DocNo;
  qdb::ResultSet head, doc;
};

bool ReadSource(SvrContext& ctx, Reversal& r) {
  if (!LaybyeRefund::ReadHeaderAndDocument(ctx, r.LBNo, r.head, r.doc, kUnit)) return false;
  // The branch header's customer, not the trigger's, names the laybye from here on.
  r.LBCustNo = r.head["LBCustNo"].AsString();
  r.Levy = r.head["Levy"].AsFloat();
  r.TranDate = r.doc["TranDate"].AsString();
  r.DocNo = r.doc["DocNo"].AsString();
  r.TotalIncl = r.doc["TotalIncl"].AsFloat();
  return true;
}

// Writes a debit of the document total and, only for a positive levy, a credit of the levy: a 200
// payment with levy 15 gives D 200 then C 15, while levy 0 gives the debit alone. The one row
// object is reused, so the levy row keeps the first row's customer, laybye, reference and type.
bool LedgerRows(SvrContext& ctx, Reversal& r) {
  qrec::TPosLBTxan record(ctx.vData.Quenlor);
  LaybyeRecords::LedgerRow row;
  row.LBCustNo = r.LBCustNo;
  row.LBNo = r.LBNo;
  row.Reference = r.LBCustNo;
  row.TxTp = "POSLPR";
  row.Details = "LAYBYE PAYMENT REVERSAL";
  row.DrCr = "D";
  row.Amount = r.TotalIncl;
  row.DialogCode = "100372";
  std::string error;
  if (!LaybyeRecords::AddLedgerRow(ctx, record, row, error, kUnit, "slpr_Process")) {
    qshell::sg_TriggerFailed(ctx, "Error Writing POSLBTXAN [Reversal] : " + r.DocNo, error);
    return false;
  }
  if (r.Levy <= 0) return true;
  row.Details = "PAYMENT REVERSAL LEVY CHARGED";
  row.DrCr = "C";
  row.Amount = r.Levy;
  row.DialogCode = "LBR-006";
  row.DialogText = "Error Writing POSLBTXAN [Reversal Levy] : ";
  if (!LaybyeRecords::AddLedgerRow(ctx, record, row, error, kUnit, "slpr_Process")) {
    qshell::sg_TriggerFailed(ctx, "Error Writing POSLBTXAN [Reversal Levy] : " + r.DocNo, error);
    return false;
  }
  return true;
}

// The posting has no split lines, so its local work connection is never read.
bool PostLedger(SvrContext& ctx, Reversal& r) {
  qrec::TGlgPosting gl(ctx.vData.Quenlor, ctx.vData.QuenlorCommon, ctx.CurrentDir);
  gl.Prepare();
  gl.CO = ctx.CO;
  gl.TxTp = "DEBPMR";
  gl.TranDate = r.TranDate;
  gl.Details = ("Laybye Payment: [" + r.LaybyeAccount + "] " + qplat::Trim(r.LBCustNo)).substr(0, 100);
  // Both amounts are the document total; no VAT is split out.
  gl.AmntIncl = r.TotalIncl;
  gl.AmntExcl = r.TotalIncl;
  gl.SourceBranch = ctx.BRANCH;
  gl.Account = r.LaybyeAccount;
  gl.DocNo = r.DocNo;
  gl.DocTxTp = "DEBPMR";
  gl.Remarks = "LBCust: " + r.LBCustNo + "  [LBNo: " + r.LBNo + "]";
  gl.DTODate = qshell::sg_Date(ctx, 0);
  gl.DTOTime = qshell::sg_Time();
  gl.DTOUser = ctx.SvrUser;
  gl.DTOMacID = ctx.MacID;
  if (!qshell::pk_AddRecordRow(ctx, gl, [&](const std::string& result) {
        qshell::sg_ShowError(ctx, "LPR-009", "Error Posting GL Txans: " + result, kUnit, "slpr_Process");
        qshell::sg_TriggerFailed(ctx, "Error Posting GL Txans : " + r.DocNo, result);
        return false;
      }))
    return false;
  // Read once the row is added; WriteReversal passes it to the debtor rows.
  r.GLTrace = gl.GLTrace();
  return true;
}

// The steps run in order: the posting must come before the debtor rows so they carry its trace
// number. Any false stops here, before pk_ExecBatch runs the gathered batch.
bool WriteReversal(SvrContext& ctx, Reversal& r) {
  qshell::sg_ClearSQL(ctx);
  // Only when HQ holds the header. Taking back 200 with levy 15 lowers Paid by 200, raises Balance
  // by 200 and raises Levy by 15.
  if (r.HqHeader != 0)
    qshell::sg_AddSQL(ctx, "UPDATE POSLBHead SET  [Paid] = [Paid] - " + qplat::QF(r.TotalIncl) +
                               ", [Balance] = [Balance] + " + qplat::QF(r.TotalIncl) + ", [Levy] = [Levy] + " +
                               qplat::QF(r.Levy) + " WHERE [RecID] = " + Q(qplat::IntToStr(r.HqHeader)));
  if (!LedgerRows(ctx, r)) return false;
  if (!LaybyeRefund::AddRefundDocument(ctx, r.doc, r.DocNo, kUnit)) return false;
  if (ctx.ParamTables.par_CO[20] == "Y" && !PostLedger(ctx, r)) return false;
  LaybyeRefund::DebtorRows rows;
  rows.Details = "Laybye Payment Reversal";
  rows.GLTrace = r.GLTrace;
  if (!LaybyeRefund::AddRefundDebtorRows(ctx, r.doc, rows, r.DocNo, kUnit)) return false;
  if (!qshell::pk_ExecBatch(ctx, "Error Writing Laybye Refund : " + ctx.CurTrig.DocNo)) return false;
  return true;
}

bool Run(SvrContext& ctx, Reversal& r) {
  std::string error;
  if (!LaybyeRecords::RequireLaybyeAccount(ctx, "100249", "DEBMaster", kUnit)) return false;
  if (!ReadSource(ctx, r)) return false;
  // A reversal sent again is recognised before anything, a trace number
  // included, is taken.
  const int processed = LaybyeRefund::DocumentAtHq(ctx, kUnit);
  if (processed < 0) return false;
  if (processed == 1) {
    // A run that stopped between the commit and the recalculation ends here
    // too: the balances still follow the debtor rows.
    LaybyeRefund::RecalcDebtorBalance(ctx, r.doc, kUnit);
    qshell::sg_TriggerDone(ctx, "Laybye Payment Reversal Already Processed");
    qshell::sg_Log(ctx, ctx.CurTrig.ReturnMsg);
    return true;
  }
  std::string status;
  const int found = LaybyeRecords::FindHqHeader(ctx, r.LBCustNo, r.LBNo, r.HqHeader, status, error, kUnit);
  if (found < 0) {
    qshell::sg_TriggerFailed(ctx, "SQL Error Reading HQ POSLBHEAD", error);
    return false;
  }
  // Forces 0 so WriteReversal skips the header update, whatever FindHqHeader left in the field.
  if (found == 0) r.HqHeader = 0;
  if (!WriteReversal(ctx, r)) {
    // Drops whatever the failed write had queued in the context's batch.
    qshell::sg_ClearSQL(ctx);
    return false;
  }
  LaybyeRefund::RecalcDebtorBalance(ctx, r.doc, kUnit);
  qshell::sg_TriggerDone(ctx, "Transaction Successfull");
  return true;
}

}  // namespace

// The trigger's Text1 and Text2 are the customer and the laybye number. ReturnMsg is cleared so
// that only this run's message is logged on failure.
bool slpr_Process(SvrContext& ctx) {
  Reversal r;
  r.LBNo = ctx.CurTrig.Text2;
  r.LBCustNo = ctx.CurTrig.Text1;
  r.LaybyeAccount = ctx.ParamTables.par_CO[42];
  ctx.CurTrig.ReturnMsg.clear();
  const bool ok = Run(ctx, r);
  if (!ok) qshell::sg_Log(ctx, ctx.CurTrig.ReturnMsg);
  return ok;
}

namespace {
// Registers slpr_Process under its routine during static initialisation; the flag exists only to
// make that call.
const bool registered = qshell::RegisterProcessor(qshell::Routine::slpr_Process, &slpr_Process);
}  // namespace

}  // namespace SysLaybyePaymentReversal
