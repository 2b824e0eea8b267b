#pragma once
// Shop product sync: "WOOSPA" fetches the item's product from the shop by SKU
// into HQ and puts the item online, "WOOSPD" removes it and takes it off-line.
#include <string>

#include "shell/SvrContext.h"

namespace SysWooProducts {

bool wpd_Process(qshell::SvrContext& ctx);

}  // namespace SysWooProducts
