#pragma once
// Laybye sale: "POSLBS".
#include "shell/SvrContext.h"

namespace SysLaybyeSale {

// Copies a laybye's header, lines and ledger rows from the branch to HQ, each
// row replacing HQ's copy of it, all in one transaction.
bool slbs_Process(qshell::SvrContext& ctx);

}  // namespace SysLaybyeSale
