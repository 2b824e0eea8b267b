#pragma once
// Rebuilds a debtor's open-item aged balances in DEBBalance from DEBTxan, for
// one period and every later one up to the current period (ctx.CurAP), under
// the context's company and debtor-sharing branch. Debits are aged by the
// period they arose in; all credits are applied to the oldest debits first.
#include <cstdint>
#include <string>

#include "shell/SvrContext.h"

namespace SysDEBBalance_ReCalc {

// False only when the debtor's first period or the list of later periods
// cannot be read. Each period is written in a transaction of its own through
// SQLBatch, which is started afresh: execute your own batch before calling.
// The period AP's row is replaced as a whole, keeping its PDC and DebtorType;
// when that period cannot be read the old row stays as it was.
bool deb_Calc_OI_Aged_Balance(qshell::SvrContext& ctx, const std::string& Account, int64_t AP);

}  // namespace SysDEBBalance_ReCalc
