#pragma once
// Creditor contact upload ("CRDACA", "CRDACU", "CRDACD"): HQ's row of one
// contact replaced by the branch's, and the trigger passed on to the other
// trading branches.
#include "shell/SvrContext.h"

namespace SysCredContact {

bool sud_UploadCrdContact(qshell::SvrContext& ctx);

}  // namespace SysCredContact
