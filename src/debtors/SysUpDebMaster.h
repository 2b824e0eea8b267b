#pragma once
// Debtor master upload and delete: every "DEBMS" type ("DEBMSD" deletes).
#include "shell/SvrContext.h"

namespace SysUpDebMaster {

// Replaces HQ's debtor with the branch's row and its main contact, or deletes
// (retires, when it has transactions) HQ's debtor, and queues the trigger for
// the other branches. True when the contacts step is to follow.
bool sud_UploadDebMaster(qshell::SvrContext& ctx);

}  // namespace SysUpDebMaster
