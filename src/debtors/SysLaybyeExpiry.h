#pragma once
// Laybye expiry: "POSLEX".
#include "shell/SvrContext.h"

namespace SysLaybyeExpiry {

// Marks HQ's laybye header expired, adds a "LAYBYE EXPIRY" ledger row and
// releases the laybye's goods, all in one transaction.
bool slbe_Process(qshell::SvrContext& ctx);

}  // namespace SysLaybyeExpiry
