#pragma once
// The stock-document and transfer-request tables as a branch row is copied to
// HQ: the column lists of each table, in the order of the INSERT.
// The document's stock transactions copy as ColumnsOf<TStkTxan>().
#include <initializer_list>
#include <string_view>

#include "sales/RowCopy.h"

namespace StkDocTables {

const qsales::CopyColumns& STKDocHdrColumns();      // 39
const qsales::CopyColumns& STKDocDetColumns();      // 52
const qsales::CopyColumns& STKDocSizesColumns();    // 16
const qsales::CopyColumns& STKDocSerialsColumns();  // 10
const qsales::CopyColumns& STKDocBinsColumns();     // 11

// The transfer request tables, header and lines.
const qsales::CopyColumns& STKIBTReqHdrColumns();   // 15
const qsales::CopyColumns& STKIBTReqDetlColumns();  // 13

// The list less the named columns, in the same order.
qsales::CopyColumns Without(const qsales::CopyColumns& columns, std::initializer_list<std::string_view> names);

}  // namespace StkDocTables
