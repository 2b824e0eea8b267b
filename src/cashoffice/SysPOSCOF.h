#pragma once
// Cash-office day upload ("POSCOF"): the day's cash-office and till records of
// a branch copied to HQ, its sales journals copied and posted to the ledger.
#include "shell/SvrContext.h"

namespace SysPOSCOF {

bool poscof_Process(qshell::SvrContext& ctx);

}  // namespace SysPOSCOF
