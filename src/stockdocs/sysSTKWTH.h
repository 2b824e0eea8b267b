#pragma once
// Warehouse transfer, on the HQ copy the stock document upload made: each
// line's quantity moves from the document's FromWH to its ToWH in the branch's
// HQ balances, after any item HQ does not hold for the branch is ranged there.
#include "shell/SvrContext.h"

namespace sysSTKWTH {

bool stkwth_Process(qshell::SvrContext& ctx);

}  // namespace sysSTKWTH
