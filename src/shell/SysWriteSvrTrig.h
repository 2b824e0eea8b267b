#pragma once
#include <string>

#include "shell/SvrContext.h"

namespace qshell {

// Queues a copy of the trigger in hand with a new type in SQLBatch, for
// CurTrig.Branch ("N") or for every trading branch but excludeBranch. A refused
// record sets the trigger "5" with the record's message and returns false.
bool swst_WriteTrigger(SvrContext& ctx, const std::string& txTp, const std::string& allBranches,
                       const std::string& excludeBranch);

}  // namespace qshell
