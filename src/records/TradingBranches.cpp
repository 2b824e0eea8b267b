/*
 * Builds the SQL text that selects a company's branches marked trading and not of category H, read
 * with NOLOCK.
 */
#include "records/TradingBranches.h"

#include "platform/Formats.h"

namespace qrec {

using qplat::Q;

std::string TradingBranchesQuery(const std::string& co) {
  return std::string("SELECT [Branch] FROM SYSBranch WITH (NOLOCK) ") + " WHERE [CO] = " + Q(co) +
         "   AND [TradingBranch] = " + Q("Y") + "   AND [BranchCategory] <> " + Q("H");
}

}  // namespace qrec
