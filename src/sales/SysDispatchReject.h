#pragma once
// Dispatch reject upload: "DEBDSR".
#include "shell/SvrContext.h"

namespace SysDispatchReject {

// Applies the dispatching branch's answer to a dispatch line at HQ when the
// branch rejected it ("R") and passes it on to the invoicing branch, all in
// one HQ transaction.
bool sysdr_Process(qshell::SvrContext& ctx);

}  // namespace SysDispatchReject
