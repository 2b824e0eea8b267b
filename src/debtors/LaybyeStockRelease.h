#pragma once
// The release of a laybye's goods when it is fully refunded or expires: the
// quantity each line holds in the Laybye column of HQ's STKBalance (a kit
// through its components) is taken off again. Rows go to SQLBatch for the
// caller's one execution; nothing is executed here.
#include <string>

#include "shell/SvrContext.h"

namespace LaybyeStockRelease {

// The full refund's release. False at the first failure, with `error` naming
// it (the dialog of the failure has been shown).
bool slbr_Process_Details(qshell::SvrContext& ctx, const std::string& LBNo, std::string& error);
// The expiry's release: as the refund's, and under company parameter 53 "I"
// each line's on-hand quantity moves back to the item's default warehouse
// (branch parameter 1 when the item names none).
bool slbe_Process_Details(qshell::SvrContext& ctx, const std::string& LBNo, std::string& error);

}  // namespace LaybyeStockRelease
