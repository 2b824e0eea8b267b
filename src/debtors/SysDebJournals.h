#pragma once
// Debtor journals: "DEBJDR" (debit) and "DEBJCR" (credit).
#include "shell/SvrContext.h"

namespace SysDebJournals {

// Copies the branch's journal to HQ unless HQ holds it, posts it to the
// general ledger (company parameter 20), adds it to the debtor's aged balance
// of the current period and queues it for the other branches, all in one
// transaction.
bool debjnl_Process(qshell::SvrContext& ctx);

}  // namespace SysDebJournals
