#pragma once
// Goods-received voucher authorisation: the second stage of "STKGRV" and
// "STKRTD", run on the HQ copy the upload has just written.
#include <cstdint>
#include <string>

#include "shell/SvrContext.h"

namespace SysSTKAuthGRV {

// Posts the voucher named by ctx.AuthGRVInput at HQ in one transaction: stock
// balances (a kit's through its components), daily statistics, purchase-order
// lines, the stock master's last costs and rebates per pack size, and the
// voucher's authorised status. Then the order's status and the shop push.
// False with the trigger ended "5" and the cause, nothing of the voucher posted.
bool sagrv_AuthGRV(qshell::SvrContext& ctx);

// The order's status of a voucher HQ authorised, for a delivery that finds it
// authorised: the status commits after the authorisation, and a process that
// died in between left it undone. Written as the authorisation writes it,
// unless the order names this voucher or a later one already. A failure is
// logged and leaves the trigger's outcome alone, as the authorisation's does.
void sagrv_CompleteOrderStatus(qshell::SvrContext& ctx, const std::string& account, const std::string& txTp,
                               int64_t grvNo);

}  // namespace SysSTKAuthGRV
