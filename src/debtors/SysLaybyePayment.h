#pragma once
// Laybye payment: "POSLPM".
#include "shell/SvrContext.h"

namespace SysLaybyePayment {

// Copies the payment document to HQ, posts it to the general ledger (company
// parameter 20 "Y"), credits the debtor and the laybye ledger, then
// recalculates the debtor's aged balance.
bool slbp_Process(qshell::SvrContext& ctx);

}  // namespace SysLaybyePayment
