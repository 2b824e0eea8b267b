#pragma once
// POS cheque upload: "POSCQA", "POSCQU", "POSCQD".
#include "shell/SvrContext.h"

namespace SysUpPosCheque {

// Copies the branch's POSCHEQMST row named by the trigger to HQ, creating or
// overwriting it, and queues the trigger for every other trading branch.
bool sud_UploadPosCheque(qshell::SvrContext& ctx);

}  // namespace SysUpPosCheque
