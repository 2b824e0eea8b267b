#pragma once
// Inter-branch transfer request: the requesting branch's request copied to HQ,
// with the supplying branch's copy ("STKIRI") and a trigger telling it.
#include "shell/SvrContext.h"

namespace SysSTKIRO {

// True when the supplying branch's copy is in place. Success sets no Status
// (the dispatcher's forced "9" closes the trigger).
bool stkiro_Process(qshell::SvrContext& ctx);

}  // namespace SysSTKIRO
