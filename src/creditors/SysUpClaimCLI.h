#pragma once
// Posted creditor claim copy ("CRDCLI"): the claim with its creditor
// transactions and allocations, its stock transactions and its ledger lines
// copied to HQ, then the creditor's aged balances recalculated.
#include "shell/SvrContext.h"

namespace SysUpClaimCLI {

bool sudCLI_Process(qshell::SvrContext& ctx);

}  // namespace SysUpClaimCLI
