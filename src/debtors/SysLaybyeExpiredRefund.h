#pragma once
// Expired-laybye refund: "POSLER".
#include "shell/SvrContext.h"

namespace SysLaybyeExpiredRefund {

// Closes HQ's laybye header ("X", nothing paid or owed, the levy added),
// writes the refund into the laybye's ledger, copies the refund document and
// debits the debtor, all in one transaction.
bool slber_Process(qshell::SvrContext& ctx);

}  // namespace SysLaybyeExpiredRefund
