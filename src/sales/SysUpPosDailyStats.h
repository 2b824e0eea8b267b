#pragma once
// POS daily-statistics upload: "POSDST".
#include "shell/SvrContext.h"

namespace SysUpPosDailyStats {

// Copies the branch's PosDailyStats row of the trigger's day to HQ, creating
// or overwriting it.
bool sud_UploadPosDailyStats(qshell::SvrContext& ctx);

}  // namespace SysUpPosDailyStats
