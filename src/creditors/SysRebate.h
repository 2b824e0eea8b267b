#pragma once
// Supplier rebates: the creditor's active rebate agreement applied to the
// lines of a goods-received voucher.
#include <cstdint>
#include <string>
#include <vector>

#include "records/WorkTable.h"
#include "shell/SvrContext.h"

namespace SysRebate {

// One voucher line as the calculation sees it.
struct RebateLineInput {
  std::string StockCode, LinkCode, RecvTaxCode, DeptCode;
  std::string Branch;  // the branch the line was received at; blank: the trigger's
  double RecvQty = 0;
  double LineBase = 0;  // the line's total, to 2 decimals
};

// One line of an agreement, as stored.
struct AgreementLine {
  int64_t SeqNo = 0, RebateNo = 0;
  std::string RebateType, ValueType, Product, Department, Settlement, ClaimFreq, ClaimMethod, ProfitCalc, Costed,
      CostedToRebate, BuyGroupAcc, RebateCode, Description;
  double RebatePerc = 0, RebateValue = 0;
};

struct Agreement {
  std::string account;      // whose agreement applies: the creditor's, or its main account's
  std::string mainAccount;
  int64_t rebateNo = 0;     // -1: the agreement has no lines
  int64_t recId = 0;
  std::string description, fromDate, toDate;  // read, not consulted
  std::vector<AgreementLine> lines;           // in SeqNo order
};

// Columns of the line rebate table.
enum LineRebateCol {
  colSeqNo = 0, colRebCode, colDescription, colRebPerc, colRebValue, colQuantity, colRebate, colRebTotal, colRebVat,
  colClmMthd, colClmFreq, colCosted, colSettle, colPrftCalc, colRebateNo, colCostedToReb, colBuyGroupAcc, colGLAccNo
};

// Blank input with the trigger's branch.
void reb_ClearLineInput(const qshell::SvrContext& ctx, RebateLineInput& input);
// The active agreement of the account, or of its main account when the
// account has none. Its number, 0 when there is none.
int64_t reb_FindAgreement(qshell::SvrContext& ctx, const std::string& account, Agreement& agreement);
// The line rebate table of one voucher line: a row per agreement line applied,
// from row 1, in the agreement's order.
qrec::TWorkTable reb_CalcRebates(qshell::SvrContext& ctx, const Agreement& agreement, const RebateLineInput& input);

struct CodeRebate {
  double excl = 0, vat = 0;
};
// One rebate code's rebate and VAT summed over the lines of a voucher (each
// line's amounts rounded to 2 decimals), under the account's agreement.
CodeRebate sap_CalcCodeRebate(qshell::SvrContext& ctx, const std::string& rebateCode, const std::string& account,
                              const std::string& branch, int64_t grvNo, const std::string& txTp);

}  // namespace SysRebate
