#pragma once
// Moved to records/SysWriteSvrTrig.h (namespace qrec); the name stays for
// units not yet switched over.
#include "records/SysWriteSvrTrig.h"

namespace qshell {
using qrec::swst_WriteTrigger;
}  // namespace qshell
