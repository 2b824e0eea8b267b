#include "creditors/SysCRDAutoPost.h"

#include <cstdint>
#include <vector>

#include "creditors/SysCRDPayDueDate.h"
#include "creditors/SysRebate.h"
#include "platform/Formats.h"
#include "posting/GrvCreditorPosted.h"
#include "posting/SysCRDBalance_ReCalc.h"
#include "records/TableColumns.h"
#include "records/TradingBranches.h"
#include "records/WorkTable.h"
#include "records/vtCrdTxanDetails.h"
#include "records/vtCrdTxans.h"
#include "records/vtGlgAccTxans.h"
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

// A claim raised against the voucher, as gathered: amounts to 2 decimals.
struct Claim {
  std::string claimNo, account, sourceBranch, code, description, otherIncome, glAcNo;
  double excl = 0, incl = 0, vat = 0;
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
  // The creditor's invoice-time agreement: its number, how many lines it has
  // (none: no rebate, discount or tonnage row is posted) and its tonnage line.
  int64_t agreementNo = 0;
  int detailCount = 0;
  bool tonnageLine = false;
  std::string tonnageCode, tonnageDesc, tonnageBuyGroup;
  double tonnagePerc = 0, tonnageValue = 0;
  int64_t tonnageGL = 0;
  std::vector<Claim> claims;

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
  const auto read =
      qshell::pk_ReadHQ(ctx, qpost::GrvPostedQuery({ctx.CO, ctx.SHCRD, ctx.CurTrig.Branch, p.docType, p.grvNo}));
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
    qshell::sg_SaveProgramFile(ctx, "AutoPostSQL.TXT", sql);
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

// The general-ledger account of a rebate code, 0 when it has none: a code
// without one must not inherit the account of the code looked up before it.
int64_t RebateCodeGL(SvrContext& ctx, const std::string& code) {
  ctx.LookupRegs.Int[0] = 0;
  qshell::sld_GetRebateCode(ctx, code);
  return ctx.LookupRegs.Int[0];
}

// The invoice-time lines of the creditor's active agreement: a row of the
// rebate table per rebate code, summed over the voucher's lines, and the
// tonnage line, whose rebate the branch computed into the header. Without an
// agreement or its lines the message stays with the trigger and nothing is
// gathered. A read error fails the posting: the invoice would otherwise be
// posted without the rebates it is owed, and could not be posted again.
bool sap_GetGRVRebates(Posting& p) {
  auto& ctx = p.ctx;
  p.rebates.Reset();
  p.agreementNo = 0;
  p.detailCount = 0;
  p.tonnageLine = false;
  p.tonnageCode.clear();
  p.tonnageDesc.clear();
  p.tonnageBuyGroup.clear();
  p.tonnagePerc = p.tonnageValue = 0;
  p.tonnageGL = 0;
  const auto mst = qshell::pk_ReadHQ(ctx, "SELECT [RebateNo] FROM CRDRebateMst WITH (NOLOCK) WHERE [CO] = " +
                                              Q(ctx.CO) + " AND [Account] = " + Q(p.account) +
                                              " AND [Status] = " + Q("A"));
  if (!mst.ok) return p.Fail("[SysCRDAutoPost - sap_GetGRVRebates] Error Reading CRDRebateMst\r" + mst.error);
  if (mst.rows.Eof()) {
    ctx.CurTrig.ReturnMsg = "NO Active Rebate Agreement Found- [sap_GetGRVRebates]";
    return true;
  }
  p.agreementNo = mst.rows["RebateNo"].AsInteger();
  auto det = qshell::pk_ReadHQ(
      ctx, std::string("SELECT [SeqNo], [RebateCode], [Description], [Settlement],") +
               " [RebatePerc], [RebateValue], [RebateType], [ValueType], [BuyGroupAcc]," + " 0 AS RebateTotalExcl," +
               " 0 AS RebateTotalIncl," + " 0 AS RebateVAT" + " FROM CRDRebateDet WITH (NOLOCK) WHERE [CO] = " +
               Q(ctx.CO) + " AND [Account] = " + Q(p.account) + " AND [RebateNo] = " + QI(p.agreementNo) +
               " AND [ClaimMethod] = " + Q("I") + " AND [ClaimFreq] = " + Q("I") + " ORDER BY [SeqNo]");
  if (!det.ok) return p.Fail("[SysCRDAutoPost - sap_GetGRVRebates] Error Reading CRDRebateDet\r" + det.error);
  if (det.rows.Eof()) {
    ctx.CurTrig.ReturnMsg = "NO Active Rebate Detaill Found- [sap_GetGRVRebates]";
    return true;
  }
  for (auto& r = det.rows; !r.Eof(); r.Next()) {
    ++p.detailCount;
    const std::string code = r["RebateCode"].AsString();
    if (r["RebateType"].AsString() == "T" && r["ValueType"].AsString() == "I") {
      p.tonnageLine = true;
      p.tonnageCode = code;
      p.tonnagePerc = r["RebatePerc"].AsFloat();
      p.tonnageValue = r["RebateValue"].AsFloat();
      const std::string description = r["Description"].AsString();
      if (p.tonnagePerc > 0) p.tonnageDesc = description + " (" + qplat::FloatToStr(p.tonnagePerc) + " %)";
      if (p.tonnageValue > 0) p.tonnageDesc = description + " (Amount: " + qplat::FloatToStr(p.tonnageValue) + ")";
      if (!Trim(r["BuyGroupAcc"].AsString()).empty()) p.tonnageBuyGroup = r["BuyGroupAcc"].AsString();
      p.tonnageGL = RebateCodeGL(ctx, code);
      continue;
    }
    const auto rebate =
        SysRebate::sap_CalcCodeRebate(ctx, code, ctx.CurTrig.Account, ctx.CurTrig.Branch, p.grvNo, p.docType);
    const int64_t gl = RebateCodeGL(ctx, code);
    const int row = NextRebateRow(p.rebates);
    p.rebates.SetInt(rcSeq, row, r["SeqNo"].AsInteger());
    p.rebates.SetCell(rcCode, row, code);
    p.rebates.SetCell(rcDescription, row, r["Description"].AsString());
    p.rebates.SetCell(rcSettlement, row, r["Settlement"].AsString());
    p.rebates.SetFloat(rcPerc, row, r["RebatePerc"].AsFloat());
    p.rebates.SetFloat(rcValue, row, r["RebateValue"].AsFloat());
    p.rebates.SetFloat(rcExcl, row, sg_Round(2, rebate.excl));
    p.rebates.SetFloat(rcVat, row, sg_Round(2, rebate.vat));
    p.rebates.SetFloat(rcIncl, row, sg_Round(2, rebate.excl + rebate.vat));
    p.rebates.SetInt(rcRebateNo, row, p.agreementNo);
    p.rebates.SetInt(rcGLAccNo, row, gl);
    p.rebates.SetCell(rcBuyGroupAcc, row, r["BuyGroupAcc"].AsString());
    p.rebates.SetCell(rcDiscDiscount, row, "N");
    p.rebates.SetCell(rcCosted, row, "");
  }
  p.rebateExcl = p.rebateIncl = 0;
  for (int row = 1; row < p.rebates.RowCount(); ++row) {
    if (p.rebates.Float(rcExcl, row) <= 0 || !Trim(p.rebates.Cell(rcBuyGroupAcc, row)).empty()) continue;
    p.rebateExcl += p.rebates.Float(rcExcl, row);
    p.rebateIncl += p.rebates.Float(rcIncl, row);
  }
  return true;
}

// The non-costed header discounts (into the rebate table as well) and
// charges. A read error fails the posting, as the rebates' do.
bool sap_GetGRVDiscCharges(Posting& p) {
  auto& ctx = p.ctx;
  auto disc = qshell::pk_ReadHQ(ctx, "SELECT * FROM STKGRVHDisc WITH (NOLOCK)" + HeaderLinesWhere(p) +
                                         " AND [Costed] <> 'Y'");
  if (!disc.ok) return p.Fail("[SysCRDAutoPost - sap_GetGRVDiscCharges] Error Reading STKGRVHDisc\r" + disc.error);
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
  if (!chg.ok) return p.Fail("[SysCRDAutoPost - sap_GetGRVDiscCharges] Error Reading STKGRVHChg\r" + chg.error);
  p.chgExcl = p.chgIncl = p.chgVat = 0;
  for (auto& r = chg.rows; !r.Eof(); r.Next()) {
    if (Trim(r["Costed"].AsString()) == "Y") continue;
    p.chgIncl += r["ChgIncl"].AsFloat();
    p.chgExcl += r["ChgTotal"].AsFloat();
    p.chgVat += r["ChgVAT"].AsFloat();
  }
  return true;
}

// The claims raised against the voucher, kept for posting after the last
// supplier row. Only claims with a positive amount excluding VAT count as
// paid on the invoice. A claim that rounds to nothing is left out altogether:
// no row can be posted for it, and it must not count as paid. A claim already
// settled ("C") is left out too: voucher numbers are each branch's own, so
// another branch's voucher of the same number and creditor finds it as well,
// and would settle it a second time. It is read inside the posting's
// transaction, with an update lock on SQL Server, so that other voucher
// cannot settle it between this read and the posting.
// Claim numbers are each branch's own as well: a claim raised by another
// trading branch belongs to that branch's voucher and is never settled here.
// One with no source branch (written before claims carried one) or raised by
// a head-office or non-trading branch, a central creditors office, is any
// voucher's of its number and creditor.
bool sap_GetGRVClaims(Posting& p) {
  auto& ctx = p.ctx;
  p.claimExcl = p.claimIncl = 0;
  p.claims.clear();
  auto read = qshell::pk_ReadHQ(
      ctx, std::string("SELECT T0.*, T1.[Description] AS ClaimDesc, T1.[OtherIncome], T1.[GLAcNo] ") +
               " FROM CRDClaimHdr T0 WITH (UPDLOCK)" + " INNER JOIN CRDClaimRsn T1 WITH (NOLOCK)" +
               " ON T0.[CO] = T1.[CO]" + " AND T0.[ClaimCode] = T1.[ClaimCode] " + " WHERE T0.[CO] = " + Q(ctx.CO) +
               " AND T0.[Branch] = " + Q(ctx.SHCRD) + " AND T0.[Account] = " + Q(ctx.CurTrig.Account) +
               " AND T0.[GRVNo] = " + QI(p.grvNo) + " AND (T0.[Status] IS NULL OR T0.[Status] <> " + Q("C") + ")" +
               " AND (T0.[SourceBranch] = " + Q(ctx.CurTrig.Branch) + " OR T0.[SourceBranch] IS NULL" +
               " OR T0.[SourceBranch] NOT IN (" + qrec::TradingBranchesQuery(ctx.CO) + "))");
  if (!read.ok) return p.Fail("[SysCRDAutoPost - sap_GetGRVClaims] Error Reading CRDClaimHdr\r" + read.error);
  for (auto& r = read.rows; !r.Eof(); r.Next()) {
    Claim c;
    c.claimNo = r["ClaimNo"].AsString();
    c.account = r["Account"].AsString();
    c.sourceBranch = r["SourceBranch"].AsString();
    c.code = r["ClaimCode"].AsString();
    c.description = r["ClaimDesc"].AsString();
    c.otherIncome = r["OtherIncome"].AsString();
    c.glAcNo = r["GLAcNo"].AsString();  // the claim's own: the first column of the name
    c.excl = sg_Round(2, r["TotalExcl"].AsFloat());
    c.incl = sg_Round(2, r["TotalIncl"].AsFloat());
    c.vat = sg_Round(2, r["VATAmount"].AsFloat());
    if (c.incl == 0) {
      qshell::sg_Log(ctx, "[sap_GetGRVClaims] Claim " + c.claimNo + " of 0.00 not posted");
      continue;
    }
    if (r["TotalExcl"].AsFloat() > 0) {
      p.claimExcl += r["TotalExcl"].AsFloat();
      p.claimIncl += r["TotalIncl"].AsFloat();
    }
    p.claims.push_back(c);
  }
  return true;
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
  // The ledger record's columns less the VAT amount and reconciliation
  // number, with the blanks this statement has always had.
  static const qrec::CopyColumns columns =
      qrec::ColumnsWithout(qrec::ColumnsOf<qrec::TGlgAccTxans>(), {"VATAmount", "ReconNo"});
  static const std::string names =
      qrec::BracketedNames(columns, {{"Details", 2}, {"DocNo", 2}, {"DocTxTp", 2}}) + "   ";
  for (auto& r = chg.rows; !r.Eof(); r.Next()) {
    if (Trim(r["Costed"].AsString()) == "Y") continue;
    const std::string code = r["ChgCode"].AsString();
    if (!qshell::sld_GetCodeMaster(ctx, "STKGRC", code) || ctx.LookupRegs.Int[0] == 0)
      return p.Fail("Error Posting GL Txans: sap_PostGRVCharges : charge code " + code +
                    " has no STKGRC general-ledger account");
    const double total = r["ChgTotal"].AsFloat();
    // Texts are cut as the ledger record cuts them: SQL Server refuses a
    // longer one, and the whole posting with it. The company and the numbers
    // are written as they stand.
    qrec::TGlgAccTxans leg;
    leg.Prepare();
    leg.TranDate = p.postDate;
    leg.TxTp = p.crdTxTp;
    leg.Details = r["ChgDesc"].AsString();
    leg.Debit = total;
    leg.Amount = total;
    leg.DrCr = "D";
    leg.SourceBranch = ctx.CurTrig.Branch;
    leg.Remarks = p.docNo;
    leg.Account = account;
    leg.DocNo = qplat::IntToStr(p.grvNo);
    leg.Ref1 = leg.DocNo;
    leg.DTODate = p.today;
    leg.DTOTime = qshell::sg_Time();
    leg.DTOUser = ctx.SvrUser;
    leg.DTOMacID = Trim(ctx.MacID);
    leg.DocTxTp = p.docType;
    leg.Reversal = "N";
    leg.Recon = "N";
    leg.PostingDate = p.postDate;
    leg.VATCode = "S";
    qshell::sg_AddSQL(ctx, qrec::RecordInsert(leg, "GLGAccTxans", names, columns,
                                              {{"CO", ctx.CO},
                                               {"GLAccNo", qplat::IntToStr(ctx.LookupRegs.Int[0])},
                                               {"GLTrace", qplat::IntToStr(glTrace)},
                                               {"AP", qplat::IntToStr(p.period)}}));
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
    if (!qshell::pk_AddRecordRow(ctx, gl, [&](const std::string& result) {
          return p.Fail("Error Posting GL Txans: CreateCRDTxans : " + result);
        }))
      return false;
    glTrace = gl.GLTrace();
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
  if (!qshell::pk_AddRecordRow(ctx, t, [&](const std::string& result) {
        return p.Fail("Error Generating SQL For CRDTXANS - CreateCRDTxans " + result);
      }))
    return false;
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
    if (!qshell::pk_AddRecordRow(ctx, s, [&](const std::string& result) {
          return p.Fail("Simplifier Posting - Error Generating SQL For CRDTXANS " + result);
        }))
      return false;
  }
  return true;
}

// What one claim, rebate, discount or tonnage row hands to CreateClaimTxans.
// Marker: the claim number, or "CRDREB" for every kind of rebate.
struct ClaimPosting {
  std::string marker, code, description, otherIncome, buyGroupAcc;
  std::string claimAccount;       // a claim's creditor and source branch, whose header is closed
  std::string claimSourceBranch;
  double excl = 0, incl = 0, vat = 0, perc = 0;
  int64_t glAccNo = 0, agreementNo = 0;
};

// A general-ledger account held as text: blank is 0; anything but a whole
// number that fits an account is refused, naming whose account it is.
bool GLAccountOf(Posting& p, const std::string& text, const std::string& whose, int64_t& account) {
  account = 0;
  const std::string t = Trim(text);
  if (t.empty()) return true;
  if (qplat::TryStrToInt(t, account) && account >= 0 && account <= INT32_MAX) return true;
  account = 0;
  return p.Fail(whose + " has a general-ledger account that is not a number: '" + text + "'");
}

// One claim or rebate settled against the voucher's invoice (or credit note):
// its creditor row, its ledger posting with the contra on the code's account,
// the allocation naming the invoice and, for a claim, the claim closed.
bool CreateClaimTxans(Posting& p, const ClaimPosting& r) {
  auto& ctx = p.ctx;
  const bool rebate = r.marker == "CRDREB";
  const bool grv = p.Grv();
  std::string txTp, docNo, side, glDetails, contraSide;
  if (grv) {
    txTp = rebate ? "CRDREB" : "CRDCLM";
    docNo = rebate ? std::to_string(p.grvNo) : r.marker;
    side = "D";
    glDetails = r.description;
    contraSide = "C";
  } else {
    txTp = rebate ? "CRDRRV" : "CRDCLR";
    docNo = std::to_string(p.grvNo);
    side = "C";
    glDetails = "Supplier Return";
    contraSide = "D";
  }
  std::string subAccount = p.account, recalcAccount = p.mainAccount;
  if (rebate && !Trim(r.buyGroupAcc).empty()) subAccount = recalcAccount = r.buyGroupAcc;
  const std::string vatCode = qshell::sg_GetVATCode(ctx, r.excl, r.vat);
  // Without its own number the row could not be posted, while the invoice
  // already counts it as paid: the posting fails instead of skipping it.
  const std::string txNo = Trim(qshell::sg_GenerateDocNo(ctx, ctx.CO, ctx.SHCRD, "CRD", "TXNO"));
  if (txNo == "0" || txNo.empty()) return p.Fail("Error Generating Crd.Txan Number");
  int64_t glTrace = 0;
  if (Trim(ctx.ParamTables.par_CO[20]) == "Y") {
    qrec::TGlgPosting gl(ctx.vData.Quenlor, ctx.vData.Quenlor, ctx.CurrentDir);
    gl.Prepare();
    gl.CO = ctx.CO;
    gl.TxTp = txTp;
    gl.TranDate = p.postDate;
    gl.Details = glDetails;
    gl.AmntIncl = r.incl;
    gl.AmntExcl = r.excl;
    gl.AmntTax = r.vat;
    gl.SourceBranch = ctx.CurTrig.Branch;
    gl.Account = p.mainAccount;
    gl.Remarks = qplat::CutText(r.description, 50);
    gl.DocTxTp = p.docType;
    gl.DocNo = docNo;
    gl.Ref1 = std::to_string(p.grvNo);
    gl.Ref2 = p.docNo;
    gl.PostingDate = p.postDate;
    gl.VATCode = vatCode;
    if (r.glAccNo != 0) {
      gl.ContraAccNo = static_cast<int32_t>(r.glAccNo);
      gl.ContraAmount = r.excl;
      gl.ContraDrCr = contraSide;
    }
    if (!qshell::pk_AddRecordRow(ctx, gl, [&](const std::string& result) {
          qshell::sg_Log(ctx,
                         "[SysCRDAutoPost - CreateClaimTxans] " + txTp + " " + docNo + " " + r.code + " : " + result);
          return p.Fail("Error Posting GL Txans - CreateClaimTxans");
        }))
      return false;
    glTrace = gl.GLTrace();
  }
  sap_AddRecalcAccount(p, recalcAccount);
  const std::string time = qshell::sg_Time();
  const std::string macId = qplat::CutText(Trim(ctx.MacID), 20);
  qrec::TCrdTxans t(ctx.vData.Quenlor);
  t.Prepare();
  t.CO = ctx.CO;
  t.Branch = ctx.SHCRD;
  t.SourceBranch = ctx.CurTrig.Branch;
  t.Account = p.mainAccount;
  t.SubAccount = subAccount;
  t.TxNo = qplat::StrToInt(txNo);
  t.TranDate = t.BaseDocDate = t.PostingDate = p.postDate;
  t.TxTp = txTp;
  t.DocNo = docNo;
  t.BaseDocNo = t.Reference = p.docNo;
  t.BaseDocType = "I";
  t.AP = p.period;
  t.GRVNo = p.grvNo;
  t.GRVDate = p.grvDate;
  t.Details = qplat::CutText(r.description, 50);
  t.Amount = r.incl;
  t.DrCr = side;
  t.VATAmount = r.vat;
  t.TermCode = p.termCode;
  t.PaymentDue = p.paymentDue;
  t.DCurr = r.incl;
  t.Balance = 0;
  t.PaidAmount = r.incl;
  t.GLTrace = glTrace;
  if (rebate) {
    t.RebateCode = r.code;
    t.RebatePerc = r.perc;
    t.RebateNo = r.agreementNo;
  } else {
    t.ClaimCode = r.code;
  }
  t.DTODate = p.today;
  t.DTOTime = time;
  t.DTOUser = ctx.SvrUser;
  t.DTOMacID = macId;
  t.OtherIncome = r.otherIncome;
  if (!qshell::pk_AddRecordRow(ctx, t, [&](const std::string& result) {
        qshell::sg_Log(ctx,
                       "[SysCRDAutoPost - CreateClaimTxans] " + txTp + " " + docNo + " " + r.code + " : " + result);
        return p.Fail("Error Generating SQL For CRDTXANS");
      }))
    return false;
  qrec::TCrdTxanDetails d;
  d.Prepare();
  d.CO = ctx.CO;
  d.Branch = ctx.SHCRD;
  d.Account = p.mainAccount;
  d.SourceBranch = ctx.CurTrig.Branch;
  d.TranDate = p.postDate;
  d.SourceTxTp = p.crdTxTp;
  d.SourceDocNo = std::to_string(p.grvNo);
  d.SourceTxNo = qplat::StrToInt(p.txNo);
  d.TxNo = t.TxNo;
  d.TxTp = txTp;
  d.DocNo = docNo;
  d.Reference = d.SuppDocNo = p.docNo;
  d.Details = r.description;
  d.Amount = r.incl;
  d.VATAmount = r.vat;
  d.DrCr = side;
  d.DTODate = p.today;
  d.DTOTime = time;
  d.DTOUser = ctx.SvrUser;
  d.DTOMacID = macId;
  if (!qshell::pk_AddRecordRow(ctx, d, [&](const std::string& result) {
        qshell::sg_Log(ctx,
                       "[SysCRDAutoPost - CreateClaimTxans] " + txTp + " " + docNo + " " + r.code + " : " + result);
        return p.Fail("Error Generating SQL For CRDTxanDetails");
      }))
    return false;
  // The claim's own creditor and source branch too: claim numbers of two
  // creditors, or of two branches, may meet. A claim read without a source
  // branch is closed as it was read.
  if (!rebate) {
    const std::string source = Trim(r.claimSourceBranch).empty()
                                   ? "(SourceBranch IS NULL OR SourceBranch = " + Q("") + ")"
                                   : "SourceBranch = " + Q(r.claimSourceBranch);
    qshell::sg_AddSQL(ctx, std::string("UPDATE CRDClaimHdr SET ") + " [Status] = " + Q("C") + " WHERE CO = " +
                               Q(ctx.CO) + " AND Branch = " + Q(ctx.SHCRD) + " AND ClaimNo = " + Q(r.marker) +
                               " AND Account = " + Q(r.claimAccount) + " AND " + source +
                               " AND ([Status] IS NULL OR [Status] <> " + Q("C") + ")");
  }
  return true;
}

// The claim reason's account, for a claim that names none of its own.
bool sap_GetClaimReasonGL(Posting& p, const std::string& claimCode, std::string& glAcNo) {
  glAcNo.clear();
  const auto read = qshell::pk_ReadHQ(p.ctx, "SELECT [GLAcNo] FROM CRDClaimRsn WITH (NOLOCK) WHERE [CO] = " +
                                                 Q(p.ctx.CO) + " AND [ClaimCode] = " + Q(claimCode));
  // A claim posted without its account would leave the ledger short: fail.
  if (!read.ok) return p.Fail("SQL Error Reading CRDClaimRsn - " + read.error);
  if (!read.rows.Eof()) glAcNo = read.rows["GLAcNo"].AsString();
  return true;
}

// Every claim gathered, whatever its TotalExcl; they join the invoice's batch.
bool sap_PostClaims(Posting& p) {
  for (const Claim& c : p.claims) {
    ClaimPosting r;
    r.marker = c.claimNo;
    r.claimAccount = c.account;
    r.claimSourceBranch = c.sourceBranch;
    r.code = c.code;
    r.description = c.description;
    r.excl = c.excl;
    r.incl = c.incl;
    r.vat = c.vat;
    r.otherIncome = c.otherIncome;
    if (!GLAccountOf(p, c.glAcNo, "Claim " + c.claimNo, r.glAccNo)) return false;
    if (r.glAccNo == 0) {
      std::string reasonGL;
      if (!sap_GetClaimReasonGL(p, c.code, reasonGL) ||
          !GLAccountOf(p, reasonGL, "Claim reason " + c.code + " of claim " + c.claimNo, r.glAccNo))
        return false;
    }
    if (!CreateClaimTxans(p, r)) return false;
  }
  return true;
}

// The rebate, discount and tonnage rows, posted only for a creditor with
// invoice-time agreement lines; they join the invoice's batch.
bool sap_PostRebates(Posting& p) {
  if (p.detailCount == 0) return true;
  for (int row = 1; row < p.rebates.RowCount(); ++row) {
    if (Trim(p.rebates.Cell(rcCode, row)).empty() || p.rebates.Float(rcIncl, row) <= 0) continue;
    ClaimPosting r;
    r.marker = "CRDREB";
    r.code = p.rebates.Cell(rcCode, row);
    r.description = p.rebates.Cell(rcDescription, row) + " (" + p.rebates.Cell(rcPerc, row) + "%)";
    r.perc = p.rebates.Float(rcPerc, row);
    r.excl = sg_Round(2, p.rebates.Float(rcExcl, row));
    r.incl = sg_Round(2, p.rebates.Float(rcIncl, row));
    r.vat = sg_Round(2, p.rebates.Float(rcVat, row));
    r.otherIncome = "N";
    r.agreementNo = p.rebates.Int(rcRebateNo, row);
    r.glAccNo = p.rebates.Int(rcGLAccNo, row);
    r.buyGroupAcc = p.rebates.Cell(rcBuyGroupAcc, row);
    if (!CreateClaimTxans(p, r)) return false;
  }
  if (p.tonnageLine && p.tonnageRebIncl > 0) {
    ClaimPosting r;
    r.marker = "CRDREB";
    r.code = p.tonnageCode;
    r.description = p.tonnageDesc;
    r.perc = p.tonnagePerc;
    r.excl = p.tonnageRebExcl;
    r.incl = p.tonnageRebIncl;
    r.vat = sg_Round(2, p.tonnageRebIncl - p.tonnageRebExcl);
    r.otherIncome = "N";
    r.agreementNo = p.agreementNo;
    r.glAccNo = p.tonnageGL;
    r.buyGroupAcc = Trim(p.tonnageBuyGroup).empty() ? p.mainAccount : p.tonnageBuyGroup;
    if (!CreateClaimTxans(p, r)) return false;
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

// Invoices, ledger rows, charge, simplifier and transporter rows, the claims,
// rebates, discounts and tonnage rebate settled against the invoice and the
// GRV log's stamps: one transaction, so a failure leaves nothing posted. The
// transaction is taken before the claims are read: which claims are still
// open decides what is settled and what the invoice counts as paid, and
// another server's voucher may settle the same claim.
bool sap_UpdateCreditors(Posting& p) {
  auto& ctx = p.ctx;
  auto supp = qshell::pk_ReadHQ(ctx, "SELECT * FROM STKGRVHSupp WITH (NOLOCK) WHERE [CO] = " + Q(ctx.CO) +
                                         " AND [Branch] = " + Q(ctx.CurTrig.Branch) + " AND [Account] = " +
                                         Q(ctx.CurTrig.Account) + " AND [TxTp] = " + Q(ctx.CurTrig.TxTp) +
                                         " AND [GRVNo] = " + QI(p.grvNo));
  if (!supp.ok) return p.Fail("[SysCRDAutoPost - sap_UpdateCreditors] Error Reading STKGRVHSupp\r" + supp.error);
  if (supp.rows.Eof()) return p.Fail("NO Supplier Split Data Found - [sap_UpdateCreditors]");
  qshell::HqTransaction posting(ctx);
  qshell::sg_ClearSQL(ctx);
  for (auto& r = supp.rows; !r.Eof(); r.Next()) {
    std::string account = r["Supplier"].AsString();
    if (Trim(account) == Trim(p.account) && Trim(p.mainAccount) != Trim(account)) account = p.mainAccount;
    sap_AddRecalcAccount(p, account);
    // Gathered again for every supplier row: they depend on the voucher only.
    if (!p.FreeStock() && (!sap_GetGRVRebates(p) || !sap_GetGRVDiscCharges(p) || !sap_GetGRVClaims(p))) {
      qshell::sg_ClearSQL(ctx);
      return false;
    }
    if (!CreateCRDTxans(p, account, r)) {
      qshell::sg_ClearSQL(ctx);
      return false;
    }
    if (ctx.ParamTables.par_CO[94] == "Y" && r["Transporter"].AsString() == "Y") sap_WriteCPLog(p, r);
  }
  // The invoice counts the claims and rebates as paid: they commit with it or not at all.
  if (!sap_PostClaims(p) || !sap_PostRebates(p)) {
    qshell::sg_ClearSQL(ctx);
    return false;
  }
  qshell::sg_AddSQL(ctx, "UPDATE STKGLog SET  [PostDate]   = " + Q(p.postDate) + ", [PostTime]   = " +
                             Q(qshell::sg_Time()) + ", [PostUser]   = " + Q(ctx.SvrUser) +
                             ", [PostMacID]  = " + Q(ctx.MacID) + " WHERE [RecID] = " + QI(p.gLogRecId));
  if (!qshell::sg_ExecSQL(ctx) || !posting.Commit())
    return p.Fail("[SysCRDAutoPost - sap_UpdateCreditors] " + ctx.LastBatchError);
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

namespace {

// False with the cause in the trigger's return message.
bool sap_Post(SvrContext& ctx) {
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
    // A run that stopped between the posting's commit and its recalculation
    // may have left the balances behind.
    qpost::RecalcGrvCreditors(ctx, {ctx.CO, ctx.SHCRD, ctx.CurTrig.Branch, p.docType, p.grvNo});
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
    if (!SysCRDBalance_ReCalc::Calc_OI_Aged_Balance(ctx, {account, p.period}))
      qshell::sg_Log(ctx, "[sap_AutoPost] Aged balance recalculation failed for " + account);
  }
  qshell::sg_Log(ctx, "[sap_AutoPost] Recalculating Creditor Balances...DONE");
  qshell::sg_Log(ctx, start + ".... DONE");
  return true;
}

}  // namespace

bool sap_AutoPost(SvrContext& ctx) {
  // In place of the refused upload, the outcome the authorisation gave on
  // the run whose posting is missing.
  if (ctx.AutoPostInput.Reentry) qshell::sg_TriggerDone(ctx, "Transaction Successfull");
  if (sap_Post(ctx)) return true;
  // The cause follows the stage's own text.
  const std::string cause = ctx.CurTrig.ReturnMsg;
  if (cause.empty()) return qshell::sg_TriggerFailed(ctx, "Failed To Post");
  return qshell::sg_TriggerFailed(ctx, "Failed To Post", cause);
}

namespace {
const bool registeredFlag = qshell::RegisterTextProcessor(qshell::Routine::sap_GetGRVAutoGLog, &sap_GetGRVAutoGLog);
const bool registered = qshell::RegisterProcessor(qshell::Routine::sap_AutoPost, &sap_AutoPost);
}  // namespace

}  // namespace SysCRDAutoPost
