#pragma once
// Creditor claim upload ("CRDCLM"): HQ's copy of a claim, header and lines,
// replaced by the branch's.
#include "shell/SvrContext.h"

namespace SysUpClaim {

bool sud_UploadClaim(qshell::SvrContext& ctx);

}  // namespace SysUpClaim
