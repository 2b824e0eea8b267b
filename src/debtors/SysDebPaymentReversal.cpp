#include "debtors/SysDebPaymentReversal.h"

#include "db/DbError.h"
#include "debtors/DebAgedAmounts.h"
#include "debtors/ReceiptRows.h"
#include "platform/Formats.h"
#include "posting/SysDEBBalance_ReCalc.h"
#include "posting/SysWriteSvrTrig.h"
#include "records/vtDebTxan.h"
#include "records/vtGlgPosting.h"
#include "shell/ProcessorKit.h"
#include "shell/SysGen.h"

// Logs and messages name the unit "SysPayments", as the payments do.
namespace SysDebPaymentReversal {

using qplat::Q;
using qshell::SvrContext;

namespace {

struct Reversal {
  int32_t glTrace = 0;
  int64_t bankAccNo = 0;  // 0: no bank contra
  qdb::ResultSet header;
  int64_t ap = 0;
};

// The document as the trigger's branch uploaded it: another branch sharing
// the debtors may hold the same number.
std::string DocWhere(const SvrContext& ctx, bool withAccount) {
  const auto& t = ctx.CurTrig;
  return " WHERE [CO] = " + Q(ctx.CO) + " AND [Branch] = " + Q(ctx.SHDEB) +
         (withAccount ? " AND [Account] = " + Q(t.Account) : std::string()) + " AND [TxTp] = " + Q(t.TxTp) +
         " AND [DocNo] = " + Q(t.DocNo) + " AND [SourceBranch] = " + Q(t.Branch);
}

bool spr_ReadDoc(SvrContext& ctx, Reversal& rv) {
  const auto& t = ctx.CurTrig;
  qdb::ResultSet master;
  if (!qshell::pk_ReadHQOrFail(ctx, "DEBMASTER",
                               std::string("SELECT [AccountType] FROM DEBMaster WITH (NOLOCK) ") + " WHERE [CO] = " +
                                   Q(ctx.CO) + " AND [Branch] = " + Q(ctx.SHDEB) + " AND [Account] = " + Q(t.Account),
                               master))
    return false;
  if (master.Eof())
    return qshell::sg_TriggerFailed(ctx, "[SysPayments - spr_ReadDoc] : Account Not Found on DEBMASTER : " + t.Account);
  if (!qshell::pk_ReadHQOrFail(ctx, "DOCHEADER", "SELECT * FROM DOCHeader WITH (NOLOCK) " + DocWhere(ctx, true),
                               rv.header))
    return false;
  if (rv.header.Eof()) {
    qshell::sg_Log(ctx, "DOCUMENT NUMBER NOT FOUND ON LOCAL DATABASE - spr_ReadDoc");
    return qshell::sg_TriggerFailed(ctx, "[SysPayments(spr_ReadDoc): DOCUMENT NUMBER NOT FOUND ON LOCAL DATABASE");
  }
  rv.ap = rv.header["AP"].AsInteger();
  // The bank of a bank reversal is the one the document names.
  if (rv.header["BaseType"].AsString() == "BANK" && qshell::sg_GetBank(ctx, rv.header["BaseRef"].AsString()))
    rv.bankAccNo = ctx.LookupRegs.Int[0];
  const auto details = qshell::pk_ReadHQ(ctx, "SELECT * FROM DOCDetails WITH (NOLOCK) " + DocWhere(ctx, false));
  if (!details.ok) {
    qshell::sg_Log(ctx, std::string("SQL Error on Table: DOCDETAILS") + "\r" + details.error);
    return qshell::sg_TriggerFailed(
        ctx, std::string("[SysPayments - spr_ReadDoc] : SQL Error on Table: DOCDETAILS") + details.error);
  }
  qdb::ResultSet payments;
  return qshell::pk_ReadHQOrFail(ctx, "DOCPAYMENTS", "SELECT * FROM DOCPayments WITH (NOLOCK) " + DocWhere(ctx, false),
                                 payments);
}

enum class Posted { No, Yes, ReadFailed };

// Whether HQ holds the reversal already. Compared on the date the reversal is
// written with (the document's), so a re-run is recognised whatever day its
// trigger was created, and on its branch, whose number another branch may
// use too. A laybye refund's row of the number is not the reversal's. A
// failed look-up has ended the trigger.
Posted spr_isProcessed(SvrContext& ctx, const Reversal& rv) {
  const auto& t = ctx.CurTrig;
  const auto failed = [&](const std::string& dbText) {
    qshell::sg_Log(ctx, std::string("[SysPayments - spr_isProcessed] Error Reading DEBTXAN") + "\r" + dbText);
    return qshell::sg_TriggerFailed(ctx, std::string("Error Reading DEBTXAN") + "\r" + dbText);
  };
  std::string sql;
  try {
    sql = std::string("SELECT [RecID] FROM DEBTxan WITH (NOLOCK) ") + " WHERE [CO] = " + Q(t.CO) +
                   " AND [Branch] = " + Q(ctx.SHDEB) + " AND [Account] = " + Q(t.Account) +
                   " AND [TxTp] = " + Q(t.TxTp) + " AND [DocNo] = " + Q(t.DocNo) +
                   " AND [TranDate] = " + Q(rv.header["TranDate"].AsString()) +
                   " AND [SourceBranch] = " + Q(rv.header["SourceBranch"].AsString()) + " AND " +
                   qdebtors::ReceiptOwnRow();
  } catch (const qdb::DbError& e) {
    failed(e.what());
    return Posted::ReadFailed;
  }
  const auto read = qshell::pk_ReadHQ(ctx, sql);
  if (!read.ok) {
    failed(read.error);
    return Posted::ReadFailed;
  }
  return read.rows.Eof() ? Posted::No : Posted::Yes;
}

bool spr_PostGL(SvrContext& ctx, Reversal& rv) {
  const qdb::ResultSet& h = rv.header;
  const double amount = h["TotalIncl"].AsFloat();
  qrec::TGlgPosting gl(ctx.vData.Quenlor, ctx.vData.Quenlor, ctx.CurrentDir);
  gl.Prepare();
  gl.CO = ctx.CO;
  gl.TxTp = h["TxTp"].AsString();
  gl.DocTxTp = gl.TxTp;
  gl.TranDate = h["TranDate"].AsString();
  gl.Details = "Payment Reversal";
  gl.AmntIncl = amount;
  gl.AmntExcl = amount;
  gl.SourceBranch = ctx.CurTrig.Branch;
  gl.Account = h["Account"].AsString();
  gl.DocNo = h["DocNo"].AsString();
  gl.Remarks = h["Reference"].AsString();
  if (rv.bankAccNo != 0) {
    gl.ContraAccNo = static_cast<int32_t>(rv.bankAccNo);
    gl.ContraAmount = amount;
    gl.ContraDrCr = "D";
  }
  if (!qshell::pk_AddRecordRow(ctx, gl, [&](const std::string& result) {
        return qshell::sg_TriggerFailed(ctx, "[SysDebPaymentReversal: PostGL] - " + result);
      }))
    return false;
  rv.glTrace = gl.GLTrace();
  return true;
}

bool spr_UpdateDebTxan(SvrContext& ctx, const Reversal& rv) {
  const qdb::ResultSet& h = rv.header;
  qrec::TDebTxan d;
  d.Prepare();
  d.CO = ctx.CO;
  d.Branch = ctx.SHDEB;
  d.DebtorType = "D";
  d.Account = h["Account"].AsString();
  d.SourceBranch = h["SourceBranch"].AsString();
  d.TranDate = h["TranDate"].AsString();
  d.AP = static_cast<int32_t>(rv.ap);
  d.DocType = "R";
  d.DocNo = h["DocNo"].AsString();
  d.Reference = h["Reference"].AsString();
  d.TxTp = h["TxTp"].AsString();
  d.Details = h["Details"].AsString();
  d.Amount = h["TotalIncl"].AsFloat();
  d.DrCr = h["DrCr"].AsString();
  d.VATAmount = h["TotalVAT"].AsFloat();
  d.VATCode = "Z";
  d.VATRate = 0;
  d.Gltrace = rv.glTrace;
  d.Balance = h["Balance"].AsFloat();
  qdebtors::SetAgedAmounts(d, h);
  return qshell::pk_AddRecordRow(ctx, d,
                                 [&](const std::string& result) { return qshell::sg_TriggerFailed(ctx, result); });
}

// The balances follow the reversal's transaction whatever the recalculation
// reports; a failure only shows in the log.
void spr_Recalculate(SvrContext& ctx, const Reversal& rv) {
  const std::string account = rv.header["Account"].AsString();
  if (!SysDEBBalance_ReCalc::deb_Calc_OI_Aged_Balance(ctx, account, rv.ap))
    qshell::sg_Log(ctx, "[SysPayments - spr_PaymentReversal] Aged balance recalculation failed for " + account);
}

bool PostReversal(SvrContext& ctx, Reversal& rv) {
  qshell::sg_ClearSQL(ctx);
  if (!spr_ReadDoc(ctx, rv)) return false;
  switch (spr_isProcessed(ctx, rv)) {
    case Posted::ReadFailed:
      return false;
    case Posted::Yes:
      // A run that stopped between the reversal's commit and its
      // recalculation ends here too: the balances still follow it.
      spr_Recalculate(ctx, rv);
      qshell::sg_TriggerDone(ctx, "DEBTxan Already Exists - Document Already Processed Successfully");
      return false;
    case Posted::No:
      break;
  }
  if (ctx.ParamTables.par_CO[20] == "Y" && !spr_PostGL(ctx, rv)) return false;
  if (!spr_UpdateDebTxan(ctx, rv)) return false;
  if (!qpost::swst_WriteTrigger(ctx, ctx.CurTrig.TxTp, "Y", ctx.CurTrig.Branch))
    return qshell::sg_TriggerFailed(ctx, "[spr_PaymentReversal] Error Creating SVRTrig Records");
  if (!qshell::pk_ExecBatch(ctx, "[SysPayments - spr_PaymentReversal] Error Committing Payment Reversal")) return false;
  // The aged balances are rebuilt from the transactions rather than moved by
  // the receipt's buckets: a moved bucket left the period balances behind.
  spr_Recalculate(ctx, rv);
  return qshell::sg_TriggerDone(ctx, "Transaction Successfull");
}

}  // namespace

bool spr_PaymentReversal(SvrContext& ctx) {
  Reversal rv;
  try {
    return PostReversal(ctx, rv);
  } catch (const qdb::DbError& e) {
    qshell::sg_ClearSQL(ctx);
    return qshell::sg_TriggerFailed(
        ctx, "[SysPayments - spr_PaymentReversal] Error Posting Reversal : " + ctx.CurTrig.DocNo, e.what());
  }
}

namespace {
const bool registered = qshell::RegisterProcessor(qshell::Routine::spr_PaymentReversal, &spr_PaymentReversal);
}  // namespace

}  // namespace SysDebPaymentReversal
