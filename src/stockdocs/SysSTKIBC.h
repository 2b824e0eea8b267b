#pragma once
// Inter-branch transfer claim raised: HQ keeps the raising branch's claim and
// adds the copy the claimed-against branch accepts ("2"), and tells that
// branch with an "STKIBC" trigger.
#include "shell/SvrContext.h"

namespace SysSTKIBC {

bool stkibc_Process(qshell::SvrContext& ctx);

}  // namespace SysSTKIBC
