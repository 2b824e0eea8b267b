#pragma once
// The goods-received voucher tables, described once: the column lists the
// upload copies (in the order of its statements, with the kind of each value)
// are the very lists the HQ schema holds, so the copy and the tables cannot
// drift apart.
#include <string_view>
#include <vector>

#include "records/RowCopy.h"

namespace GrvTables {

struct GrvTable {
  std::string_view name;
  qrec::CopyColumns columns;
};

// The seventeen voucher tables the upload copies, in copy order: STKGRVHead,
// STKGRVDetl, STKGRVDClm, STKGRVDReb, STKGRVDSer, STKGRVHChg, STKGRVHDisc,
// STKGRVHSupp, STKGRVDSizes, STKGRVDTally, STKGRVDBins, STKGRVDAvgCosts,
// STKGRVHInv, STKGRVHPOrd, STKGRVDRetn, STKGRVDPrice, STKGRVDScan.
const std::vector<GrvTable>& VoucherTables();
// One of them by name; raises std::out_of_range for another name.
const GrvTable& VoucherTable(std::string_view name);

// The GRV log STKGLog, all 34 columns in the order of its INSERT.
const qrec::CopyColumns& GLogColumns();

}  // namespace GrvTables
