#pragma once
// Inter-branch transfer in: the receiving branch's authorised receipt posted
// at HQ on the receiving document the transfer out made: stock from the
// sender's transit into the receiver's warehouse, the receipt's stock
// transactions, the request it fills, the ledger, and "STKIBA" for the sender.
#include "shell/SvrContext.h"

namespace SysSTKIBI {

bool stkibi_Process(qshell::SvrContext& ctx);

}  // namespace SysSTKIBI
