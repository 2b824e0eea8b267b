#pragma once
// Purchase-order upload: "PURORD" replaces HQ's copy of a branch's purchase
// order (Account: the creditor, DocNo: the order number) in all ten order tables.
#include "shell/SvrContext.h"

namespace SysPurOrd {

bool spo_UploadOrder(qshell::SvrContext& ctx);

}  // namespace SysPurOrd
