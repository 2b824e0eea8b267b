#pragma once
// A branch's end-of-day changes to its items, applied to HQ's copy: the item's
// status copied (archived), the item removed, or its balances removed.
#include "shell/SvrContext.h"

namespace SysEODSTKMaster {

// Leaves a successful trigger "1" for the dispatcher to close; "5" on a
// failure. True also for the end-of-day types that change nothing at HQ.
bool eodstk_Process(qshell::SvrContext& ctx);

}  // namespace SysEODSTKMaster
