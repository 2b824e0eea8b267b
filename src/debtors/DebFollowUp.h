#pragma once
// The re-broadcast of a debtor trigger that may run again on the same data
// (a master, contact or deal copied again, a receipt found posted): its
// copies are queued only when none of them is still waiting at HQ, so a
// re-delivered trigger never doubles the branches' work.
#include <string>

#include "shell/SvrContext.h"

namespace DebFollowUp {

// Queues CurTrig under txTp in SQLBatch (as swst_WriteTrigger does) unless a
// pending HQ trigger of that type with the same keys exists. False only when
// the trigger record was refused (CurTrig then says why). A failed look-up
// is raised.
bool QueueOnce(qshell::SvrContext& ctx, const std::string& txTp, const std::string& allBranches,
               const std::string& excludeBranch);

}  // namespace DebFollowUp
