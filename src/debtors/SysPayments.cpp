#include "debtors/SysPayments.h"

#include "db/DbError.h"
#include "debtors/DebAgedAmounts.h"
#include "debtors/ReceiptRows.h"
#include "platform/Formats.h"
#include "posting/SysDEBBalance_ReCalc.h"
#include "posting/SysGLG.h"
#include "posting/SysWriteSvrTrig.h"
#include "records/vtDebTxan.h"
#include "records/vtDebTxanDetail.h"
#include "records/vtDocDetails.h"
#include "records/vtGlgPosting.h"
#include "shell/ProcessorKit.h"
#include "shell/SysGen.h"

namespace SysPayments {

using qplat::Q;
using qplat::Trim;
using qshell::SvrContext;

namespace {

struct Receipt {
  std::string allBranches;  // re-broadcast scope
  int32_t glTrace = 0;
  int64_t bankAccNo = 0;   // 0: no bank contra
  std::string cohAccount;  // the source branch's cash on hand
  qdb::ResultSet header, details, payments;
  std::string accountType, mainAccount, name;
  std::string postingAccount;  // MainAccount, or the document's account
  int64_t ap = 0;
};

// The document's rows at HQ under the company and the debtor-sharing branch,
// as the trigger's branch uploaded them: branches number their documents
// themselves, so another branch sharing the debtors may hold the same number.
std::string DocWhere(const SvrContext& ctx, bool withAccount, const std::string& docNo) {
  const auto& t = ctx.CurTrig;
  return " WHERE CO = " + Q(ctx.CO) + " AND Branch = " + Q(ctx.SHDEB) +
         (withAccount ? " AND Account = " + Q(t.Account) : std::string()) + " AND TxTp = " + Q(t.TxTp) +
         " AND DocNo = " + Q(docNo) + " AND SourceBranch = " + Q(t.Branch);
}
std::string DocWhere(const SvrContext& ctx, bool withAccount) { return DocWhere(ctx, withAccount, ctx.CurTrig.DocNo); }

bool spm_ReadDoc(SvrContext& ctx, Receipt& rc) {
  const auto& t = ctx.CurTrig;
  if (!qshell::pk_ReadHQOrFail(ctx, "DOCHEADER", "SELECT * FROM DOCHeader WITH (NOLOCK) " + DocWhere(ctx, true),
                               rc.header))
    return false;
  if (rc.header.Eof()) {
    const std::string msg =
        "Doc.NOT FOUND on HQ Database : [" + ctx.CO + "/" + ctx.SHDEB + "] " + t.TxTp + " - " + t.DocNo;
    qshell::sg_Log(ctx, "[spm_ReadDoc] " + msg);
    return qshell::sg_TriggerFailed(ctx, msg);
  }
  const qdb::ResultSet& h = rc.header;
  rc.ap = h["AP"].AsInteger();
  // The re-broadcast trigger carries the document's stamps.
  ctx.CurTrig.CreateDate = h["DTODate"].AsString();
  ctx.CurTrig.CreateTime = h["DTOTime"].AsString();
  ctx.CurTrig.CreateUser = h["DTOUser"].AsString();
  ctx.CurTrig.CreateMacID = h["DTOMacID"].AsString();
  if (h["BaseType"].AsString() == "BANK" && qshell::sg_GetBank(ctx, ctx.ParamTables.par_CO[69]))
    rc.bankAccNo = ctx.LookupRegs.Int[0];
  qdb::ResultSet master;
  if (!qshell::pk_ReadHQOrFail(ctx, "DEBMASTER",
                               std::string("SELECT AccountType, MainAccount, Name ") + " FROM DEBMaster WITH (NOLOCK) " +
                                   " WHERE CO = " + Q(ctx.CO) + " AND Branch = " + Q(ctx.SHDEB) +
                                   " AND Account = " + Q(t.Account),
                               master))
    return false;
  if (master.Eof()) return qshell::sg_TriggerFailed(ctx, t.Account + "Not Found on DEBMASTER");
  rc.accountType = master["AccountType"].AsString();
  rc.mainAccount = master["MainAccount"].AsString();
  rc.name = master["Name"].AsString();
  rc.postingAccount = Trim(rc.mainAccount).empty() ? h["Account"].AsString() : rc.mainAccount;
  // The upload wrote the lines through their record, which keeps the first
  // 15 characters of a longer number.
  return qshell::pk_ReadHQOrFail(ctx, "DOCDETAILS",
                                 "SELECT * FROM DOCDetails WITH (NOLOCK) " +
                                     DocWhere(ctx, false, qrec::TDocDetails::CutAs("DocNo", t.DocNo)),
                                 rc.details) &&
         qshell::pk_ReadHQOrFail(ctx, "DOCPAYMENTS", "SELECT * FROM DOCPayments WITH (NOLOCK) " + DocWhere(ctx, false),
                                 rc.payments);
}

enum class Posted { No, Yes, ReadFailed };

// HQ's own debtor row of the receipt, found by its branch (another branch's
// receipt may carry the same number) and its number, under whatever account
// it was posted: a receipt of a branch account is written under its main
// account, which a master upload may have set, moved or cleared since. A
// laybye payment's row of the number is not the receipt's. A receipt found
// takes the account it was posted under as its posting account: the
// balances a re-run brings up to date are that account's.
Posted spm_isProcessed(SvrContext& ctx, Receipt& rc) {
  const auto& t = ctx.CurTrig;
  const auto read = qshell::pk_ReadHQ(
      ctx, std::string("SELECT RecID, Account FROM DEBTxan WITH (NOLOCK) ") + " WHERE CO = " + Q(t.CO) +
               " AND Branch = " + Q(ctx.SHDEB) + " AND TxTp = " + Q(t.TxTp) + " AND DocNo = " + Q(t.DocNo) +
               " AND SourceBranch = " + Q(rc.header["SourceBranch"].AsString()) + " AND " + qdebtors::ReceiptOwnRow());
  if (!read.ok) {
    const std::string what = "[SysPayments - spm_isProcessed] Error Reading DEBTXAN";
    qshell::sg_Log(ctx, what + "\r" + read.error);
    qshell::sg_TriggerFailed(ctx, what, read.error);
    return Posted::ReadFailed;
  }
  if (read.rows.Eof()) return Posted::No;
  rc.postingAccount = read.rows["Account"].AsString();
  return Posted::Yes;
}

bool spm_PostGL(SvrContext& ctx, Receipt& rc) {
  const qdb::ResultSet& h = rc.header;
  const double amount = h["TotalIncl"].AsFloat();
  int64_t contra = 0;
  if (ctx.CurTrig.TxTp == "DEBPMT") {
    if (!qplat::TryStrToInt(rc.cohAccount, contra))
      return qshell::sg_TriggerFailed(ctx, "[SysPayments: PostGL] - Cash-on-Hand GL Account of Branch " +
                                               ctx.CurTrig.Branch + " is not a whole number : \"" + rc.cohAccount +
                                               "\"");
  } else {
    contra = rc.bankAccNo;
  }
  qrec::TGlgPosting gl(ctx.vData.Quenlor, ctx.vData.Quenlor, ctx.CurrentDir);
  gl.Prepare();
  gl.CO = ctx.CO;
  gl.TxTp = h["TxTp"].AsString();
  gl.DocTxTp = gl.TxTp;
  gl.TranDate = h["TranDate"].AsString();
  gl.Details = qplat::CutText("Account Payment: [" + rc.postingAccount + "] " + Trim(rc.name), 100);
  gl.AmntIncl = amount;
  gl.AmntExcl = amount;
  gl.SourceBranch = h["SourceBranch"].AsString();
  gl.Account = rc.postingAccount;
  gl.DocNo = h["DocNo"].AsString();
  gl.Remarks = h["Reference"].AsString();
  gl.DTODate = h["DTODate"].AsString();
  gl.DTOTime = h["DTOTime"].AsString();
  gl.DTOUser = h["DTOUser"].AsString();
  gl.DTOMacID = h["DTOMacID"].AsString();
  if (contra != 0) {
    gl.ContraAccNo = static_cast<int32_t>(contra);
    gl.ContraAmount = amount;
    gl.ContraDrCr = "D";
  }
  if (!qshell::pk_AddRecordRow(ctx, gl, [&](const std::string& result) {
        return qshell::sg_TriggerFailed(ctx, "[SysPayments: PostGL] - " + result);
      }))
    return false;
  rc.glTrace = gl.GLTrace();
  return true;
}

// The allocation names the receipt by its whole number, as its debtor
// transaction does; the line holds it cut when it is longer than 15.
bool spm_UpdateAllocation(SvrContext& ctx, const qdb::ResultSet& line, const std::string& receiptNo) {
  qrec::TDebTxanDetail a;
  a.Prepare();
  a.CO = ctx.CO;
  a.Branch = ctx.SHDEB;
  a.Account = line["Account"].AsString();
  a.TranDate = line["TranDate"].AsString();
  a.DocDate = line["Text1"].AsString();
  a.SourceDocNo = receiptNo;
  a.SourceTxTp = line["TxTp"].AsString();
  a.TxTp = line["BaseType"].AsString();
  a.DocNo = line["BaseRef"].AsString();
  a.Amount = line["LineTotalIncl"].AsFloat();
  a.Discount = line["LineDiscount"].AsFloat();
  a.DrCr = line["DrCr"].AsString();
  a.DTODate = qshell::sg_Date(ctx);
  a.DTOTime = qshell::sg_Time();
  a.DTOUser = ctx.SvrUser;
  a.DTOMacID = ctx.MacID;
  return qshell::pk_AddRecordRow(ctx, a,
                                 [&](const std::string& result) { return qshell::sg_TriggerFailed(ctx, result); });
}

// Open-item debtors only; lines paid "on account" (BaseRef "UA/...") are
// not allocated.
bool spm_UpdateAllocations(SvrContext& ctx, Receipt& rc) {
  if (rc.accountType != "OI" || rc.header["UnAllocated"].AsString() == "Y") return true;
  for (rc.details.First(); !rc.details.Eof(); rc.details.Next()) {
    if (rc.details["BaseRef"].AsString().compare(0, 3, "UA/") == 0) continue;
    if (!spm_UpdateAllocation(ctx, rc.details, rc.header["DocNo"].AsString())) return false;
  }
  return true;
}

bool spm_UpdateDebTxan(SvrContext& ctx, const Receipt& rc) {
  const qdb::ResultSet& h = rc.header;
  qrec::TDebTxan d;
  d.Prepare();
  d.CO = ctx.CO;
  d.Branch = ctx.SHDEB;
  d.DebtorType = "D";
  d.Account = rc.postingAccount;
  d.SourceBranch = h["SourceBranch"].AsString();
  d.TranDate = h["TranDate"].AsString();
  d.AP = static_cast<int32_t>(rc.ap);
  d.DocType = "R";
  d.DocNo = Trim(h["DocNo"].AsString());
  d.Reference = Trim(h["Reference"].AsString());
  d.Details = Trim(h["Details"].AsString());
  d.TxTp = h["TxTp"].AsString();
  d.Amount = h["TotalIncl"].AsFloat();
  d.DrCr = h["DrCr"].AsString();
  d.VATAmount = h["TotalVAT"].AsFloat();
  d.VATCode = "S";
  d.VATRate = 14;
  d.Gltrace = rc.glTrace;
  d.Balance = h["Balance"].AsFloat();
  qdebtors::SetAgedAmounts(d, h);
  d.DTODate = h["DTODate"].AsString();
  d.DTOTime = h["DTOTime"].AsString();
  d.DTOUser = h["DTOUser"].AsString();
  d.DTOMacID = h["DTOMacID"].AsString();
  return qshell::pk_AddRecordRow(ctx, d,
                                 [&](const std::string& result) { return qshell::sg_TriggerFailed(ctx, result); });
}

void Recalculate(SvrContext& ctx, const Receipt& rc) {
  for (const std::string& account : {ctx.CurTrig.Account, rc.postingAccount}) {
    if (!SysDEBBalance_ReCalc::deb_Calc_OI_Aged_Balance(ctx, account, rc.ap))
      qshell::sg_Log(ctx, "[SysPayments - spm_Process] Aged balance recalculation failed for " + account);
    if (rc.postingAccount == ctx.CurTrig.Account) break;
  }
}

bool PostReceipt(SvrContext& ctx, Receipt& rc) {
  qshell::sg_ClearSQL(ctx);
  if (!spm_ReadDoc(ctx, rc)) return false;
  switch (spm_isProcessed(ctx, rc)) {
    case Posted::ReadFailed:
      return false;
    case Posted::No:
      break;
    case Posted::Yes:
      qshell::sg_ClearSQL(ctx);
      // Queued again for the branches; the writer skips a branch whose earlier copy still waits.
      if (!qpost::swst_WriteTrigger(ctx, ctx.CurTrig.TxTp, rc.allBranches, ctx.CurTrig.Branch))
        return qshell::sg_TriggerFailed(ctx, "Error Creating SVRTrigger Records");
      qshell::sg_ExecSQL(ctx);
      // A run that stopped between the receipt's commit and its recalculation
      // ends here too: the balances still follow the receipt.
      Recalculate(ctx, rc);
      return qshell::sg_TriggerDone(ctx, "DebTxan Already Exists - Document Already Processed Successfully");
  }
  if (ctx.ParamTables.par_CO[20] == "Y" && !spm_PostGL(ctx, rc)) return false;
  if (!spm_UpdateAllocations(ctx, rc)) return false;
  if (!spm_UpdateDebTxan(ctx, rc)) return false;
  if (!qpost::swst_WriteTrigger(ctx, ctx.CurTrig.TxTp, rc.allBranches, ctx.CurTrig.Branch))
    return qshell::sg_TriggerFailed(ctx, "Error Creating SVRTrigger Records");
  const bool committed = qshell::sg_ExecSQL(ctx);
  const std::string error = ctx.LastBatchError;
  Recalculate(ctx, rc);
  if (!committed) return qshell::sg_TriggerFailed(ctx, "Error Executing Payments SQL", error);
  return qshell::sg_TriggerDone(ctx, "Transaction Successfull");
}

}  // namespace

bool spm_Process(SvrContext& ctx) {
  Receipt rc;
  rc.allBranches = Trim(ctx.ParamTables.par_CO[68]) == "N" ? "N" : "Y";
  SysGLG::glg_Get_Branch_COH_Account(ctx, ctx.CurTrig.Branch, rc.cohAccount);
  try {
    return PostReceipt(ctx, rc);
  } catch (const qdb::DbError& e) {
    // A document value that is not what its column holds, or a look-up that
    // failed: the batch was not run.
    qshell::sg_ClearSQL(ctx);
    return qshell::sg_TriggerFailed(ctx, "[SysPayments - spm_Process] Error Posting Payment : " + ctx.CurTrig.DocNo,
                                    e.what());
  }
}

namespace {
const bool registered = qshell::RegisterProcessor(qshell::Routine::spm_Process, &spm_Process);
}  // namespace

}  // namespace SysPayments
