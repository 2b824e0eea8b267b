#pragma once
// The aged amounts of a receipt's header row (DCURR..DOVER) carried onto its
// debtor transaction, so the receipt and its reversal carry one set of
// buckets the same way.

#include "db/ResultSet.h"

namespace qdebtors {

template <class Row>
void SetAgedAmounts(Row& r, const qdb::ResultSet& h) {
  r.DCurr = h["DCURR"].AsFloat();
  r.D030 = h["D030"].AsFloat();
  r.D060 = h["D060"].AsFloat();
  r.D090 = h["D090"].AsFloat();
  r.D120 = h["D120"].AsFloat();
  r.D150 = h["D150"].AsFloat();
  r.D180 = h["D180"].AsFloat();
  r.DOver = h["DOVER"].AsFloat();
}

}  // namespace qdebtors
