#pragma once
// Debtor refunds paid out of a till or the cash office: "DEBRFN".
#include "shell/SvrContext.h"

namespace SysDebRefunds {

// Copies the branch's pay-out to HQ with the debtor's transaction, its
// general-ledger posting and the re-broadcast to the other branches in one
// transaction, then recalculates the debtor's aged balances. A refund whose
// debtor transaction HQ holds already is not posted again.
bool debrfn_Process(qshell::SvrContext& ctx);

}  // namespace SysDebRefunds
