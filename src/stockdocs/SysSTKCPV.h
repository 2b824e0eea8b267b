#pragma once
// A branch's cost-price revaluation of an item: its stock transaction copied
// to HQ and its value posted to the general ledger between the stock and the
// revaluation accounts.
#include "shell/SvrContext.h"

namespace SysSTKCPV {

// Sets no Status on success (the dispatcher closes the trigger); "5" on a
// failure; "9" saying so when HQ already holds the revaluation.
bool scpv_Process(qshell::SvrContext& ctx);

}  // namespace SysSTKCPV
