#pragma once
// The stock-document tables as a branch row is copied to HQ: the column lists
// of the header, lines, sizes, serials and bins, in the order of the INSERT.
// The document's stock transactions copy as ColumnsOf<TStkTxan>().
#include "sales/RowCopy.h"

namespace StkDocTables {

const qsales::CopyColumns& STKDocHdrColumns();      // 39
const qsales::CopyColumns& STKDocDetColumns();      // 52
const qsales::CopyColumns& STKDocSizesColumns();    // 16
const qsales::CopyColumns& STKDocSerialsColumns();  // 10
const qsales::CopyColumns& STKDocBinsColumns();     // 11

}  // namespace StkDocTables
