#pragma once
// Laybye add item: "POSLIA".
#include "shell/SvrContext.h"

namespace SysLaybyeAddItem {

// Brings HQ's laybye header up to date, inserts the added line and adds a
// "LAYBYE: Add Item" ledger row for its value, all in one transaction.
bool slbai_Process(qshell::SvrContext& ctx);

}  // namespace SysLaybyeAddItem
