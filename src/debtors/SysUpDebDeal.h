#pragma once
// Debtor deals: "DEBDLA", "DEBDLU" (copied), "DEBDLD" (deleted).
#include "shell/SvrContext.h"

namespace SysUpDebDeal {

// Writes or deletes HQ's deal and queues the trigger for the other branches,
// in one transaction.
bool sdd_Process(qshell::SvrContext& ctx);

}  // namespace SysUpDebDeal
