#pragma once
// The status of an inter-branch transfer request copy, from what its lines
// asked for and what transfers have filled so far: shared by the transfer out
// (the supplying branch's "STKIRI" copy) and the transfer in (the requesting
// branch's "STKIRO" copy).
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "shell/SvrContext.h"

namespace StkRequestRule {

// Of (Quantity, IBTQty) pairs: "P" when any line is still short, otherwise
// "C" when at least one line is filled exactly, otherwise "O" (an over-filled
// line changes nothing). Quantities within 1E-12 (relative, at least 1E-12
// absolute) count as equal.
std::string RequestStatus(const std::vector<std::pair<double, double>>& lines);

// Reads the copy's lines of the context company and writes its header's
// status, both in one transaction of their own (SQLBatch2). A copy without lines is left
// as it is; a refused read shows the "999999" dialog naming the routine.
// False when nothing was written.
bool UpdateRequestStatus(qshell::SvrContext& ctx, const std::string& branch, const std::string& txTp, int64_t reqNo,
                         const std::string& unit, const std::string& routine);

}  // namespace StkRequestRule
