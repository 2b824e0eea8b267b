#pragma once
// Replaces HQ's daily item statistics of a branch for one period with the
// branch's rows.
#include "shell/SvrContext.h"

namespace SysSTKDailyStats {

bool sdays_Process(qshell::SvrContext& ctx);

}  // namespace SysSTKDailyStats
