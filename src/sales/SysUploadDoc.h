#pragma once
// Document upload before debtor payments: the first stage of "DEBPMT",
// "DEBPMX", "DEBPMR" and "DEBPXR".
#include "shell/SvrContext.h"

namespace SysUploadDoc {

// Copies the branch's receipt document (header, lines, payments and sub-rows)
// to HQ, replacing an earlier copy, then queues the company group's triggers
// when the debtor belongs to the group. True (Status "9") when all of it was
// done; the debtor processor runs only then.
bool sud_UploadDoc(qshell::SvrContext& ctx);

}  // namespace SysUploadDoc
