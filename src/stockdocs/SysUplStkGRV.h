#pragma once
// Goods-received voucher upload: the first stage of "STKGRV" (goods received)
// and "STKRTD" (return to supplier).
#include "shell/SvrContext.h"

namespace SysUplStkGRV {

// Brings HQ's GRV log up to date, then copies the voucher named by the trigger
// (header, lines, the further voucher tables and the branch's own stock and
// ledger rows of it) from the branch to HQ in one transaction. True when this
// call wrote the voucher, which lets the authorisation run. A voucher HQ
// already holds authorised is refused; one HQ holds but has not authorised
// is copied again in place of the earlier copy.
bool sud_UploadStkGRV(qshell::SvrContext& ctx);

}  // namespace SysUplStkGRV
