#pragma once
// The shop stock push: after a processor moved an item's stock at HQ, the shop
// product of each line gets the item's available quantity over all branches.
// One implementation for every stock-moving processor; each passes its lines
// and its log tags.
#include <string>

#include "db/ResultSet.h"
#include "shell/SvrContext.h"

namespace WooStockQty {

// Whether stock-moving processors push to the shop: the shop application is
// active ("Y"), a WooCommerce shop ("WC") and system parameter 165 is "Y",
// each trimmed and compared without regard to case.
bool ShopStockPushOn(const qshell::SvrContext& ctx);

// Walks the lines (columns StockCode, LinkCode, StockType, Units) from the
// first. Never raises and never touches the trigger's outcome: every problem
// is logged and the line skipped; a shop that cannot be reached ends the walk.
// True when no line failed.
bool UpdateWooStockQty(qshell::SvrContext& ctx, qdb::ResultSet& lines, const std::string& logTag,
                       const std::string& lookupTag);

}  // namespace WooStockQty
