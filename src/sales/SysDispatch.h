#pragma once
// Dispatch request upload: "DEBDSP".
#include "shell/SvrContext.h"

namespace SysDispatch {

// Files the dispatch line named by the trigger (and its note's header when HQ
// has none) under the dispatching branch, books its stock at HQ and queues
// the request for the dispatching branch, all in one HQ transaction.
bool sysd_Process(qshell::SvrContext& ctx);

}  // namespace SysDispatch
