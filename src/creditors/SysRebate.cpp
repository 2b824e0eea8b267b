/*
 * Finds a creditor's active rebate agreement and works out what it yields on received stock.
 * reb_FindAgreement resolves the account, or its main account, to an agreement in CRDRebateMst and
 * loads its lines in SeqNo order. reb_CalcRebates walks those lines for one stock line, carrying a
 * shrinking base and the last settlement rebate from line to line, and writes a work-table row for
 * each line that applies. sap_CalcCodeRebate runs this over every received line of a
 * goods-received voucher and totals one rebate code. Most failed reads count as no data rather
 * than as errors.
 */
#include "creditors/SysRebate.h"

#include <functional>

#include "platform/Formats.h"
#include "shell/ProcessorKit.h"
#include "shell/SysLoadData.h"

namespace SysRebate {

using qplat::Q;
using qplat::QI;
using qplat::Trim;
using qshell::sg_Round;
using qshell::SvrContext;

namespace {

// False when the account has no row; a read that fails counts as found, with
// no main account.
bool reb_GetMainAccount(SvrContext& ctx, Agreement& a) {
  // Looked up under the creditor-sharing branch.
  const auto read = qshell::pk_ReadHQ(ctx, "SELECT [MainAccount] FROM CRDMaster WITH (NOLOCK) WHERE [CO] = " +
                                               Q(ctx.CO) + " AND [Branch] = " + Q(ctx.SHCRD) +
                                               " AND [Account] = " + Q(a.account));
  if (!read.ok) return true;
  if (read.rows.Eof()) return false;
  a.mainAccount = read.rows["MainAccount"].AsString();
  return true;
}

bool reb_GetActiveAgreement(SvrContext& ctx, const std::string& account, Agreement& a) {
  // Zeroed first, so a failed or empty read leaves no agreement; the first active row is taken.
  a.recId = 0;
  a.rebateNo = 0;
  const auto read = qshell::pk_ReadHQ(ctx, std::string("SELECT [RecID], [RebateNo] ") +
                                               " FROM CRDRebateMst WITH (NOLOCK) WHERE [CO] = " + Q(ctx.CO) +
                                               " AND [Account] = " + Q(account) + " AND [Status] = 'A'");
  if (!read.ok || read.rows.Eof()) return false;
  a.recId = read.rows["RecID"].AsInteger();
  a.rebateNo = read.rows["RebateNo"].AsInteger();
  return true;
}

// The header, then the lines in SeqNo order: each line's base depends on the
// lines before it, so the order is fixed rather than left to the database.
void reb_LoadAgreement(SvrContext& ctx, Agreement& a) {
  a.lines.clear();
  // A failed header or detail read leaves the agreement without lines.
  const auto head = qshell::pk_ReadHQ(ctx, "SELECT * FROM CRDRebateMst WITH (NOLOCK) WHERE [RecID] = " + QI(a.recId));
  if (!head.ok) return;
  if (!head.rows.Eof()) {
    a.description = head.rows["Description"].AsString();
    a.fromDate = head.rows["FromDate"].AsString();
    a.toDate = head.rows["ToDate"].AsString();
  }
  auto det = qshell::pk_ReadHQ(ctx, "SELECT * FROM CRDRebateDet WITH (NOLOCK) WHERE [CO] = " + Q(ctx.CO) +
                                        " AND [Account] = " + Q(a.account) + " AND [RebateNo] = " + QI(a.rebateNo) +
                                        " ORDER BY [SeqNo]");
  if (!det.ok) return;
  if (det.rows.Eof()) {
    // -1 marks an agreement with no lines. reb_FindAgreement takes its number before this load, so
    // it still returns it.
    a.rebateNo = -1;
    return;
  }
  for (auto& r = det.rows; !r.Eof(); r.Next()) {
    AgreementLine l;
    l.SeqNo = r["SeqNo"].AsInteger();
    l.RebateNo = r["RebateNo"].AsInteger();
    l.RebateType = r["RebateType"].AsString();
    l.ValueType = r["ValueType"].AsString();
    l.Product = r["Product"].AsString();
    l.Department = r["Department"].AsString();
    l.Settlement = r["Settlement"].AsString();
    l.ClaimFreq = r["ClaimFreq"].AsString();
    l.ClaimMethod = r["ClaimMethod"].AsString();
    l.ProfitCalc = r["ProfitCalc"].AsString();
    l.Costed = r["Costed"].AsString();
    l.CostedToRebate = r["CostedToRebate"].AsString();
    l.BuyGroupAcc = r["BuyGroupAcc"].AsString();
    l.RebateCode = r["RebateCode"].AsString();
    l.Description = r["Description"].AsString();
    l.RebatePerc = r["RebatePerc"].AsFloat();
    l.RebateValue = r["RebateValue"].AsFloat();
    a.lines.push_back(std::move(l));
  }
}

// No rows: the line applies at every branch. A read that fails: it does not apply.
bool reb_CheckBranch(SvrContext& ctx, const Agreement& a, int64_t seqNo, const std::string& branch) {
  auto read = qshell::pk_ReadHQ(ctx, "SELECT * FROM CRDRebateBrch WITH (NOLOCK) WHERE [CO] = " + Q(ctx.CO) +
                                         " AND [RebateNo] = " + QI(a.rebateNo) + " AND [SeqNo] = " + QI(seqNo));
  if (!read.ok) return false;
  if (read.rows.Eof()) return true;
  // Branch codes are compared trimmed, so padding does not matter.
  for (auto& r = read.rows; !r.Eof(); r.Next())
    if (Trim(r["Branch"].AsString()) == Trim(branch)) return true;
  return false;
}

// The figures of the first product (or department) row that matches the line.
bool OverrideFrom(SvrContext& ctx, const std::string& sql, const std::function<bool(const qdb::ResultSet&)>& matches,
                  double& perc, double& value) {
  auto read = qshell::pk_ReadHQ(ctx, sql);
  // No match or a failed read leaves perc and value as the caller set them, which are the line's
  // own figures.
  if (!read.ok) return false;
  for (auto& r = read.rows; !r.Eof(); r.Next()) {
    if (!matches(r)) continue;
    perc = r["RebatePerc"].AsFloat();
    value = r["RebateValue"].AsFloat();
    return true;
  }
  return false;
}

std::string reb_GetRebateGLAcNo(SvrContext& ctx, const std::string& code) {
  const auto read = qshell::pk_ReadHQ(ctx, "SELECT [GLAcNo] FROM CRDRebateCode WITH (NOLOCK) WHERE [CO] = " +
                                               Q(ctx.CO) + " AND [RebateCode] = " + Q(code));
  // "0" when the code has no row or the read fails.
  if (!read.ok || read.rows.Eof()) return "0";
  return read.rows["GLAcNo"].AsString();
}

// Rows are filled from index 1, which is where sap_CalcCodeRebate starts reading.
qrec::TWorkTable NewLineRebateTable() {
  return qrec::TWorkTable({"Seq.No", "Reb.Code", "Description", "Reb.%", "Reb.Value", "Quantity", "Rebate",
                           "Reb.Total", "Reb.Vat", "Clm.Mthd", "Clm.Freq", "Costed", "Settle", "Prft.Calc",
                           "Rebate.No", "Costed To Reb", "BuyGroupAcc", "GL.Acc.No"});
}

}  // namespace

void reb_ClearLineInput(const SvrContext& ctx, RebateLineInput& input) {
  // Every field goes back to its default, then the branch is set to the trigger's.
  input = RebateLineInput{};
  input.Branch = ctx.CurTrig.Branch;
}

// Returns the agreement number, or 0 when none is active or the account has no CRDMaster row. With
// a main account, the account's own active agreement wins; otherwise the main account's is used
// and a.account becomes the main account. Only a found agreement is loaded.
int64_t reb_FindAgreement(SvrContext& ctx, const std::string& account, Agreement& a) {
  a = Agreement{};
  a.account = account;
  if (!reb_GetMainAccount(ctx, a)) return 0;
  const int64_t found = [&] {
    if (!Trim(a.mainAccount).empty()) {
      if (reb_GetActiveAgreement(ctx, a.account, a)) {
        a.mainAccount.clear();
      } else if (reb_GetActiveAgreement(ctx, a.mainAccount, a)) {
        a.account = a.mainAccount;
      } else {
        a.mainAccount.clear();
      }
    }
    // This also runs after either clearing above, so the account's own agreement is read again.
    // Example: account with main account M, no agreement of its own, and M's agreement 7:
    // a.account becomes M and 7 is returned.
    if (Trim(a.mainAccount).empty() && !reb_GetActiveAgreement(ctx, a.account, a)) return int64_t{0};
    return a.rebateNo;
  }();
  if (found > 0) reb_LoadAgreement(ctx, a);
  return found;
}

qrec::TWorkTable reb_CalcRebates(SvrContext& ctx, const Agreement& a, const RebateLineInput& in) {
  qrec::TWorkTable table = NewLineRebateTable();
  // A blank branch falls back to the trigger's.
  const std::string branch = Trim(in.Branch).empty() ? ctx.CurTrig.Branch : in.Branch;
  const double taxRate = qshell::sld_GetTaxRate(ctx, in.RecvTaxCode);
  double base = in.LineBase, settlementRebate = 0, rebate = 0;
  int counter = 1;
  for (const auto& l : a.lines) {
    // previous is the rebate of the line just before, or 0 when that line was skipped, because
    // rebate is reset before the skip checks.
    const double previous = rebate;
    rebate = 0;
    // Type "S" lines never yield a row; "T" lines yield one only when valued per unit ("U").
    if (l.RebateType == "S" || (l.RebateType == "T" && l.ValueType != "U")) continue;
    if (!reb_CheckBranch(ctx, a, l.SeqNo, branch)) continue;
    double perc = l.RebatePerc, value = l.RebateValue;
    const std::string lineSel = " WHERE [CO] = " + Q(ctx.CO) + " AND [RebateNo] = " + QI(a.rebateNo) +
                                " AND [SeqNo] = " + QI(l.SeqNo);
    // The department override runs after the product one, so when both match, the department's
    // figures win.
    if (Trim(l.Product) == "Y")
      OverrideFrom(ctx, "SELECT * FROM CRDRebateProd WITH (NOLOCK)" + lineSel,
                   [&](const qdb::ResultSet& r) {
                     return Trim(r["StockCode"].AsString()) == Trim(in.StockCode) &&
                            Trim(r["LinkCode"].AsString()) == Trim(in.LinkCode);
                   },
                   perc, value);
    if (Trim(l.Department) == "Y")
      OverrideFrom(ctx, "SELECT * FROM CRDRebateDept WITH (NOLOCK)" + lineSel,
                   [&](const qdb::ResultSet& r) { return Trim(r["DeptCode"].AsString()) == Trim(in.DeptCode); },
                   perc, value);
    // Reductions accumulate. Each "R" line with Settlement "N" lowers the base by the previous
    // line's rebate, and also by the last settlement rebate when the claim frequency is M, Q, B or
    // A.
    if (Trim(l.RebateType) == "R" && Trim(l.Settlement) == "N") {
      base -= previous;
      if (l.ClaimFreq == "M" || l.ClaimFreq == "Q" || l.ClaimFreq == "B" || l.ClaimFreq == "A")
        base -= settlementRebate;
    }
    // A positive value replaces the percentage result. Example: 2% of base 1000 gives 20, but a
    // value of 0.5 per unit ("U") with 30 received gives 15, which wins.
    if (perc > 0) rebate = sg_Round(5, perc / 100 * base);
    if (value > 0) {
      if (l.ValueType == "U") value = sg_Round(5, value * in.RecvQty);
      rebate = value;
    }
    if (Trim(l.Settlement) == "Y") {
      settlementRebate = rebate;
      // counter counts rows written, so this applies only when the settlement line is the first
      // line that applies.
      if (counter == 1 && Trim(l.RebateType) == "R") base -= rebate;
    }
    const double vat = sg_Round(5, taxRate / 100 * rebate);
    const int row = counter < table.RowCount() ? counter : table.AddRow();
    table.SetInt(colSeqNo, row, l.SeqNo);
    table.SetCell(colRebCode, row, l.RebateCode);
    table.SetCell(colDescription, row, l.Description);
    table.SetFloat(colRebPerc, row, perc);
    table.SetFloat(colRebValue, row, value);
    table.SetFloat(colQuantity, row, in.RecvQty);
    // The per-unit rebate; 0 when the quantity is not positive.
    table.SetFloat(colRebate, row, in.RecvQty > 0 ? sg_Round(5, rebate / in.RecvQty) : 0);
    table.SetFloat(colRebTotal, row, rebate);
    table.SetFloat(colRebVat, row, vat);
    table.SetCell(colClmMthd, row, l.ClaimMethod);
    table.SetCell(colClmFreq, row, l.ClaimFreq);
    table.SetCell(colCosted, row, l.Costed);
    table.SetCell(colSettle, row, l.Settlement);
    table.SetCell(colPrftCalc, row, l.ProfitCalc);
    table.SetInt(colRebateNo, row, l.RebateNo);
    table.SetCell(colCostedToReb, row, l.CostedToRebate);
    table.SetCell(colBuyGroupAcc, row, l.BuyGroupAcc);
    table.SetCell(colGLAccNo, row, reb_GetRebateGLAcNo(ctx, l.RebateCode));
    ++counter;
  }
  return table;
}

CodeRebate sap_CalcCodeRebate(SvrContext& ctx, const std::string& rebateCode, const std::string& account,
                              const std::string& branch, int64_t grvNo, const std::string& txTp) {
  CodeRebate total;
  Agreement agreement;
  // Without an active agreement there are no lines and the totals stay 0.
  reb_FindAgreement(ctx, account, agreement);
  // The inner join drops voucher lines whose item has no STKMaster row at the branch; DeptCode
  // comes from that row.
  auto read = qshell::pk_ReadHQ(
      ctx, std::string("SELECT T0.*, T1.[DeptCode] ") + " FROM STKGRVDetl T0 WITH (NOLOCK)" +
               " INNER JOIN STKMaster T1 WITH (NOLOCK) ON T1.[CO] = T0.[CO] AND T1.[Branch] = " + Q(branch) +
               " AND T1.[StockCode] = T0.[StockCode] AND T1.[LinkCode] = T0.[LinkCode]" + " WHERE T0.[CO] = " +
               Q(ctx.CO) + " AND T0.[Branch] = " + Q(branch) + " AND T0.[GRVNo] = " + QI(grvNo) +
               " AND T0.[TxTp] = " + Q(txTp));
  // A failed read returns zero totals.
  if (!read.ok) return total;
  for (auto& l = read.rows; !l.Eof(); l.Next()) {
    // Only lines with a positive received total are rebated.
    if (l["RecvTotal"].AsFloat() <= 0) continue;
    RebateLineInput in;
    reb_ClearLineInput(ctx, in);
    in.StockCode = l["StockCode"].AsString();
    in.LinkCode = l["LinkCode"].AsString();
    in.RecvTaxCode = l["RecvTaxCode"].AsString();
    in.RecvQty = l["RecvQty"].AsFloat();
    in.DeptCode = l["DeptCode"].AsString();
    in.Branch = branch;
    in.LineBase = sg_Round(2, l["RecvTotal"].AsFloat());
    const qrec::TWorkTable table = reb_CalcRebates(ctx, agreement, in);
    for (int row = 1; row < table.RowCount(); ++row) {
      if (table.Cell(colRebCode, row) != rebateCode) continue;
      // Each row is rounded to cents before it is added, so the total is a sum of rounded amounts.
      total.excl += sg_Round(2, table.Float(colRebTotal, row));
      total.vat += sg_Round(2, table.Float(colRebVat, row));
    }
  }
  return total;
}

}  // namespace SysRebate
