#pragma once
// The stock-document tables as a branch row is copied to HQ: the column lists
// of the header, lines, sizes, serials and bins, in the order of the INSERT.
// The document's stock transactions copy as ColumnsOf<TStkTxan>().
#include "records/RowCopy.h"

namespace StkDocTables {

const qrec::CopyColumns& STKDocHdrColumns();      // 39
const qrec::CopyColumns& STKDocDetColumns();      // 52
const qrec::CopyColumns& STKDocSizesColumns();    // 16
const qrec::CopyColumns& STKDocSerialsColumns();  // 10
const qrec::CopyColumns& STKDocBinsColumns();     // 11

}  // namespace StkDocTables
