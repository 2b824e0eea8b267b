#pragma once
// Supplier payment from a till ("POSTSP"): the pay-out copied to HQ and posted to
// the creditor, and allocated to its GRV's invoice.
#include "shell/SvrContext.h"

namespace SysPOSTILSuppPayout {

bool postsp_Process(qshell::SvrContext& ctx);

}  // namespace SysPOSTILSuppPayout
