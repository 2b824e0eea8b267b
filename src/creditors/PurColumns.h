#pragma once
// The purchasing tables that the purchase-order upload and the price comparison
// upload copy from a branch to HQ: each table's columns in statement order with
// their kinds, described once.
#include "records/RowCopy.h"

namespace PurColumns {

const qrec::CopyColumns& PUROrdHdr();
const qrec::CopyColumns& PUROrdHdrDis();
const qrec::CopyColumns& PUROrdHdrClaim();
const qrec::CopyColumns& PUROrdHdrRule();
const qrec::CopyColumns& PUROrdDet();
const qrec::CopyColumns& PUROrdDetClaim();
const qrec::CopyColumns& PUROrdDetDis();
const qrec::CopyColumns& PUROrdDetPrice();
const qrec::CopyColumns& PUROrdDetSizes();
const qrec::CopyColumns& PUROrdDiary();
const qrec::CopyColumns& PURCOMPHDR();
const qrec::CopyColumns& PURCOMPDET();
const qrec::CopyColumns& PURCOMMST();
const qrec::CopyColumns& PURCOMSTPR();

}  // namespace PurColumns
