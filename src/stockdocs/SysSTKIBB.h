#pragma once
// Inter-branch transfer claim accepted: both HQ copies of the claim close
// ("9") and the raising branch is told with an "STKIBB" trigger.
#include "shell/SvrContext.h"

namespace SysSTKIBB {

bool stkibb_Process(qshell::SvrContext& ctx);

}  // namespace SysSTKIBB
