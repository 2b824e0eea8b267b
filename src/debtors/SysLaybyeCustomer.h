#pragma once
// Laybye customer: "POSLBC".
#include "shell/SvrContext.h"

namespace SysLaybyeCustomer {

// Copies the branch's POSLBCust row named by the trigger to HQ, replacing
// HQ's copy when there is one.
bool slbc_Process(qshell::SvrContext& ctx);

}  // namespace SysLaybyeCustomer
