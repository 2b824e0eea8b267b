#pragma once
// Which debtor rows of a receipt type ("DEBPMT", "DEBPMX") or a reversal type
// ("DEBPMR", "DEBPXR") are the receipt's or the reversal's own. The laybye
// payment and the laybye refund write debtor rows of these types as well,
// numbered in their own series and naming their laybye document type in
// BaseDocType; the receipt and the reversal leave it blank. A laybye row of
// the same number must not stand for a receipt or a reversal HQ never posted.

#include <string>

#include "platform/Formats.h"

namespace qdebtors {

// The condition, to join a DEBTxan query with " AND ".
inline std::string ReceiptOwnRow() { return "[BaseDocType] = " + qplat::Q(""); }

}  // namespace qdebtors
