#pragma once
// The purchasing tables that the purchase-order upload and the price comparison
// upload copy from a branch to HQ: each table's columns in statement order with
// their kinds, described once.
#include "sales/RowCopy.h"

namespace PurColumns {

const qsales::CopyColumns& PUROrdHdr();
const qsales::CopyColumns& PUROrdHdrDis();
const qsales::CopyColumns& PUROrdHdrClaim();
const qsales::CopyColumns& PUROrdHdrRule();
const qsales::CopyColumns& PUROrdDet();
const qsales::CopyColumns& PUROrdDetClaim();
const qsales::CopyColumns& PUROrdDetDis();
const qsales::CopyColumns& PUROrdDetPrice();
const qsales::CopyColumns& PUROrdDetSizes();
const qsales::CopyColumns& PUROrdDiary();
const qsales::CopyColumns& PURCOMPHDR();
const qsales::CopyColumns& PURCOMPDET();
const qsales::CopyColumns& PURCOMMST();
const qsales::CopyColumns& PURCOMSTPR();

}  // namespace PurColumns
