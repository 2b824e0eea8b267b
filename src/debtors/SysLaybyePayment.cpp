/*
 * Copies a laybye payment document from a branch to HQ and posts it. slbp_Process takes the debtor
 * account, the laybye key (Text1, Text2) and the document number from the trigger, and looks up
 * the branch's cash-on-hand account. Run reads the branch's DOCHeader and DOCPayments and checks
 * HQ for the header. When the header is absent, one batch writes the copied header and payment
 * rows, a general-ledger posting when the company parameter asks for it, a credit debtor row and a
 * credit laybye ledger row. After a fresh write, and also when HQ already holds the document, the
 * debtor's aged balances are recalculated; a recalculation failure is only logged.
 */
#include "debtors/SysLaybyePayment.h"

#include "debtors/LaybyeRecords.h"
#include "platform/Formats.h"
#include "posting/SysDEBBalance_ReCalc.h"
#include "posting/SysGLG.h"
#include "records/vtDebTxan.h"
#include "records/vtGlgPosting.h"
#include "shell/DataUMod.h"
#include "shell/ProcessorKit.h"
#include "shell/SysGen.h"

namespace SysLaybyePayment {

using qplat::Q;
using qshell::SvrContext;

namespace {

const char* kUnit = "SysLaybyePayment";

struct Payment {
  std::string Account, LBCustNo, LBNo, DocNo;
  // Set by PostLedger and written on the debtor row; it stays 0 when no general-ledger posting is
  // made.
  int32_t GLTrace = 0;
  std::string COHAccount;  // the branch's cash-on-hand account, the ledger's contra
  // The header's AP, narrowed to 32 bits, is passed on to the aged-balance recalculation.
  int32_t AP = 0;
  double TotalIncl = 0;
  qdb::ResultSet header, payments;
};

// The document at the branch and its copy at HQ share one key.
std::string DocumentTest(const SvrContext& ctx) {
  const auto& t = ctx.CurTrig;
  return " WHERE [CO] = " + Q(t.CO) + "   AND [SourceBranch] = " + Q(t.Branch) + "   AND [TxTp] = " + Q(t.TxTp) +
         "   AND [DocNo] = " + Q(t.DocNo) + "   AND [Account] = " + Q(t.Account);
}

bool slbp_Read_SourceData(SvrContext& ctx, Payment& p) {
  std::string error;
  if (!qshell::pk_ReadBranchOrShow(ctx, p.header, "DOCHeader",
                                   std::string("SELECT * FROM DOCHeader WITH (NOLOCK) ") + DocumentTest(ctx), error,
                                   kUnit, "slbp_Read_SourceData")) {
    qshell::sg_TriggerFailed(ctx, "SQL Error Reading DOCHeader", error);
    return false;
  }
  // Only the header must exist. A document with no DOCPayments rows is accepted, and the payments
  // loop in WritePayment then inserts none.
  if (p.header.Eof()) {
    qshell::sg_TriggerFailed(ctx, "DOCHeader NOT FOUND : [" + ctx.CurTrig.TxTp + "] - " + p.DocNo);
    return false;
  }
  p.AP = static_cast<int32_t>(p.header["AP"].AsInteger());
  p.TotalIncl = p.header["TotalIncl"].AsFloat();
  if (!qshell::pk_ReadBranchOrShow(ctx, p.payments, "DOCPayments",
                                   std::string("SELECT * FROM DOCPayments WITH (NOLOCK) ") + DocumentTest(ctx), error,
                                   kUnit, "slbp_Read_SourceData")) {
    qshell::sg_TriggerFailed(ctx, "SQL Error Reading DOCPayments", error);
    return false;
  }
  return true;
}

// 1 when HQ holds the document, 0 when not, -1 when that cannot be told (the
// trigger has failed then: posting on an unreadable HQ could post twice).
int slbp_IsProcessed(SvrContext& ctx) {
  qdb::ResultSet rs;
  std::string error;
  if (!qshell::pk_ReadHQOrShow(ctx, rs, "DOCHeader",
                               std::string("SELECT [RecID] FROM DOCHeader WITH (NOLOCK) ") + DocumentTest(ctx), error,
                               kUnit, "slbp_IsProcessed")) {
    qshell::sg_TriggerFailed(ctx, "SQL Error Reading HQ DOCHeader", error);
    return -1;
  }
  return rs.Eof() ? 0 : 1;
}

bool PostLedger(SvrContext& ctx, Payment& p) {
  // The contra account must be a whole number before a trace number is used up.
  int64_t contra = 0;
  // "1200" passes as 1200. Empty text, "0", "-5", "12a" and "3000000000" fail the trigger before
  // gl.Prepare runs.
  if (!qplat::TryStrToInt(p.COHAccount, contra) || contra <= 0 || contra > INT32_MAX) {
    qshell::sg_TriggerFailed(ctx, "Error Posting GL Txans : " + p.DocNo,
                             "Cash-on-hand account of branch " + ctx.CurTrig.Branch + " is not an account number: \"" +
                                 p.COHAccount + "\"");
    return false;
  }
  // The posting object takes both connections, so the till connection is opened first when it is
  // closed.
  if (!ctx.vData.QuenlorTILL.Connected()) qshell::QuenlorTILLConnect(ctx);
  const auto& h = p.header;
  qrec::TGlgPosting gl(ctx.vData.Quenlor, ctx.vData.QuenlorTILL, ctx.CurrentDir);
  gl.Prepare();
  gl.CO = ctx.CO;
  gl.TxTp = "DEBPMT";
  gl.TranDate = h["TranDate"].AsString();
  // Details are cut to their first 100 characters.
  gl.Details = ("Laybye Payment: [" + p.Account + "] " + qplat::Trim(h["Name"].AsString())).substr(0, 100);
  gl.AmntIncl = p.TotalIncl;
  gl.AmntExcl = h["TotalExcl"].AsFloat();
  gl.SourceBranch = ctx.BRANCH;
  gl.Account = p.Account;
  gl.DocNo = p.DocNo;
  gl.DocTxTp = "DEBPMT";
  gl.Remarks = "LBCust: " + p.LBCustNo + "  [LBNo: " + p.LBNo + "]";
  gl.DTODate = qshell::sg_Date(ctx, 0);
  gl.DTOTime = qshell::sg_Time();
  gl.DTOUser = ctx.SvrUser;
  gl.DTOMacID = ctx.MacID;
  // The whole TotalIncl is debited to the cash-on-hand account: a 250.00 payment gives AmntIncl
  // 250.00 and a contra debit of 250.00.
  gl.ContraAccNo = static_cast<int32_t>(contra);
  gl.ContraAmount = p.TotalIncl;
  gl.ContraDrCr = "D";
  // On failure the callback shows the error and fails the trigger before false is returned.
  if (!qshell::pk_AddRecordRow(ctx, gl, [&](const std::string& result) {
        qshell::sg_ShowError(ctx, "999999", "Error Posting GL Txans: " + result, kUnit, "slbp_Process");
        qshell::sg_TriggerFailed(ctx, "Error Posting GL Txans : " + p.DocNo, result);
        return false;
      }))
    return false;
  // The trace number is read only after the posting row has been added, and it then goes on the
  // debtor row.
  p.GLTrace = gl.GLTrace();
  return true;
}

bool slbp_Write_DEBTxan(SvrContext& ctx, Payment& p) {
  qrec::TDebTxan d;
  LaybyeRecords::PrepareDocumentDebtorRow(ctx, p.header, d);
  d.Details = p.header["Details"].AsString();
  d.TxTp = "DEBPMT";
  // The payment credits the debtor; BaseDocType ties the row to the laybye payment type.
  d.DrCr = "C";
  d.BaseDocType = "POSLPM";
  d.Gltrace = p.GLTrace;
  return qshell::pk_AddRecordRow(ctx, d, [&](const std::string& result) {
    qshell::sg_ShowError(ctx, "100344", "Error Writing DEBTXAN\r" + result, kUnit, "slbp_Write_DEBTxan");
    qshell::sg_TriggerFailed(ctx, "Error Writing DEBTXAN : " + p.DocNo, result);
    return false;
  });
}

// The ledger row is built first: a laybye key missing from the trigger is
// refused before the general-ledger posting uses up a trace number.
bool WritePayment(SvrContext& ctx, Payment& p) {
  qrec::TPosLBTxan record(ctx.vData.Quenlor);
  LaybyeRecords::LedgerRow row;
  row.LBCustNo = p.LBCustNo;
  row.LBNo = p.LBNo;
  row.TxTp = "POSLPM";
  row.Details = "LAYBYE PAYMENT";
  row.Amount = p.TotalIncl;
  row.DrCr = "C";
  std::string error;
  if (!LaybyeRecords::MakeLedgerRow(ctx, record, row, error, kUnit, "slbp_Process")) {
    qshell::sg_TriggerFailed(ctx, "Error Writing POSLBTxan : " + p.DocNo, error);
    return false;
  }
  // The batch starts empty here, after the ledger row has been built.
  qshell::sg_ClearSQL(ctx);
  p.header.First();
  qshell::sg_AddSQL(ctx, qrec::CopyInsert("DOCHeader", LaybyeRecords::DocumentHeaderColumns(), p.header));
  for (p.payments.First(); !p.payments.Eof(); p.payments.Next())
    qshell::sg_AddSQL(ctx, qrec::CopyInsert("DOCPayments", LaybyeRecords::DocumentPaymentColumns(), p.payments,
                                              LaybyeRecords::DocumentPaymentOverrides()));
  // Only a "Y" at position 20 of the company parameters posts to the general ledger; otherwise
  // GLTrace stays 0.
  if (ctx.ParamTables.par_CO[20] == "Y" && !PostLedger(ctx, p)) return false;
  if (!slbp_Write_DEBTxan(ctx, p)) return false;
  // The laybye ledger row built at the start is queued last, after the debtor row.
  qshell::sg_AddSQL(ctx, record.ReturnSQL());
  if (!qshell::pk_ExecBatch(ctx, "Error Writing Laybye Payment : " + p.DocNo)) return false;
  return true;
}

// A failed recalculation is logged but does not fail the trigger.
void slbp_Recalculate(SvrContext& ctx, const Payment& p) {
  if (!SysDEBBalance_ReCalc::deb_Calc_OI_Aged_Balance(ctx, p.Account, p.AP))
    qshell::sg_Log(ctx, "[SysLaybyePayment - slbp_Process] Aged balance recalculation failed for " + p.Account);
}

bool Run(SvrContext& ctx, Payment& p) {
  if (!slbp_Read_SourceData(ctx, p)) return false;
  const int processed = slbp_IsProcessed(ctx);
  // A result of -1 has already failed the trigger in slbp_IsProcessed.
  if (processed < 0) return false;
  if (processed == 1) {
    // The payment may have committed on a run that stopped before its
    // recalculation: the balances still follow it.
    slbp_Recalculate(ctx, p);
    qshell::sg_TriggerDone(ctx, "Laybye Payment Already Processed");
    qshell::sg_Log(ctx, ctx.CurTrig.ReturnMsg);
    return true;
  }
  if (!WritePayment(ctx, p)) {
    // Drops any statements already queued, so a half-built batch does not carry over.
    qshell::sg_ClearSQL(ctx);
    return false;
  }
  slbp_Recalculate(ctx, p);
  qshell::sg_TriggerDone(ctx, "Transaction Successfull");
  return true;
}

}  // namespace

bool slbp_Process(SvrContext& ctx) {
  Payment p;
  p.Account = ctx.CurTrig.Account;
  p.LBCustNo = ctx.CurTrig.Text1;
  p.LBNo = ctx.CurTrig.Text2;
  p.DocNo = ctx.CurTrig.DocNo;
  ctx.CurTrig.ReturnMsg.clear();
  qshell::sg_Log(ctx, "Start Laybye Payment : " + p.DocNo);
  // The return value is not checked; the account text is validated only in PostLedger, when
  // general-ledger posting is on.
  SysGLG::glg_Get_Branch_COH_Account(ctx, ctx.CurTrig.Branch, p.COHAccount);
  const bool ok = Run(ctx, p);
  if (!ok) qshell::sg_Log(ctx, ctx.CurTrig.ReturnMsg);
  return ok;
}

namespace {
// Binds the routine to slbp_Process when the program is loaded.
const bool registered = qshell::RegisterProcessor(qshell::Routine::slbp_Process, &slbp_Process);
}  // namespace

}  // namespace SysLaybyePayment
