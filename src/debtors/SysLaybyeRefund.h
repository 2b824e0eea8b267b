#pragma once
// Laybye full refund: "POSLBR".
#include "shell/SvrContext.h"

namespace SysLaybyeRefund {

// Writes the refund into the laybye's ledger, copies the refund document,
// debits the debtor (refund and levy) and releases the laybye's goods, all
// in one transaction.
bool slbr_Process(qshell::SvrContext& ctx);

}  // namespace SysLaybyeRefund
