#pragma once
// Rebuilds a creditor's open-item aged balances in CRDBalances from CRDTxans,
// for one period and every later one up to the current period (ctx.CurAP),
// under the context's company and creditor-sharing branch: the debtor
// recalculation's twin with the sides turned. Credits (what is owed to the
// creditor) are aged by the period they arose in; debits (payments, debit
// notes) are applied to the oldest credits first. Works in ctx.WorkGrid.
#include <cstdint>
#include <string>

#include "shell/SvrContext.h"

namespace SysCRDBalance_ReCalc {

// The caller's inputs.
struct CrdBalInputRec {
  std::string Account;  // the creditor
  int64_t StartAP = 0;  // the first period to recalculate
};

// False only when the creditor's first period or the list of later periods
// cannot be read. Each period is written in a transaction of its own through
// SQLBatch, which is started afresh: execute your own batch before calling.
// The StartAP row is replaced as a whole, keeping its PDC and
// DeliveryBalance; when that period cannot be read the old row stays.
bool Calc_OI_Aged_Balance(qshell::SvrContext& ctx, const CrdBalInputRec& CrdBalInput);

}  // namespace SysCRDBalance_ReCalc
