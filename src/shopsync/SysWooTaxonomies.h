#pragma once
// Shop taxonomy refresh: "WOOSAT" (attributes and their terms), "WOOSCT"
// (categories), "WOOSTG" (tags), "WOOSHP" (shipping classes) and "WOOSRV"
// (product reviews) replace the served shop's rows of the table at HQ with the
// branch's.
#include "shell/SvrContext.h"

namespace SysWooTaxonomies {

bool wtx_Process(qshell::SvrContext& ctx);

}  // namespace SysWooTaxonomies
