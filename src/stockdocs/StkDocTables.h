#pragma once
// The stock-document and transfer-request tables as a branch row is copied to
// HQ: the column lists of each table, in the order of the INSERT.
// The document's stock transactions copy as ColumnsOf<TStkTxan>().
#include <initializer_list>
#include <string>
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

// The condition (an EXISTS, for a statement on STKTxan that names the table
// by its name) that a stock transaction is the movement of a line of the
// adjustment numbered docNo at the branch: a line of any type beginning
// "STKAD" with the transaction's item and line number, and the line's type
// (or headerTxTp, when given) on the transaction. A stock take numbers its
// batches apart from adjustments and moves stock under "STKADU", "STKADD"
// and "STKADC" with the batch number as DocNo, so number and type alone take
// one's movements for the other's.
// The day parts the two where they differ: a batch's movements carry its
// count date (the head's BatchDate), an adjustment's its authorisation date
// (AuthDate, its posting date). A movement dated the day of a batch of the
// number is the batch's unless the adjustment was authorised that day too; on
// one day item, line and type tell them apart. Where no batch of the number
// was counted on the movement's day, an adjustment's line takes it whatever
// its date, so the adjustment never leaves its own movements behind. The
// statement runs where the rows are: at the branch, or at HQ against HQ's
// copies of the adjustment and the batch.
// unnumberedByItem: a transaction the branch left without a line number (0)
// is its line's by item and type alone. The adjustment's own selection takes
// it so, rather than leave the adjustment's movements behind; the stock
// take's exclusion does not, so a batch's unnumbered movement of an item the
// adjustment also moves stays the batch's.
std::string AdjustmentLineTxan(const std::string& co, const std::string& branch, const std::string& docNo,
                               const std::string& headerTxTp = "", bool unnumberedByItem = false);

// The list less the named columns, in the same order.
qrec::CopyColumns Without(const qrec::CopyColumns& columns, std::initializer_list<std::string_view> names);

}  // namespace StkDocTables
