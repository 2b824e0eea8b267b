#pragma once
// The HQ item master (STKMaster) and branch selling price (STKPrice) column
// lists, in the order ranging writes them. The group stock master GSMMaster
// holds the item master's columns less CO and Branch, GSMPrice the price's, so
// a group row is copied to a branch column by column under these names.
#include "records/RowCopy.h"

namespace qrec {

// All 208 columns of an STKMaster row, CO and Branch first.
const CopyColumns& STKMasterColumns();
// The 203 columns a refresh from the group row overwrites: the list above less
// CO, Branch, StockType, StockCode and LinkCode.
const CopyColumns& STKMasterUpdateColumns();
// The 13 cost columns a branch's costs overwrite at HQ, in the order the
// UPDATE writes them.
const CopyColumns& STKMasterCostColumns();
// All 31 columns of an STKPrice row, CO and Branch first.
const CopyColumns& STKPriceColumns();

}  // namespace qrec
