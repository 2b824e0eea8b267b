#pragma once
// Inter-branch transfer out, on the HQ copy the stock document upload made:
// the sending branch's stock moves into transit, the request it fills is
// updated, the receiving branch gets its "STKIBI" document and trigger, and
// the document is closed at HQ and at the branch.
#include "shell/SvrContext.h"

namespace SysSTKIBO {

bool stkibo_Process(qshell::SvrContext& ctx);

}  // namespace SysSTKIBO
