/*
 * Queues a debtor follow-up trigger only when HQ holds no pending copy of it. One read of SvrTrig
 * decides: swst_WriteTrigger runs only when that read returns no rows.
 */
#include "debtors/DebFollowUp.h"

#include "platform/Formats.h"
#include "records/SysWriteSvrTrig.h"

namespace DebFollowUp {

using qplat::Q;

bool QueueOnce(qshell::SvrContext& ctx, const std::string& txTp, const std::string& allBranches,
               const std::string& excludeBranch) {
  const auto& t = ctx.CurTrig;
  const bool pending =
      !ctx.vData.Quenlor
           .Query(std::string("SELECT [RecID] FROM SvrTrig WITH (NOLOCK) ") + " WHERE [CO] = " + Q(t.CO) +
                  " AND [TxTp] = " + Q(txTp) + " AND [Status] = " + Q("0") + " AND [Account] = " + Q(t.Account) +
                  " AND [SubAccount] = " + Q(t.SubAccount) + " AND [DocNo] = " + Q(t.DocNo) +
                  " AND [StockCode] = " + Q(t.StockCode) + " AND [LinkCode] = " + Q(t.LinkCode) +
                  " AND [Text1] = " + Q(t.Text1))
           .Eof();
  // A waiting row with Status '0' and every key equal counts as success, so a re-delivered trigger
  // adds nothing.
  if (pending) return true;
  return qrec::swst_WriteTrigger(ctx, txTp, allBranches, excludeBranch);
}

}  // namespace DebFollowUp
