#pragma once
// Supplier payment from the cash office ("POSCSP"): the pay-out copied to HQ and posted to
// the creditor, and allocated to its GRV's invoice.
#include "shell/SvrContext.h"

namespace SysPOSCOFSuppPayout {

bool poscsp_Process(qshell::SvrContext& ctx);

}  // namespace SysPOSCOFSuppPayout
