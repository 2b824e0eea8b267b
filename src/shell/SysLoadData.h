#pragma once
// Accounting periods of SysAP.
#include <string>

#include "shell/SvrContext.h"

namespace qshell {

// Period of a date for the current trigger's company; 0 when none.
int64_t sld_GetAPForDate(SvrContext& ctx, const std::string& date);
int64_t sld_GetNextAP(SvrContext& ctx, int64_t ap);
// The period n places before ap (n 0: ap itself or the latest before it).
int64_t sld_GetPrevAP(SvrContext& ctx, int64_t ap, int64_t n);
// How many periods before CurAP a date (or, with a blank date, a period) lies: -1 to 7.
int64_t sld_GetAPAge(SvrContext& ctx, const std::string& date, int64_t ap);

}  // namespace qshell
