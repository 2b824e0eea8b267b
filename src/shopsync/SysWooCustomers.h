#pragma once
// Shop customer sync: "WOOSCA" fetches a customer from the shop into HQ,
// "WOOSCD" removes one. Account holds the shop's customer id, Text3 the
// customer's e-mail address.
#include "shell/SvrContext.h"

namespace SysWooCustomers {

bool wcu_Process(qshell::SvrContext& ctx);

}  // namespace SysWooCustomers
