#include "cashoffice/SuppPayout.h"

#include <array>
#include <optional>
#include <vector>

#include "db/DbError.h"
#include "platform/Formats.h"
#include "posting/SysCRDBalance_ReCalc.h"
#include "posting/SysGLG.h"
#include "records/TableColumns.h"
#include "records/TillPayout.h"
#include "records/vtCrdTxanDetails.h"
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

// One pay-out and its posting.
struct Payment {
  std::string payDate, docNo, account, coh, details, reference;
  std::string till;  // that paid it: its TillNo, or COFTillNo of the cash office (recorded, not asked for)
  std::array<std::string, 4> stamps;  // DTODate, DTOTime, DTOUser, DTOMacID of the pay-out
  double amount = 0;
  int64_t grvNo = 0, ap = 0, txNo = 0;
  int32_t glTrace = 0;
  qdb::ResultSet source;
};

std::string Step(const Twin& twin, const std::string& routine) {
  return "[" + twin.unit + " - " + twin.prefix + "_" + routine + "]";
}

// The eight conditions of the branch read and the HQ check; for a till's
// pay-out each adds its till (the branch read the trigger's, when it names
// one). The cash office's pay-out is one office's, whichever till paid it.
std::string PayoutCondition(const SvrContext& ctx, const Twin& twin, const Payment& p) {
  const auto& t = ctx.CurTrig;
  return " WHERE [CO] = " + Q(t.CO) + " AND [Branch] = " + Q(t.Branch) + " AND [TxTp] = " + Q("POSCOP") +
         " AND [DocNo] = " + Q(p.docNo) + " AND [PayDate] = " + Q(p.payDate) + " AND [PayOutCode] = " +
         Q(twin.payoutCode) + " AND [GLAcNo] = " + Q("SUPPAY") + " AND [SAPGLAcNo] = " + Q(p.account);
}

// Takes the pay-out row the cursor is on.
void TakeSource(SvrContext& ctx, const Twin& twin, Payment& p) {
  const qdb::ResultSet& s = p.source;
  p.account = s["SAPGLAcNo"].AsString();
  p.details = s["Details"].AsString();
  p.reference = s["Reference"].AsString();
  p.docNo = s["DocNo"].AsString();
  p.till = s[qrec::PayoutTillColumn(twin.baseDocType)].AsString();
  p.amount = s["Amount"].AsFloat();
  p.stamps = {s["DTODate"].AsString(), s["DTOTime"].AsString(), s["DTOUser"].AsString(), s["DTOMacID"].AsString()};
  p.grvNo = s["GRVNo"].AsInteger();
  p.ap = qshell::sld_GetAPForDate(ctx, p.payDate);
}

