#pragma once
// A branch's finished stock take: the batch copied to HQ, the counted items
// stamped, the adjustment posted to the general ledger when posting is on, and
// HQ's balances refreshed from the branch rows of the stock-take date.
#include "shell/SvrContext.h"

namespace SysSTKStockTake {

// False with the reason in ReturnMsg (the dispatcher sets "5"); "9" on
// success, "Transaction Successfull" when balance rows were refreshed.
bool stake_Process(qshell::SvrContext& ctx);

}  // namespace SysSTKStockTake
