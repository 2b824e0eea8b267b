#include "creditors/SysCRDAutoPost.h"

#include <vector>

#include "creditors/SysCRDPayDueDate.h"
#include "platform/Formats.h"
#include "records/SysCRDBalance_ReCalc.h"
#include "records/WorkTable.h"
#include "records/vtCrdTxans.h"
#include "records/vtGlgPosting.h"
#include "shell/ProcessorKit.h"
#include "shell/SysLoadData.h"

namespace SysCRDAutoPost {

using qplat::Q;
using qplat::QF;
using qplat::QI;
using qplat::Trim;
using qshell::sg_Round;
using qshell::SvrContext;

namespace {

// Columns of the GRV rebate table.
enum RebateCol {
  rcSeq = 0, rcCode, rcDescription, rcSettlement, rcPerc, rcValue, rcExcl, rcVat, rcIncl, rcRebateNo, rcGLAccNo,
  rcBuyGroupAcc, rcDiscDiscount, rcCosted
};

// One posting: every value starts cleared, so nothing of an earlier voucher
// carries into the next.
struct Posting {
  explicit Posting(SvrContext& c)
      : ctx(c),
        rebates({"Seq.", "Reb.Code", "Description", "Settlement", "%", "Value", "Rebate Excl", "Rebate Vat",
                 "Rebate Incl", "RebateNo", "GLAccNo", "BuyGroupAcc", "DiscDiscount", "Costed"}) {}
  SvrContext& ctx;
  std::string account, docType;
  int64_t grvNo = 0;
  std::string mainAccount, termCode, consolidate, simplifier, simplifierSign;
  double simplifierPerc = 0;
  std::string docNo, freeStock, docDate, grvDate, postDate, docReference;
  double docTotalExcl = 0, docTax = 0, tonnageRebExcl = 0, tonnageRebIncl = 0, vatPerc = 0;
  std::string paymentDue;
  double simplifierExcl = 0, simplifierIncl = 0, simplifierVat = 0;
  int64_t gLogRecId = 0;
  std::string txNo, today;
  int64_t period = 0;
  std::string crdTxTp, details;
  double discIncl = 0, discExcl = 0, discVat = 0;
  double chgExcl = 0, chgIncl = 0, chgVat = 0;
  double rebateExcl = 0, rebateIncl = 0;
  double claimExcl = 0, claimIncl = 0;
  std::vector<std::string> recalcAccounts;
  qrec::TWorkTable rebates;

