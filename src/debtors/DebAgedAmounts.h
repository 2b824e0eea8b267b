#pragma once
// The aged amounts of a receipt's header row (DCURR..DOVER) carried onto a
// debtor transaction or balance row, as they stand or turned round, so the
// receipt and its reversal move one set of buckets the same way.

#include "db/ResultSet.h"

namespace qdebtors {

template <class Row>
void SetAgedAmounts(Row& r, const qdb::ResultSet& h, double sign = 1) {
  r.DCurr = sign * h["DCURR"].AsFloat();
  r.D030 = sign * h["D030"].AsFloat();
  r.D060 = sign * h["D060"].AsFloat();
  r.D090 = sign * h["D090"].AsFloat();
  r.D120 = sign * h["D120"].AsFloat();
  r.D150 = sign * h["D150"].AsFloat();
  r.D180 = sign * h["D180"].AsFloat();
  r.DOver = sign * h["DOVER"].AsFloat();
}

}  // namespace qdebtors
