#pragma once
// The stock-document and transfer-request tables as a branch row is copied to
// HQ: the column lists of each table, in the order of the INSERT.
// The document's stock transactions copy as ColumnsOf<TStkTxan>().
#include <initializer_list>
#include <string_view>

#include "records/RowCopy.h"

namespace StkDocTables {

const qrec::CopyColumns& STKDocHdrColumns();      // 39
const qrec::CopyColumns& STKDocDetColumns();      // 52
const qrec::CopyColumns& STKDocSizesColumns();    // 16
const qrec::CopyColumns& STKDocSerialsColumns();  // 10
const qrec::CopyColumns& STKDocBinsColumns();     // 11

// The transfer request tables, header and lines.
const qrec::CopyColumns& STKIBTReqHdrColumns();   // 15
const qrec::CopyColumns& STKIBTReqDetlColumns();  // 13

// The list less the named columns, in the same order.
qrec::CopyColumns Without(const qrec::CopyColumns& columns, std::initializer_list<std::string_view> names);

}  // namespace StkDocTables
