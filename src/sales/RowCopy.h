#pragma once
// Moved to records/RowCopy.h (namespace qrec); these names stay for units not
// yet switched over.
#include "records/RowCopy.h"

namespace qsales {
using qrec::ColumnsOf;
using qrec::CopyAssignments;
using qrec::CopyColumn;
using qrec::CopyColumns;
using qrec::CopyInsert;
using qrec::CopyKind;
using qrec::CopyOverrides;
using qrec::CopyValue;
}  // namespace qsales
