#pragma once
// Replaces HQ's copy of a branch's balance history for the period of the
// local date (on the first of a month, the period just closed).
#include "shell/SvrContext.h"

namespace SysSTKBalHist {

bool subalhist_Process(qshell::SvrContext& ctx);

}  // namespace SysSTKBalHist
