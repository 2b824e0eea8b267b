/*
 * Tells whether HQ's SvrTrig holds a pending trigger that matches company, branch, type, document
 * number and Text1. It reads RecIDs with NOLOCK, and any row found counts as pending.
 */
#include "records/PendingTrigger.h"

#include "platform/Formats.h"

namespace qrec {

using qplat::Q;

bool TriggerPending(qshell::SvrContext& ctx, const std::string& co, const std::string& branch, const std::string& txTp,
                    const std::string& docNo, const std::string& text1) {
  const auto rs =
      ctx.vData.Quenlor.Query("SELECT [RecID] FROM SvrTrig WITH (NOLOCK) WHERE [Status] = " + Q("0") +
                              " AND [CO] = " + Q(co) + " AND [Branch] = " + Q(branch) + " AND [TxTp] = " + Q(txTp) +
                              " AND [DocNo] = " + Q(docNo) + " AND [Text1] = " + Q(text1));
  return !rs.Eof();
}

}  // namespace qrec
