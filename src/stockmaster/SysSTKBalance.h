#pragma once
// Replaces HQ's copy of a branch's stock balances (all, or one item's in
// every warehouse) with the branch's own rows.
#include "shell/SvrContext.h"

namespace SysSTKBalance {

bool subal_Process(qshell::SvrContext& ctx);

}  // namespace SysSTKBalance
