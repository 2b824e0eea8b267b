#pragma once
// Stock adjustment, on the HQ copy the stock document upload made: every
// line's quantity added to or taken from the branch's balance of the adjusted
// warehouse, the stock-take date on the item and its supplier, and the value
// to the ledger against the reason's account, in one transaction.
#include "shell/SvrContext.h"

namespace SysSTKADJ {

// Reads ctx.AdjInput (the document's type and number).
bool sadj_Adjustments(qshell::SvrContext& ctx);

}  // namespace SysSTKADJ
