#pragma once
// Shop order sync: "WOOSOA" fetches an order from the shop into HQ, "WOOSOD"
// removes it. The order id is the trigger's DocNo.
#include "shell/SvrContext.h"

namespace SysWooOrders {

bool wor_Process(qshell::SvrContext& ctx);

}  // namespace SysWooOrders
