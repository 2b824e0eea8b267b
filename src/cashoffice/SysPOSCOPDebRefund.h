#pragma once
// Debtor refund paid from the cash office ("POSCDR"): a cash-office pay-out
// held at HQ posted to the debtor: its transaction, its balance and, when the
// company posts to the ledger, its ledger lines, in one transaction.
#include "shell/SvrContext.h"

namespace SysPOSCOPDebRefund {

// Also run by the cash-office day as one of its steps, on the day's trigger.
bool poscdr_Process(qshell::SvrContext& ctx);

}  // namespace SysPOSCOPDebRefund
