#pragma once
// The POS sale upload: one till document ("POSCSH", "POSCSR", "POSASL",
// "POSART") from a branch to HQ, with its stock rows mirrored, its debtor and
// ledger posting and its follow-up triggers.
#include "shell/SvrContext.h"

namespace SysUploadSales {

// The dispatcher's entry; true when the trigger ends "9".
bool sud_ProcessSales(qshell::SvrContext& ctx);

}  // namespace SysUploadSales
