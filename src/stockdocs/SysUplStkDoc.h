#pragma once
// Stock document upload: the first stage of a transfer out, a warehouse
// transfer and a stock adjustment. Copies the branch's document (header,
// lines, sizes, serials, bins and its stock transactions) to HQ, replacing an
// earlier copy; a transfer out's items are ranged at the receiving branch
// first, and virtual-card PINs follow the document.
#include "shell/SvrContext.h"

namespace SysUplStkDoc {

// True when the HQ copy is in place and the type's processor may run.
bool sud_UploadStkDoc(qshell::SvrContext& ctx);

}  // namespace SysUplStkDoc
