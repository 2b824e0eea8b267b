#pragma once
// Debtor refund paid from the cash office ("POSCDR"): a cash-office pay-out
// held at HQ posted to the debtor: its transaction, its balance and, when the
// company posts to the ledger, its ledger lines, in one transaction.
#include "shell/SvrContext.h"

namespace SysPOSCOPDebRefund {

bool poscdr_Process(qshell::SvrContext& ctx);
// The same steps run by the cash-office day on its own trigger: whatever they
// give is logged, never the day's outcome.
void poscdr_RunForDay(qshell::SvrContext& ctx);

}  // namespace SysPOSCOPDebRefund