  bool Grv() const { return Trim(docType) == "STKGRV"; }
  bool FreeStock() const { return Trim(freeStock) == "Y"; }
  // "[<CO>/<branch>]-[<TxTp>] : <DocNo>" of the not-found messages.
  std::string Where() const {
    return "[" + ctx.CurTrig.CO + "/" + ctx.CurTrig.Branch + "]-[" + ctx.CurTrig.TxTp + "] : " + ctx.CurTrig.DocNo;
  }
  bool Fail(const std::string& message) {
    ctx.CurTrig.ReturnMsg = message;
    qshell::sg_Log(ctx, message);
    return false;
  }
};

void sap_AddRecalcAccount(Posting& p, const std::string& account) {
  for (const auto& a : p.recalcAccounts)
    if (a == account) return;
  p.recalcAccounts.push_back(account);
}

// Already posted: decided by company, creditor branch, source branch, type and
// voucher number, whatever the account (the rows live under the main account).
bool sap_Read_CRDTxans(Posting& p, bool& posted) {
  auto& ctx = p.ctx;
  posted = false;
  qshell::sg_Log(ctx, "[sap_AutoPost] Checking Existing Txans");
  const auto read = qshell::pk_ReadHQ(ctx, "SELECT [RecID] FROM CRDTxans WITH (NOLOCK) WHERE [CO] = " + Q(ctx.CO) +
                                               " AND [Branch] = " + Q(ctx.SHCRD) + " AND [SourceBranch] = " +
                                               Q(ctx.CurTrig.Branch) + " AND [TxTp] = " +
                                               Q(p.Grv() ? "CRDINV" : "CRDDBN") + " AND [GRVNo] = " + QI(p.grvNo));
  if (!read.ok)
    return p.Fail(qplat::CutText(
        "[SysCRDAutoPost - sap_Read_CRDTxans] Error Reading CRDTxans\r" + read.error, 200));
  posted = !read.rows.Eof();
  return true;
}

bool sap_ReadCRDMaster(Posting& p) {
  auto& ctx = p.ctx;
  qshell::sg_Log(ctx, "[sap_AutoPost] Reading CRDMaster");
  const auto read = qshell::pk_ReadHQ(
      ctx, std::string("SELECT [MainAccount], [Name], [TermCode], [Consolidate], [Simplifier], ") +
               " [SimplifierSign], [SimplifierPerc] " + " FROM CRDMaster WITH (NOLOCK) WHERE [CO] = " + Q(ctx.CO) +
               " AND [Branch] = " + Q(ctx.SHCRD) + " AND [Account] = " + Q(p.account));
  if (!read.ok)
    return p.Fail(qplat::CutText("[SysCRDAutoPost - sap_ReadCRDMaster] Error Reading CRDMaster\r" + read.error, 200));
  const auto& r = read.rows;
  if (r.Eof()) return p.Fail("NO Local CRDMaster Record Found : " + p.Where());
  p.mainAccount = r["MainAccount"].AsString();
  if (Trim(p.mainAccount).empty()) p.mainAccount = p.account;
  p.termCode = r["TermCode"].AsString();
  p.consolidate = r["Consolidate"].AsString();
  p.simplifier = r["Simplifier"].AsString();
  p.simplifierSign = r["SimplifierSign"].AsString();
  p.simplifierPerc = r["SimplifierPerc"].AsFloat();
  return true;
}

bool sap_ReadSTKGRVHead(Posting& p) {
  auto& ctx = p.ctx;
  const auto read = qshell::pk_ReadHQ(ctx, "SELECT * FROM STKGRVHead WITH (NOLOCK) WHERE [CO] = " + Q(ctx.CO) +
                                               " AND [Branch] = " + Q(ctx.CurTrig.Branch) + " AND [Account] = " +
                                               Q(p.account) + " AND [GRVNo] = " + QI(p.grvNo) + " AND [TxTp] = " +
                                               Q(p.docType));
  if (!read.ok)
    return p.Fail(
        qplat::CutText("[SysCRDAutoPost - sap_ReadSTKGRVHead] Error Reading STKGRVHead\r" + read.error, 200));
  const auto& h = read.rows;
  if (h.Eof()) return p.Fail("NO Local STKGRVHead Record Found : " + p.Where());
  p.account = h["Account"].AsString();
  p.docNo = h["DocNo"].AsString();
  p.grvNo = h["GRVNo"].AsInteger();
  p.freeStock = h["FreeStockGRV"].AsString();
  p.docType = h["TxTp"].AsString();
  p.grvDate = h["GRVDate"].AsString();
  p.docDate = h["DocDate"].AsString();
  p.postDate = h["PostDate"].AsString();
  if (Trim(p.docDate).empty()) p.docDate = p.grvDate;
  if (Trim(p.postDate).empty()) p.postDate = p.grvDate;
  p.docReference = h["DocReference"].AsString();
  p.docTotalExcl = h["DocTotalExcl"].AsFloat();
  p.docTax = h["DocTax"].AsFloat();
  p.tonnageRebExcl = h["TonnageRebExcl"].AsFloat();
  p.tonnageRebIncl = h["TonnageRebIncl"].AsFloat();
  if (p.docTax != 0 && p.docTotalExcl != 0) p.vatPerc = sg_Round(2, p.docTax / p.docTotalExcl * 100);
  if (Trim(ctx.CurTrig.TxTp) == "STKGRV") {
    qshell::sg_Log(ctx, "[sap_AutoPost] Calculating Payment Due Date");
    SysCRDPayDueDate::DueDateInput in;
    in.DocDate = p.docDate;
    in.Account = p.account;
    SysCRDPayDueDate::cpd_CalcPaymentDueDate(ctx, in);
    p.paymentDue = in.Result;
    qshell::sg_Log(ctx, "[sap_AutoPost] Calculating Payment Due Date...DONE");
  } else {
    p.paymentDue = qshell::sg_Date(ctx);
  }
  return true;
}

void sap_CalcSimplifier(Posting& p) {
  if (Trim(p.simplifier) != "Y" || p.simplifierPerc == 0) return;
  qshell::sg_Log(p.ctx, "[sap_AutoPost] Calculating Simplifier");
  p.simplifierExcl = sg_Round(2, p.simplifierPerc / 100 * p.docTotalExcl);
  p.simplifierIncl = (p.vatPerc / 100 + 1) * p.simplifierExcl;
  p.simplifierVat = p.simplifierIncl - p.simplifierExcl;
  qshell::sg_Log(p.ctx, "[sap_AutoPost] Calculating Simplifier...DONE");
}

bool sap_ReadSTKGLog(Posting& p) {
  auto& ctx = p.ctx;
  const std::string sql = "SELECT * FROM STKGLog WITH (NOLOCK) WHERE [CO] = " + Q(ctx.CurTrig.CO) +
                          " AND [Branch] = " + Q(ctx.CurTrig.Branch) + " AND [Account] = " + Q(p.account) +
                          " AND [GRVNo] = " + QI(p.grvNo) + " AND [TxTp] = " + Q(p.docType);
  const auto read = qshell::pk_ReadHQ(ctx, sql);
  if (!read.ok) {
    qshell::sg_Log(ctx, "[SysCRDAutoPost - sap_ReadSTKGLog] Error Reading STKGLog : " + read.error);
    ctx.CurTrig.ReturnMsg =
        qplat::CutText("[SysCRDAutoPost - sap_ReadSTKGLog] Error Reading STKGLog\r" + read.error, 200);
    return false;
  }
  if (read.rows.Eof()) return p.Fail("NO Local STKGLog Record Found : " + p.Where());
  p.gLogRecId = read.rows["RecID"].AsInteger();
  return true;
}

std::string HeaderLinesWhere(const Posting& p) {
  return " WHERE [CO] = " + Q(p.ctx.CO) + " AND [Branch] = " + Q(p.ctx.CurTrig.Branch) +
         " AND [GRVNo] = " + QI(p.grvNo) + " AND [TxTp] = " + Q(p.docType);
}

// A new row goes into row 1 while its description is blank, else after the last.
int NextRebateRow(qrec::TWorkTable& t) {
  return Trim(t.Cell(rcDescription, 1)).empty() ? 1 : t.AddRow();
}

void sap_GetGRVDiscCharges(Posting& p) {
  auto& ctx = p.ctx;
  auto disc = qshell::pk_ReadHQ(ctx, "SELECT * FROM STKGRVHDisc WITH (NOLOCK)" + HeaderLinesWhere(p) +
                                         " AND [Costed] <> 'Y'");
  if (!disc.ok) return;
  p.discIncl = p.discExcl = p.discVat = 0;
  const double coVat = qplat::StrToFloatDef(Trim(ctx.ParamTables.par_CO[1]), 0);
  for (auto& r = disc.rows; !r.Eof(); r.Next()) {
    const double discount = r["Discount"].AsFloat();
    double incl = r["DiscountIncl"].AsFloat();
    if (incl == 0) incl = sg_Round(2, (coVat / 100 + 1) * discount);
    const double vat = incl - discount;
    p.discIncl += incl;
    p.discExcl += discount;
    p.discVat += vat;
    int64_t gl = r["GLAccNo"].AsInteger();
    if (gl == 0 && qshell::sld_GetCodeMaster(ctx, "STKGRD", r["Code"].AsString())) gl = ctx.LookupRegs.Int[0];
    const int row = NextRebateRow(p.rebates);
    p.rebates.SetInt(rcSeq, row, r["SeqNo"].AsInteger());
    p.rebates.SetCell(rcCode, row, r["Code"].AsString());
    p.rebates.SetCell(rcDescription, row, r["Description"].AsString());
    p.rebates.SetCell(rcSettlement, row, "Y");
    p.rebates.SetFloat(rcPerc, row, r["DiscValue"].AsFloat());
    p.rebates.SetFloat(rcValue, row, discount);
    p.rebates.SetFloat(rcExcl, row, discount);
    p.rebates.SetFloat(rcVat, row, vat);
    p.rebates.SetFloat(rcIncl, row, incl);
    p.rebates.SetInt(rcRebateNo, row, 0);
    p.rebates.SetInt(rcGLAccNo, row, gl);
    p.rebates.SetCell(rcBuyGroupAcc, row, "");
    p.rebates.SetCell(rcDiscDiscount, row, "Y");
    p.rebates.SetCell(rcCosted, row, r["Costed"].AsString());
  }
  p.rebateExcl = p.rebateIncl = 0;
  for (int row = 1; row < p.rebates.RowCount(); ++row) {
    if (p.rebates.Float(rcExcl, row) <= 0) continue;
    p.rebateExcl += p.rebates.Float(rcExcl, row);
    p.rebateIncl += p.rebates.Float(rcIncl, row);
  }
  auto chg = qshell::pk_ReadHQ(ctx, "SELECT * FROM STKGRVHChg WITH (NOLOCK)" + HeaderLinesWhere(p));
  if (!chg.ok) return;
  p.chgExcl = p.chgIncl = p.chgVat = 0;
  for (auto& r = chg.rows; !r.Eof(); r.Next()) {
    if (Trim(r["Costed"].AsString()) == "Y") continue;
    p.chgIncl += r["ChgIncl"].AsFloat();
    p.chgExcl += r["ChgTotal"].AsFloat();
    p.chgVat += r["ChgVAT"].AsFloat();
  }
}

// The ledger rows of the non-costed charges. A charge whose code is missing,
// or carries no account, fails the posting: the ledger would be short by it.
bool sap_PostGRVCharges(Posting& p, const std::string& account, int64_t glTrace) {
  auto& ctx = p.ctx;
  auto chg = qshell::pk_ReadHQ(ctx, "SELECT * FROM STKGRVHChg WITH (NOLOCK)" + HeaderLinesWhere(p));
  if (!chg.ok) {
    ctx.CurTrig.ReturnMsg = "SQL Error on Table: STKGRVHChg - [GetGRV_Discs_Charges]";
    return true;
  }
  for (auto& r = chg.rows; !r.Eof(); r.Next()) {
    if (Trim(r["Costed"].AsString()) == "Y") continue;
    const std::string code = r["ChgCode"].AsString();
    if (!qshell::sld_GetCodeMaster(ctx, "STKGRC", code) || ctx.LookupRegs.Int[0] == 0)
      return p.Fail("Error Posting GL Txans: sap_PostGRVCharges : charge code " + code +
                    " has no STKGRC general-ledger account");
    const double total = r["ChgTotal"].AsFloat();
    qshell::sg_AddSQL(
        ctx, std::string("INSERT INTO GLGAccTxans ( ") +
                 "[CO], [GLAccNo], [GLSubAccNo], [GLTrace], [AP], [TranDate], [TxTp], [Details],  " +
                 "[Debit], [Credit], [Amount], [DrCr], [SourceBranch], [Remarks], [Account], [DocNo],  " +
                 "[Ref1], [Ref2], [Ref3], [DTODate], [DTOTime], [DTOUser], [DTOMacID], [DocTxTp],  " +
                 "[CostCenter], [Reversal], [Recon], [ReconDate], [PostingDate], [VATCode]   " + " ) VALUES ( " +
                 Q(ctx.CO) + "," + QI(ctx.LookupRegs.Int[0]) + ",'0'," + QI(glTrace) + "," + QI(p.period) + "," +
                 Q(p.postDate) + "," + Q(p.crdTxTp) + "," + Q(r["ChgDesc"].AsString()) + "," + QF(total) + ",'0'," +
                 QF(total) + ",'D'," + Q(ctx.CurTrig.Branch) + "," + Q(p.docNo) + "," + Q(account) + "," +
                 QI(p.grvNo) + "," + QI(p.grvNo) + ",'',''," + Q(p.today) + "," + Q(qshell::sg_Time()) + "," +
                 Q(ctx.SvrUser) + "," + Q(qplat::CutText(Trim(ctx.MacID), 20)) + "," + Q(p.docType) +
                 ",'','N','N',''," + Q(p.postDate) + ",'S')");
  }
  return true;
}

void FillCommon(Posting& p, qrec::TCrdTxans& t, const std::string& account, const qdb::ResultSet& supp) {
  auto& ctx = p.ctx;
  t.Prepare();
  t.CO = ctx.CO;
  t.Branch = ctx.SHCRD;
  t.Account = account;
  t.SourceBranch = ctx.CurTrig.Branch;
  t.TxNo = qplat::StrToInt(p.txNo);
  t.TranDate = t.BaseDocDate = t.PostingDate = p.postDate;
  t.DocNo = std::to_string(p.grvNo);
  t.BaseDocNo = supp["DocNo"].AsString();
  t.BaseDocType = "I";
  t.AP = p.period;
  t.GRVNo = p.grvNo;
  t.TermCode = p.termCode;
  t.PaymentDue = p.paymentDue;
  t.DTODate = p.today;
  t.DTOTime = qshell::sg_Time();
  t.DTOUser = ctx.SvrUser;
  t.DTOMacID = qplat::CutText(Trim(ctx.MacID), 20);
  t.FreeStockGRV = p.freeStock;
}

bool CreateCRDTxans(Posting& p, const std::string& account, const qdb::ResultSet& supp) {
  auto& ctx = p.ctx;
  double incl = sg_Round(2, supp["DocTotalIncl"].AsFloat());
  double excl = sg_Round(2, supp["DocTotalExcl"].AsFloat());
  double tax = sg_Round(2, supp["DocTax"].AsFloat());
  if (Trim(p.consolidate) == "Y") {
    excl = incl;
    tax = 0;
  }
  const std::string vatCode = qshell::sg_GetVATCode(ctx, excl, tax);
  double balance = incl + (p.Grv() ? p.simplifierIncl : 0);
  double paid = 0;
  if (account == p.account && p.docNo == supp["DocNo"].AsString())
    paid = p.rebateIncl + p.claimIncl + p.tonnageRebIncl;
  balance -= paid;
  std::string side;
  if (p.Grv()) {
    p.crdTxTp = "CRDINV";
    p.details = "INVOICE (GRV)- " + account + (p.FreeStock() ? "  [Free Stock]" : "");
    side = "C";
  } else {
    p.crdTxTp = "CRDDBN";
    p.details = "CREDIT NOTE (RTD)- " + account;
    side = "D";
  }
  int64_t glTrace = 0;
  if (!p.FreeStock() && Trim(ctx.ParamTables.par_CO[20]) == "Y") {
    qrec::TGlgPosting gl(ctx.vData.Quenlor, ctx.vData.Quenlor, ctx.CurrentDir);
    gl.Prepare();
    gl.CO = ctx.CO;
    gl.TxTp = p.crdTxTp;
    gl.TranDate = p.postDate;
    gl.Details = p.details;
    gl.AmntIncl = incl + p.discIncl;
    gl.AmntExcl = (incl + p.discIncl) - (tax + p.discVat + p.chgExcl);
    gl.AmntTax = tax + p.discVat;
    gl.SourceBranch = ctx.CurTrig.Branch;
    gl.Account = account;
    gl.DocNo = std::to_string(p.grvNo);
    gl.DocTxTp = p.docType;
    gl.Remarks = p.docNo;
    gl.Ref1 = std::to_string(p.grvNo);
    gl.Ref2 = supp["DocNo"].AsString();
    gl.PostingDate = p.postDate;
    gl.DocChgExcl = p.chgExcl;
    gl.VATCode = vatCode;
    const std::string result = gl.GenerateSQL();
    if (result != "0") return p.Fail("Error Posting GL Txans: CreateCRDTxans : " + result);
    glTrace = gl.GLTrace();
    qshell::sg_AddSQL(ctx, gl.ReturnSQL());
  }
  // Charge rows belong to the ledger posting: without it they would stand alone.
  if (!p.FreeStock() && p.chgIncl != 0 && Trim(ctx.ParamTables.par_CO[20]) == "Y" &&
      !sap_PostGRVCharges(p, account, glTrace))
    return false;
  qrec::TCrdTxans t(ctx.vData.Quenlor);
  FillCommon(p, t, account, supp);
  t.SubAccount = account;
  t.TxTp = p.crdTxTp;
  t.DrCr = side;
  t.GRVDate = p.postDate;
  t.Reference = Trim(p.docReference).empty() ? supp["DocNo"].AsString() : p.docReference;
  t.Details = p.details;
  t.Amount = incl + p.discIncl;
  t.VATAmount = tax + p.discVat;
  t.VATCode = vatCode;
  t.DCurr = balance;
  t.Balance = balance;
  t.PaidAmount = paid;
  t.GLTrace = glTrace;
  std::string result = t.GenerateSQL();
  if (result != "0") return p.Fail("Error Generating SQL For CRDTXANS - CreateCRDTxans " + result);
  qshell::sg_AddSQL(ctx, t.ReturnSQL());
  // No simplifier row of nothing: a 0 % creditor would otherwise fail every voucher.
  if (Trim(ctx.CurTrig.TxTp) == "STKGRV" && Trim(p.simplifier) == "Y" && p.simplifierIncl != 0) {
    qrec::TCrdTxans s(ctx.vData.Quenlor);
    FillCommon(p, s, account, supp);
    s.SubAccount = p.account;
    s.TxTp = Trim(p.simplifierSign) == "A" ? "CRDSMC" : "CRDSMD";
    s.DrCr = s.TxTp == "CRDSMC" ? "C" : "D";
    s.GRVDate = p.grvDate;
    s.Reference = supp["DocNo"].AsString();
    s.Details = "Applied Simplifier : " + qplat::FloatToStr(p.simplifierPerc);
    s.Amount = p.simplifierIncl;
    s.VATAmount = p.simplifierVat;
    s.DCurr = balance;
    s.Balance = balance;
    s.PaidAmount = paid;
    s.GLTrace = glTrace;
    result = s.GenerateSQL();
    if (result != "0") return p.Fail("Simplifier Posting - Error Generating SQL For CRDTXANS " + result);
    qshell::sg_AddSQL(ctx, s.ReturnSQL());
  }
  return true;
}

void sap_WriteCPLog(Posting& p, const qdb::ResultSet& supp) {
  auto& ctx = p.ctx;
  qshell::sg_AddSQL(ctx, std::string("INSERT INTO STKGRVCPLog ( ") +
                             "[CO], [Branch], [Account], [TxTp], [GRVType], [GRVNo], [GRVDate], [DocNo],  " +
                             "[DocTotalIncl], [DocTotalExcl], [DocTax], [PayReqNo], [PayDate], [DTODate],  " +
                             "[DTOTime], [DTOUser], [DTOMacID]   " + " ) VALUES ( " + Q(supp["CO"].AsString()) + "," +
                             Q(supp["Branch"].AsString()) + "," + Q(supp["Supplier"].AsString()) + "," +
                             Q(supp["TxTp"].AsString()) + ",'G'," + QI(supp["GRVNo"].AsInteger()) + "," +
                             Q(p.grvDate) + "," + Q(supp["DocNo"].AsString()) + "," +
                             QF(supp["DocTotalIncl"].AsFloat()) + "," + QF(supp["DocTotalExcl"].AsFloat()) + "," +
                             QF(supp["DocTax"].AsFloat()) + ",'0',''," + qshell::sg_StampValues(ctx));
}

// Invoices, ledger rows, charge, simplifier and transporter rows and the GRV
// log's stamps: one transaction, so a failure leaves nothing posted.
bool sap_UpdateCreditors(Posting& p) {
  auto& ctx = p.ctx;
  auto supp = qshell::pk_ReadHQ(ctx, "SELECT * FROM STKGRVHSupp WITH (NOLOCK) WHERE [CO] = " + Q(ctx.CO) +
                                         " AND [Branch] = " + Q(ctx.CurTrig.Branch) + " AND [Account] = " +
                                         Q(ctx.CurTrig.Account) + " AND [TxTp] = " + Q(ctx.CurTrig.TxTp) +
                                         " AND [GRVNo] = " + QI(p.grvNo));
  if (!supp.ok) return p.Fail("[SysCRDAutoPost - sap_UpdateCreditors] Error Reading STKGRVHSupp\r" + supp.error);
  if (supp.rows.Eof()) return p.Fail("NO Supplier Split Data Found - [sap_UpdateCreditors]");
  qshell::sg_ClearSQL(ctx);
  for (auto& r = supp.rows; !r.Eof(); r.Next()) {
    std::string account = r["Supplier"].AsString();
    if (Trim(account) == Trim(p.account) && Trim(p.mainAccount) != Trim(account)) account = p.mainAccount;
    sap_AddRecalcAccount(p, account);
    if (!p.FreeStock()) {
      p.rebates.Reset();
      sap_GetGRVDiscCharges(p);
    }
    if (!CreateCRDTxans(p, account, r)) {
      qshell::sg_ClearSQL(ctx);
      return false;
    }
    if (ctx.ParamTables.par_CO[94] == "Y" && r["Transporter"].AsString() == "Y") sap_WriteCPLog(p, r);
  }
  qshell::sg_AddSQL(ctx, "UPDATE STKGLog SET  [PostDate]   = " + Q(p.postDate) + ", [PostTime]   = " +
                             Q(qshell::sg_Time()) + ", [PostUser]   = " + Q(ctx.SvrUser) +
                             ", [PostMacID]  = " + Q(ctx.MacID) + " WHERE [RecID] = " + QI(p.gLogRecId));
  if (!qshell::sg_ExecSQL(ctx)) return p.Fail("[SysCRDAutoPost - sap_UpdateCreditors] " + ctx.LastBatchError);
  return true;
}

}  // namespace

std::string sap_GetGRVAutoGLog(SvrContext& ctx) {
  const auto read = qshell::pk_ReadHQ(ctx, "SELECT [GRVAutoGLog] FROM CRDMaster WITH (NOLOCK) WHERE [CO] = " +
                                               Q(ctx.CO) + " AND [Branch] = " + Q(ctx.SHCRD) +
                                               " AND [Account] = " + Q(ctx.AutoPostInput.Account));
  if (!read.ok) {
    // Not a silent "N": a voucher due for posting would end done with nothing posted.
    qshell::sg_TriggerFailed(ctx, "SQL Error Reading CRDMaster", read.error);
    return "N";
  }
  return read.rows.Eof() ? "" : read.rows["GRVAutoGLog"].AsString();
}

bool sap_AutoPost(SvrContext& ctx) {
  Posting p(ctx);
  p.account = ctx.AutoPostInput.Account;
  p.grvNo = ctx.AutoPostInput.GRVNo;
  p.docType = ctx.AutoPostInput.TxTp;
  const std::string start = "[sap_AutoPost] Posting Auto-GLOG ..." + p.docType + " [" + p.account + "] - " +
                            ctx.CurTrig.DocNo;
  qshell::sg_Log(ctx, start);
  bool posted = false;
  if (!sap_Read_CRDTxans(p, posted)) return false;
  if (posted) {
    const std::string msg = "CRDTxans Record Already Found For Document No: " + std::to_string(p.grvNo);
    qshell::sg_Log(ctx, msg);
    return qshell::sg_TriggerDone(ctx, msg);
  }
  if (!sap_ReadCRDMaster(p) || !sap_ReadSTKGRVHead(p)) return false;
  sap_CalcSimplifier(p);
  if (!sap_ReadSTKGLog(p)) return false;
  p.today = qshell::sg_Date(ctx);
  if (Trim(p.postDate).empty()) p.postDate = p.today;
  qshell::sg_Log(ctx, "[sap_AutoPost] Posting Date : " + p.postDate);
  p.period = qshell::sld_GetAPForDate(ctx, p.postDate);
  // One series for every creditor transaction, under the creditor branch the rows live under.
  p.txNo = Trim(qshell::sg_GenerateDocNo(ctx, ctx.CO, ctx.SHCRD, "CRD", "TXNO"));
  if (p.txNo == "0" || p.txNo.empty()) return p.Fail("Error Generating Creditors Transaction Seq.Number");
  if (!sap_UpdateCreditors(p)) return false;
  qshell::sg_Log(ctx, "[sap_AutoPost] Recalculating Creditor Balances");
  for (const auto& account : p.recalcAccounts) {
    if (Trim(account).empty()) continue;
    qshell::sg_Log(ctx, "[sap_AutoPost] Recalculating Creditor Balances..." + account);
    SysCRDBalance_ReCalc::Calc_OI_Aged_Balance(ctx, {account, p.period});
  }
  qshell::sg_Log(ctx, "[sap_AutoPost] Recalculating Creditor Balances...DONE");
  qshell::sg_Log(ctx, start + ".... DONE");
  return true;
}

namespace {
const bool registeredFlag = qshell::RegisterTextProcessor(qshell::Routine::sap_GetGRVAutoGLog, &sap_GetGRVAutoGLog);
const bool registered = qshell::RegisterProcessor(qshell::Routine::sap_AutoPost, &sap_AutoPost);
}  // namespace

}  // namespace SysCRDAutoPost
