#pragma once
// Debtor contacts: "DEBACT", and the step after every debtor master upload.
#include "shell/SvrContext.h"

namespace SysDebContact {

// Replaces HQ's contacts of the debtor with the branch's.
bool sud_UploadDebContact(qshell::SvrContext& ctx);

}  // namespace SysDebContact
