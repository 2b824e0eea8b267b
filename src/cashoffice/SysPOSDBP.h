#pragma once
// Till disbursement ("POSDBP"): a till's pay-out copied to HQ, or only its
// stamps touched when HQ holds it already.
#include "shell/SvrContext.h"

namespace SysPOSDBP {

bool posdbp_Process(qshell::SvrContext& ctx);

}  // namespace SysPOSDBP
