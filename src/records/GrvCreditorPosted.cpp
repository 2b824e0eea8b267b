/*
 * Builds HQ's read of a creditor transaction already posted for a GRV. A trimmed TxTp of "STKGRV"
 * looks for CRDINV, any other type for CRDDBN.
 */
#include "records/GrvCreditorPosted.h"

#include "platform/Formats.h"

namespace qrec {

using qplat::Q;
using qplat::QI;

std::string GrvPostedQuery(const GrvPostedKey& key) {
  const bool grv = qplat::Trim(key.TxTp) == "STKGRV";
  return "SELECT [RecID] FROM CRDTxans WITH (NOLOCK) WHERE [CO] = " + Q(key.CO) + " AND [Branch] = " +
         Q(key.Branch) + " AND [SourceBranch] = " + Q(key.SourceBranch) + " AND [TxTp] = " +
         Q(grv ? "CRDINV" : "CRDDBN") + " AND [GRVNo] = " + QI(key.GRVNo);
}

}  // namespace qrec
