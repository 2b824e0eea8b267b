#pragma once
// Moved to records/DocRowWrite.h (namespace qrec); the name stays for units
// not yet switched over.
#include "records/DocRowWrite.h"

namespace qsales {
using qrec::AddDocRow;
}  // namespace qsales
