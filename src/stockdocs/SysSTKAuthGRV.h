#pragma once
// Goods-received voucher authorisation: the second stage of "STKGRV" and
// "STKRTD", run on the HQ copy the upload has just written.
#include "shell/SvrContext.h"

namespace SysSTKAuthGRV {

// Posts the voucher named by ctx.AuthGRVInput at HQ in one transaction: stock
// balances (a kit's through its components), daily statistics, purchase-order
// lines, the stock master's last costs and rebates per pack size, and the
// voucher's authorised status. Then the order's status and the shop push.
// False with the trigger ended "5" and the cause, nothing of the voucher posted.
bool sagrv_AuthGRV(qshell::SvrContext& ctx);

}  // namespace SysSTKAuthGRV
