#pragma once
// Copies a branch's cost, rebate and stock-level columns onto HQ's item rows
// of that branch, then replaces HQ's daily costs of the branch for one period.
#include "shell/SvrContext.h"

namespace SysSTKCostPrices {

bool scos_Process(qshell::SvrContext& ctx);

}  // namespace SysSTKCostPrices
