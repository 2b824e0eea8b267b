#pragma once
// The branch loop, the trigger reader and the write-back.
#include <cstdint>
#include <string>

#include "shell/ProcessorKit.h"  // the outcome helpers, for units written before the kit
#include "shell/SvrContext.h"

namespace qserver {

using qshell::SvrContext;

// Reads the "SYSTEM" user's default cash account; false (with its dialog) when
// there is none or the read fails.
bool GetSystemUser(SvrContext& ctx);
// Walks the SVRControl rows of the served company and branch.
void sc_ProcessBranches(SvrContext& ctx);
bool sc_GetSharedBranches(SvrContext& ctx);
// Reads, dispatches and writes back up to 100 pending triggers of the connected branch.
void sc_ProcessTriggers(SvrContext& ctx);
void sc_ClearTrigger(SvrContext& ctx);
// The key of the connected branch database's kept outcomes (SvrContext::KeptOutcomes).
std::string sc_BranchKey(const SvrContext& ctx);
bool sc_UpdateTrigger(SvrContext& ctx, int64_t recId);

}  // namespace qserver
