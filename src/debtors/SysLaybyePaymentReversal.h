#pragma once
// Laybye payment reversal: "POSLPR".
#include "shell/SvrContext.h"

namespace SysLaybyePaymentReversal {

// Takes the reversed amount back off HQ's laybye header, writes it into the
// laybye's ledger, copies the reversal document, posts it to the general
// ledger (company parameter 20 "Y") and debits the debtor, all in one
// transaction.
bool slpr_Process(qshell::SvrContext& ctx);

}  // namespace SysLaybyePaymentReversal