bool ReadSourceDoc(SvrContext& ctx, const Twin& twin, Payment& p) {
  auto read = qshell::pk_ReadBranch(ctx, "SELECT * FROM " + twin.table + " WITH (NOLOCK) " +
                                         PayoutCondition(ctx, twin, p) +
                                         qrec::TriggerTillCondition(twin.baseDocType, ctx.CurTrig.TillNo) +
                                         " ORDER BY [RecID] ");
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
  TakeSource(ctx, twin, p);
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
// pay-out is processed, whoever copied the pay-out itself to HQ. Another
// till's payment of the number is another pay-out's; the cash office's is
// its own whatever till it names.
Found FindPayment(SvrContext& ctx, const Twin& twin, Payment& p) {
  qdb::ResultSet rs;
  const Found f = Query(ctx,
                        "SELECT [RecID], [TxNo] FROM CRDTXANS WITH (NOLOCK)  WHERE [CO] = " + Q(ctx.CO) +
                            " AND [Branch] = " + Q(ctx.SHCRD) + " AND [Account] = " + Q(p.account) +
                            " AND [SourceBranch] = " + Q(ctx.CurTrig.Branch) + " AND [TxTp] = " + Q(kPaymentTxTp) +
                            " AND [DocNo] = " + Q(p.docNo) + " AND [TranDate] = " + Q(p.payDate) +
                            " AND " + qrec::PostedForTill(twin.baseDocType, p.till) + " ORDER BY [RecID]",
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

// Whether HQ holds the pay-out row already, a till's of its till (the
// cash-office day may have copied it first).
Found IsProcessed(SvrContext& ctx, const Twin& twin, const Payment& p) {
  qdb::ResultSet rs;
  auto read = qshell::pk_ReadHQ(ctx, twin.checkSelect + PayoutCondition(ctx, twin, p) +
                                         qrec::PayoutOfTill(twin.baseDocType, p.till));
  if (!read.ok) {
    qshell::sg_Log(ctx, Step(twin, "IsProcessed") + " Error Reading Target " + twin.table + "\r" + read.error);
    qshell::sg_TriggerFailed(ctx, twin.checkError, read.error);
    return Found::Failed;
  }
  rs = std::move(read.rows);
  return rs.Eof() ? Found::No : Found::Yes;
}

// The creditor's main account; empty when it has none. A creditor master that
// cannot be read is logged and gives none.
std::string MainAccount(SvrContext& ctx, const Payment& p) {
  const auto read = qshell::pk_ReadHQ(
      ctx, std::string("SELECT [MainAccount] FROM CRDMaster WITH (NOLOCK)  WHERE [CO] = ") + Q(ctx.CO) +
               " AND [Branch] = " + Q(ctx.SHCRD) + " AND [Account] = " + Q(p.account));
  if (!read.ok) {
    qshell::sg_Log(ctx, "[SuppPayout - InvoiceAccounts] Error Reading CRDMaster\r" + read.error);
    return "";
  }
  try {
    const qdb::ResultSet& rs = read.rows;
    if (!rs.Eof() && !qplat::Trim(rs["MainAccount"].AsString()).empty()) return rs["MainAccount"].AsString();
  } catch (const qdb::DbError& e) {
    qshell::sg_Log(ctx, "[SuppPayout - InvoiceAccounts] Error Reading CRDMaster\r" + std::string(e.what()));
  }
  return "";
}

// The first period whose balances the payment changed on account: its own,
// or the earlier one of the GRV's invoice it settled there.
int64_t FirstPeriodChanged(SvrContext& ctx, const Payment& p, const std::string& account) {
  if (p.grvNo <= 0) return p.ap;
  const auto read = qshell::pk_ReadHQ(
      ctx, "SELECT MIN([AP]) AS [AP] FROM CrdTxans WITH (NOLOCK)  WHERE [CO] = " + Q(ctx.CurTrig.CO) +
               " AND [SourceBranch] = " + Q(ctx.CurTrig.Branch) + " AND [TxTp] = " + Q("CRDINV") +
               " AND [GrvNo] = " + QI(p.grvNo) + " AND [Branch] = " + Q(ctx.SHCRD) + " AND [Account] = " +
               Q(account));
  if (!read.ok) {
    qshell::sg_Log(ctx, "[SuppPayout - Recalculate] Error Reading CRDTXANS\r" + read.error);
    return p.ap;
  }
  const int64_t invoiceAP = read.rows.Eof() ? 0 : read.rows["AP"].AsInteger();
  return invoiceAP > 0 && invoiceAP < p.ap ? invoiceAP : p.ap;
}

// The payment's creditor and, where it has one, the main account whose
// invoice the payment may settle: their balances follow the transactions
// whatever the recalculation reports; a failure only shows in the log.
void Recalculate(SvrContext& ctx, const Payment& p) {
  std::vector<std::string> accounts{p.account};
  const std::string main = MainAccount(ctx, p);
  if (!main.empty() && main != p.account) accounts.push_back(main);
  for (const auto& account : accounts) {
    SysCRDBalance_ReCalc::CrdBalInputRec input;
    input.Account = account;
    input.StartAP = FirstPeriodChanged(ctx, p, account);
    if (!SysCRDBalance_ReCalc::Calc_OI_Aged_Balance(ctx, input))
      qshell::sg_Log(ctx, "[SuppPayout - Recalculate] Aged balance recalculation failed for " + account);
  }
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
  if (!qshell::pk_AddRecordRow(
          ctx, gl, [&](const std::string& result) { return Failed(ctx, "Error Posting GL Txans: " + result); }))
    return false;
  p.glTrace = gl.GLTrace();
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
  // Where it was paid and the till that paid it: with the pay-out's number
  // and date (and a till's pay-out, its till) this row is how a pay-out sent
  // again is known as posted.
  c.BaseDocType = twin.baseDocType;
  c.BaseDocNo = p.till;
  return qshell::pk_AddRecordRow(
      ctx, c, [&](const std::string& result) { return Failed(ctx, "Error Generating SQL For CRDTXANS\r" + result); });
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
  const std::string main = MainAccount(ctx, p);
  if (!main.empty()) accounts += "," + Q(main);
  return accounts;
}

// The allocation rows: the detail record's columns in the order and letter
// case SQL Server has always received them (the document date after the
// stamps), the transaction numbers in full.
std::string DetailInsert(const qrec::TCrdTxanDetails& d, int64_t sourceTxNo, int64_t txNo) {
  static const qrec::CopyColumns columns = qrec::ColumnsSpelled(
      qrec::ColumnsMoved(qrec::ColumnsOf<qrec::TCrdTxanDetails>(), "DTOMacID", {"DocDate"}), {"TxNo", "GLTrace"});
  static const std::string names = qrec::BracketedNames(columns);
  return qrec::RecordInsert(d, "[CrdTxanDetails]", names, columns,
                            {{"SourceTxNo", qplat::IntToStr(sourceTxNo)}, {"TxNo", qplat::IntToStr(txNo)}});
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
  const std::string invTxTp = inv["TxTp"].AsString();
  const int64_t invTxNo = inv["TxNo"].AsInteger();
  // Written as changes: another branch's pay-out may settle part of the same
  // invoice between this read and the write, and its part must stay counted.
  const std::string change = "UPDATE [CRDTXANS] SET [BALANCE] = [BALANCE] - " + QF(allocated) + "," +
                             "[PAIDAMOUNT] = [PAIDAMOUNT] + " + QF(allocated) + " WHERE [RecID] = ";
  qshell::sg_AddSQL(ctx, change + QI(pay["RecID"].AsInteger()), "NEW");
  qshell::sg_AddSQL(ctx, change + QI(inv["RecID"].AsInteger()));
  const std::string grv = qplat::IntToStr(p.grvNo);
  qrec::TCrdTxanDetails d;
  d.Prepare();
  d.CO = ctx.CO;
  d.Branch = ctx.SHCRD;
  d.Account = p.account;
  d.SourceBranch = t.Branch;
  d.TranDate = p.payDate;
  d.Amount = allocated;
  d.DTODate = p.stamps[0];
  d.DTOTime = p.stamps[1];
  d.DTOUser = p.stamps[2];
  d.DTOMacID = p.stamps[3];
  d.DocDate = p.stamps[0];
  d.SuppDocNo = grv;
  // The payment's side names the invoice it settles, the invoice's side the payment.
  d.SourceTxTp = invTxTp;
  d.SourceDocNo = grv;
  d.TxTp = kPaymentTxTp;
  d.DocNo = p.docNo;
  d.Reference = p.reference;
  d.Details = p.details;
  d.DrCr = "D";
  qshell::sg_AddSQL(ctx, DetailInsert(d, invTxNo, p.txNo));
  d.SourceTxTp = kPaymentTxTp;
  d.SourceDocNo = p.docNo;
  d.TxTp = invTxTp;
  d.DocNo = grv;
  d.Reference.clear();
  d.Details.clear();
  d.DrCr = "C";
  qshell::sg_AddSQL(ctx, DetailInsert(d, p.txNo, invTxNo));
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

  // Each till numbers its own pay-outs: a trigger that names no till may
  // stand for any of the rows read. The first pay-out HQ has not posted is
  // posted; when all are, the first left waiting for its GRV's invoice is
  // allocated. The cash office's rows read are one pay-out.
  struct Waiting {
    size_t row;
    int64_t txNo;
  };
  std::optional<Waiting> unallocated;
  for (;;) {
    const Found posted = FindPayment(ctx, twin, p);
    if (posted == Found::Failed) return true;
    if (posted == Found::No) break;
    if (p.grvNo > 0 && !unallocated) {
      const Found allocated = AllocationWritten(ctx, twin, p);
      if (allocated == Found::Failed) return true;
      if (allocated == Found::No) unallocated = Waiting{p.source.RecNo(), p.txNo};
    }
    p.source.Next();
    if (!p.source.Eof()) {
      TakeSource(ctx, twin, p);
      continue;
    }
    if (unallocated) {
      // Posted before: only an allocation the GRV's invoice was not ready for is left to do.
      p.source.MoveTo(unallocated->row);
      TakeSource(ctx, twin, p);
      p.txNo = unallocated->txNo;
      if (AllocateGRV(ctx, twin, p)) qshell::sg_TriggerDone(ctx, "Transaction Successfull");
      return true;
    }
    // A payment may have committed on a run that stopped before its
    // recalculation: the balances still follow every one read.
    for (p.source.First(); !p.source.Eof(); p.source.Next()) {
      TakeSource(ctx, twin, p);
      Recalculate(ctx, p);
    }
    p.source.First();
    TakeSource(ctx, twin, p);
    qshell::sg_TriggerDone(ctx, "Payout Already Uploaded & Processed on: " + p.stamps[0] + "/" + p.stamps[1]);
    return true;
  }
  const Found copied = IsProcessed(ctx, twin, p);
  if (copied == Found::Failed) return true;
  if (!PostPayment(ctx, twin, p, copied == Found::No)) return true;
  if (p.grvNo > 0 && !AllocateGRV(ctx, twin, p)) return true;
  qshell::sg_TriggerDone(ctx, "Transaction Successfull");
  return true;
}

}  // namespace SuppPayout
