#pragma once
// POS batch re-upload: "POSMAN".
#include "shell/SvrContext.h"

namespace SysPOSMAN {

// Copies again, date by date, the held cash sales ("POSCSH", Status "W") of
// the batch the trigger names from the branch to HQ.
bool posman_Process(qshell::SvrContext& ctx);

}  // namespace SysPOSMAN
