#include "cashoffice/SuppPayout.h"

#include <array>

#include "db/DbError.h"
#include "platform/Formats.h"
#include "records/SysCRDBalance_ReCalc.h"
#include "records/SysGLG.h"
#include "records/vtCrdTxans.h"
#include "records/vtGlgPosting.h"
#include "shell/ProcessorKit.h"
#include "shell/SysGen.h"
#include "shell/SysLoadData.h"

namespace SuppPayout {

using qplat::Q;
using qplat::QF;
using qplat::QI;
using qshell::SvrContext;

namespace {

constexpr const char* kPaymentTxTp = "CRDPMC";

// The allocation rows' columns, as SQL Server receives them.
constexpr std::array<const char*, 28> kDetailColumns = {
    "CO",       "Branch",   "Account",   "SubAccount", "SourceBranch", "SourceTxTp",    "SourceDocNo",
    "SourceTxNo", "TranDate", "TxNo",    "TxTp",       "DocNo",        "Reference",     "Details",
    "Amount",   "VATAmount", "Discount", "DiscVATAmount", "DrCr",      "PayType",       "Status",
    "GLTrace",  "DTODate",  "DTOTime",   "DTOUser",    "DTOMacID",     "DocDate",       "SuppDocNo"};

// One pay-out and its posting.
struct Payment {
  std::string payDate, docNo, account, coh, details, reference;
  std::array<std::string, 4> stamps;  // DTODate, DTOTime, DTOUser, DTOMacID of the pay-out
  double amount = 0;
  int64_t grvNo = 0, ap = 0, txNo = 0;
  int32_t glTrace = 0;
  qdb::ResultSet source;
};

std::string Step(const Twin& twin, const std::string& routine) {
  return "[" + twin.unit + " - " + twin.prefix + "_" + routine + "]";
}

// The eight conditions of the branch read and the HQ check.
std::string PayoutCondition(const SvrContext& ctx, const Twin& twin, const Payment& p) {
  const auto& t = ctx.CurTrig;
  return " WHERE [CO] = " + Q(t.CO) + " AND [Branch] = " + Q(t.Branch) + " AND [TxTp] = " + Q("POSCOP") +
         " AND [DocNo] = " + Q(p.docNo) + " AND [PayDate] = " + Q(p.payDate) + " AND [PayOutCode] = " +
         Q(twin.payoutCode) + " AND [GLAcNo] = " + Q("SUPPAY") + " AND [SAPGLAcNo] = " + Q(p.account);
}

bool ReadSourceDoc(SvrContext& ctx, const Twin& twin, Payment& p) {
  auto read = qshell::pk_ReadBranch(ctx, "SELECT * FROM " + twin.table + " WITH (NOLOCK) " +
                                         PayoutCondition(ctx, twin, p) + " ORDER BY [RecID] ");
  if (!read.ok) {
    qshell::sg_Log(ctx, "[" + twin.unit + " - poscof_ReadSourceDoc] Error Reading " + twin.table + "\r" + read.error);
    qshell::sg_TriggerFailed(ctx, twin.readError, read.error);
    return false;
  }
  p.source = std::move(read.rows);
  if (p.source.Eof()) {
    qshell::sg_TriggerFailed(ctx, "Source Data NOT FOUND : POSCOP - DocNo: " + p.docNo + " FOR Account: " + p.account);
    return false;
  }
  const qdb::ResultSet& s = p.source;
  p.account = s["SAPGLAcNo"].AsString();
  p.details = s["Details"].AsString();
  p.reference = s["Reference"].AsString();
  p.docNo = s["DocNo"].AsString();
  p.amount = s["Amount"].AsFloat();
  p.stamps = {s["DTODate"].AsString(), s["DTOTime"].AsString(), s["DTOUser"].AsString(), s["DTOMacID"].AsString()};
  p.grvNo = s["GRVNo"].AsInteger();
  p.ap = qshell::sld_GetAPForDate(ctx, p.payDate);
  return true;
}

enum class Found { No, Yes, Failed };

Found Query(SvrContext& ctx, const std::string& sql, const std::string& step, qdb::ResultSet& rs) {
  auto read = qshell::pk_ReadHQ(ctx, sql);
  if (!read.ok) {
    qshell::sg_Log(ctx, step + "\r" + read.error);
    qshell::sg_TriggerFailed(ctx, step, read.error);
    return Found::Failed;
  }
  rs = std::move(read.rows);
  return rs.Eof() ? Found::No : Found::Yes;
}

// The payment row this pay-out was posted as, if any: it decides whether the
// pay-out is processed, whoever copied the pay-out itself to HQ.
Found FindPayment(SvrContext& ctx, const Twin& twin, Payment& p) {
  qdb::ResultSet rs;
  const Found f = Query(ctx,
                        "SELECT [RecID], [TxNo] FROM CRDTXANS WITH (NOLOCK)  WHERE [CO] = " + Q(ctx.CO) +
                            " AND [Branch] = " + Q(ctx.SHCRD) + " AND [Account] = " + Q(p.account) +
                            " AND [SourceBranch] = " + Q(ctx.CurTrig.Branch) + " AND [TxTp] = " + Q(kPaymentTxTp) +
                            " AND [DocNo] = " + Q(p.docNo) + " AND [TranDate] = " + Q(p.payDate) +
                            " AND [BaseDocType] = " + Q(twin.baseDocType) + " ORDER BY [RecID]",
                        Step(twin, "IsProcessed") + " Error Reading CRDTXANS", rs);
  if (f == Found::Yes) p.txNo = rs["TxNo"].AsInteger();
  return f;
}

Found AllocationWritten(SvrContext& ctx, const Twin& twin, const Payment& p) {
  qdb::ResultSet rs;
  return Query(ctx,
               "SELECT TOP 1 [RecID] FROM CrdTxanDetails WITH (NOLOCK)  WHERE [CO] = " + Q(ctx.CO) +
                   " AND [Branch] = " + Q(ctx.SHCRD) + " AND [TxTp] = " + Q(kPaymentTxTp) + " AND [TxNo] = " +
                   QI(p.txNo),
               Step(twin, "IsProcessed") + " Error Reading CrdTxanDetails", rs);
}

// Whether HQ holds the pay-out row already (the cash-office day may have
// copied it first).
Found IsProcessed(SvrContext& ctx, const Twin& twin, const Payment& p) {
  qdb::ResultSet rs;
  auto read = qshell::pk_ReadHQ(ctx, twin.checkSelect + PayoutCondition(ctx, twin, p));
  if (!read.ok) {
    qshell::sg_Log(ctx, Step(twin, "IsProcessed") + " Error Reading Target " + twin.table + "\r" + read.error);
    qshell::sg_TriggerFailed(ctx, twin.checkError, read.error);
    return Found::Failed;
  }
  rs = std::move(read.rows);
  return rs.Eof() ? Found::No : Found::Yes;
}

void Recalculate(SvrContext& ctx, const Payment& p) {
  SysCRDBalance_ReCalc::CrdBalInputRec input;
  input.Account = p.account;
  input.StartAP = p.ap;
  SysCRDBalance_ReCalc::Calc_OI_Aged_Balance(ctx, input);
}

bool Failed(SvrContext& ctx, const std::string& message) {
  qshell::sg_TriggerFailed(ctx, message);
  return false;
}

bool PostGL(SvrContext& ctx, Payment& p, int64_t cohAccount) {
  qrec::TGlgPosting gl(ctx.vData.Quenlor, ctx.vData.Quenlor, ctx.CurrentDir);
  gl.Prepare();
  gl.CO = ctx.CO;
  gl.TxTp = kPaymentTxTp;
  gl.TranDate = p.payDate;
  gl.Details = p.details;
  gl.AmntIncl = p.amount;
  gl.AmntExcl = p.amount;
  gl.AmntCost = p.amount;
  gl.SourceBranch = ctx.CurTrig.Branch;
  gl.Account = p.account;
  gl.DocNo = p.docNo;
  gl.DocTxTp = kPaymentTxTp;
  gl.Ref1 = p.reference;
  gl.DTODate = p.stamps[0];
  gl.DTOTime = p.stamps[1];
  gl.DTOUser = p.stamps[2];
  gl.DTOMacID = p.stamps[3];
  gl.ContraAccNo = static_cast<int32_t>(cohAccount);
  gl.ContraAmount = p.amount;
  gl.ContraDrCr = "C";
  const std::string result = gl.GenerateSQL();
  if (result != "0") return Failed(ctx, "Error Posting GL Txans: " + result);
  p.glTrace = gl.GLTrace();
  qshell::sg_AddSQL(ctx, gl.ReturnSQL());
  return true;
}

bool WriteCRDTxans(SvrContext& ctx, const Twin& twin, const Payment& p) {
  qrec::TCrdTxans c(ctx.vData.Quenlor);
  c.Prepare();
  c.CO = ctx.CO;
  c.Branch = ctx.SHCRD;
  c.Account = p.account;
  c.SubAccount = p.account;
  c.SourceBranch = ctx.CurTrig.Branch;
  c.TranDate = p.payDate;
  c.TxNo = static_cast<int32_t>(p.txNo);
  c.TxTp = kPaymentTxTp;
  c.DocNo = p.docNo;
  c.AP = static_cast<int32_t>(p.ap);
  c.Reference = p.reference;
  c.Details = p.details;
  c.Amount = p.amount;
  c.DrCr = "D";
  c.PaymentDue = p.payDate;
  c.DCurr = p.amount;
  c.Balance = p.amount;
  c.PaymentStatus = "P";
  c.DTODate = p.stamps[0];
  c.DTOTime = p.stamps[1];
  c.DTOUser = p.stamps[2];
  c.DTOMacID = p.stamps[3];
  c.GLTrace = p.glTrace;
  c.GRVNo = static_cast<int32_t>(p.grvNo);
  // Where it was paid: with the pay-out's number and date this row is how a
  // pay-out sent again is known as posted.
  c.BaseDocType = twin.baseDocType;
  const std::string result = c.GenerateSQL();
  if (result != "0") return Failed(ctx, "Error Generating SQL For CRDTXANS\r" + result);
  qshell::sg_AddSQL(ctx, c.ReturnSQL());
  return true;
}

// The pay-out copy (when HQ lacks it), the ledger lines and the payment row
// commit together, so a failed posting is tried again when the pay-out comes again.
bool PostPayment(SvrContext& ctx, const Twin& twin, Payment& p, bool copy) {
  const bool ledger = ctx.ParamTables.par_CO[20] == "Y";
  int64_t cohAccount = 0;
  if (ledger && !qplat::TryStrToInt(p.coh, cohAccount))
    return Failed(ctx, Step(twin, "PostPayment") + " Cash-on-hand account of branch " + ctx.CurTrig.Branch +
                           " is not a number: '" + p.coh + "'");
  p.txNo = qplat::StrToIntDef(qshell::sg_GenerateDocNo(ctx, ctx.CO, ctx.SHCRD, "CRD", "TXNO"), 0);
  if (p.txNo == 0) return Failed(ctx, "Error Generating Transaction Sequence No.");
  qshell::sg_ClearSQL(ctx);
  if (copy) qshell::sg_AddSQL(ctx, qrec::CopyInsert("[" + twin.table + "]", *twin.columns, p.source));
  if ((ledger && !PostGL(ctx, p, cohAccount)) || !WriteCRDTxans(ctx, twin, p)) {
    qshell::sg_ClearSQL(ctx);
    return false;
  }
  const bool posted = qshell::sg_ExecSQL(ctx);
  if (!posted) Failed(ctx, Step(twin, "PostPayment") + " Error Posting Payment - " + ctx.LastBatchError);
  Recalculate(ctx, p);
  return posted;
}

// The accounts whose invoices this payment may settle: the creditor and its
// main account. A creditor master that cannot be read leaves the creditor.
std::string InvoiceAccounts(SvrContext& ctx, const Payment& p) {
  std::string accounts = Q(p.account);
  const auto read = qshell::pk_ReadHQ(ctx,
        std::string("SELECT [MainAccount] FROM CRDMaster WITH (NOLOCK)  WHERE [CO] = ") + Q(ctx.CO) +
        " AND [Branch] = " + Q(ctx.SHCRD) + " AND [Account] = " + Q(p.account));
  if (!read.ok) {
    qshell::sg_Log(ctx, "[SuppPayout - InvoiceAccounts] Error Reading CRDMaster\r" + read.error);
    return accounts;
  }
  try {
    const qdb::ResultSet& rs = read.rows;
    if (!rs.Eof() && !qplat::Trim(rs["MainAccount"].AsString()).empty())
      accounts += "," + Q(rs["MainAccount"].AsString());
  } catch (const qdb::DbError& e) {
    qshell::sg_Log(ctx, "[SuppPayout - InvoiceAccounts] Error Reading CRDMaster\r" + std::string(e.what()));
  }
  return accounts;
}

std::string DetailInsert(const std::array<std::string, 28>& values) {
  std::string cols, vals;
  for (size_t i = 0; i < values.size(); ++i) {
    cols += std::string(i ? ", [" : "[") + kDetailColumns[i] + "]";
    vals += (i ? "," : "") + values[i];
  }
  return "INSERT INTO [CrdTxanDetails] ( " + cols + " ) VALUES ( " + vals + ")";
}

// The payment settles the GRV's invoice as far as both balances go.
bool AllocateGRV(SvrContext& ctx, const Twin& twin, const Payment& p) {
  const auto& t = ctx.CurTrig;
  const std::string head = "SELECT * FROM CrdTxans WITH (NOLOCK)  WHERE [CO] = " + Q(t.CO) + " AND [SourceBranch] = " +
                           Q(t.Branch);
  qdb::ResultSet pay, inv;
  bool found = false;
  auto read = qshell::pk_ReadHQ(ctx, head + " AND [TxTp] = " + Q(kPaymentTxTp) + " AND [TxNo] = " + QI(p.txNo) +
                                  " AND [GrvNo] = " + QI(p.grvNo));
  if (read.ok) {
    pay = std::move(read.rows);
    read = qshell::pk_ReadHQ(ctx, head + " AND [TxTp] = " + Q("CRDINV") + " AND [GrvNo] = " + QI(p.grvNo) +
                                  " AND [Branch] = " + Q(ctx.SHCRD) + " AND [Account] IN (" +
                                  InvoiceAccounts(ctx, p) + ") ORDER BY [RecID]");
    if (read.ok) inv = std::move(read.rows);
  }
  if (read.ok) {
    found = !pay.Eof() && !inv.Eof();
  } else {
    qshell::sg_Log(ctx, Step(twin, "UpdateTxans") + " Error Reading Target " + twin.prefix + "_UpdateTxans" + "\r" +
                            read.error);
  }
  if (!found) {
    Failed(ctx, "Error Generating SQL For updating CRDTXANS");
    Recalculate(ctx, p);
    return false;
  }
  double allocated = pay["Amount"].AsFloat();
  const double invoiceBalance = inv["Balance"].AsFloat();
  if (allocated > invoiceBalance) allocated = invoiceBalance;
  const double payBalance = pay["Balance"].AsFloat() - allocated, payPaid = pay["PaidAmount"].AsFloat() + allocated;
  const double invBalance = invoiceBalance - allocated, invPaid = inv["PaidAmount"].AsFloat() + allocated;
  const std::string invTxTp = inv["TxTp"].AsString();
  const int64_t invTxNo = inv["TxNo"].AsInteger();
  qshell::sg_AddSQL(ctx,
                    "UPDATE [CRDTXANS] SET [BALANCE] = " + QF(payBalance) + "," + "[PAIDAMOUNT] = " + QF(payPaid) +
                        " WHERE [RecID] = " + QI(pay["RecID"].AsInteger()),
                    "NEW");
  qshell::sg_AddSQL(ctx, "UPDATE [CRDTXANS] SET [BALANCE] = " + QF(invBalance) + "," + "[PAIDAMOUNT] = " +
                             QF(invPaid) + " WHERE [RecID] = " + QI(inv["RecID"].AsInteger()));
  const std::string grv = qplat::IntToStr(p.grvNo);
  const std::string zero = Q("0"), empty = Q("");
  qshell::sg_AddSQL(ctx, DetailInsert({Q(ctx.CO), Q(ctx.SHCRD), Q(p.account), empty, Q(t.Branch), Q(invTxTp), Q(grv),
                                       QI(invTxNo), Q(p.payDate), QI(p.txNo), Q(kPaymentTxTp), Q(p.docNo),
                                       Q(p.reference), Q(p.details), QF(allocated), zero, zero, zero, Q("D"), empty,
                                       empty, zero, Q(p.stamps[0]), Q(p.stamps[1]), Q(p.stamps[2]), Q(p.stamps[3]),
                                       Q(p.stamps[0]), Q(grv)}));
  qshell::sg_AddSQL(ctx, DetailInsert({Q(ctx.CO), Q(ctx.SHCRD), Q(p.account), empty, Q(t.Branch), Q(kPaymentTxTp),
                                       Q(p.docNo), QI(p.txNo), Q(p.payDate), QI(invTxNo), Q(invTxTp), Q(grv), empty,
                                       empty, QF(allocated), zero, zero, zero, Q("C"), empty, empty, zero,
                                       Q(p.stamps[0]), Q(p.stamps[1]), Q(p.stamps[2]), Q(p.stamps[3]),
                                       Q(p.stamps[0]), Q(grv)}));
  const bool ok = qshell::sg_ExecSQL(ctx);
  if (!ok) Failed(ctx, Step(twin, "AllocateGRV") + " Error Allocating Payment - " + ctx.LastBatchError);
  Recalculate(ctx, p);
  return ok;
}

}  // namespace

bool Process(SvrContext& ctx, const Twin& twin) {
  const auto& t = ctx.CurTrig;
  Payment p;
  p.payDate = t.Description1;
  p.docNo = t.DocNo;
  p.account = t.Account;
  SysGLG::glg_Get_Branch_COH_Account(ctx, t.Branch, p.coh);
  if (!ReadSourceDoc(ctx, twin, p)) return true;

  switch (FindPayment(ctx, twin, p)) {
    case Found::Failed: return true;
    case Found::Yes: {
      // Posted before: only an allocation the GRV's invoice was not ready for is left to do.
      if (p.grvNo > 0) {
        const Found allocated = AllocationWritten(ctx, twin, p);
        if (allocated == Found::Failed) return true;
        if (allocated == Found::No) {
          if (AllocateGRV(ctx, twin, p)) qshell::sg_TriggerDone(ctx, "Transaction Successfull");
          return true;
        }
      }
      // The payment may have committed on a run that stopped before its
      // recalculation: the balances still follow it.
      Recalculate(ctx, p);
      qshell::sg_TriggerDone(ctx, "Payout Already Uploaded & Processed on: " + p.stamps[0] + "/" + p.stamps[1]);
      return true;
    }
    case Found::No: break;
  }
  const Found copied = IsProcessed(ctx, twin, p);
  if (copied == Found::Failed) return true;
  if (!PostPayment(ctx, twin, p, copied == Found::No)) return true;
  if (p.grvNo > 0 && !AllocateGRV(ctx, twin, p)) return true;
  qshell::sg_TriggerDone(ctx, "Transaction Successfull");
  return true;
}

}  // namespace SuppPayout
