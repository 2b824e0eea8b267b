#pragma once
// How many units of an item, or of a kit, are available for sale, from the HQ
// stock balances. Read only. A database error is raised to the caller after
// ctx.StkAvailError has been set to name it.
#include <string>

#include "shell/SvrContext.h"

namespace SysSTK {

// On hand less sales orders, laybyes, awaiting dispatch and in transit. CO
// blank: the context's company; Branch "*ALL*" (exactly): every branch, blank:
// the stock-sharing branch; WH blank: every warehouse. The seven sums are left
// in Dbl[0..6]: on hand, purchase order, sales order, laybye, dispatch,
// consignment, in transit.
double stk_GetAvailableOnhand(qshell::SvrContext& ctx, const std::string& StockCode, const std::string& WH,
                              const std::string& Branch, const std::string& CO);

// The sum of the availability of the kit's counted components (KitFixedCost
// "N"), each at AvailBranch, WH and CO. The kit is defined under Branch and CO
// (empty: the stock-sharing branch and the context's company).
double stk_GetKitOnhand(qshell::SvrContext& ctx, const std::string& Branch, const std::string& KitStockCode,
                        const std::string& WH, const std::string& AvailBranch, const std::string& CO);

}  // namespace SysSTK
