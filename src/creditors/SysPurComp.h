#pragma once
// Price comparison upload: "PURCMP" copies a branch's price comparison (DocNo:
// the party number, Text1: the comparison code) with the party's master row and
// item prices to HQ.
#include "shell/SvrContext.h"

namespace SysPurComp {

bool spc_Process(qshell::SvrContext& ctx);

}  // namespace SysPurComp
