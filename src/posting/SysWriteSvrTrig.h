#pragma once
// Follow-up triggers: the rows a processor queues in HQ's SvrTrig for other
// branches, in the same batch as its own rows, so they commit together.
#include <cstdint>
#include <string>

#include "records/vtSvrTrig.h"
#include "shell/SvrContext.h"

namespace qpost {

// Queues a copy of the trigger in hand with a new type in SQLBatch, for
// CurTrig.Branch ("N") or for every trading branch but excludeBranch; the copy
// keeps the trigger's own Create stamps. A refused record sets the trigger "5"
// with the record's message and returns false.
bool swst_WriteTrigger(qshell::SvrContext& ctx, const std::string& txTp, const std::string& allBranches,
                       const std::string& excludeBranch);

// A new trigger of the processor's own making, for one branch (or every
// trading branch but ExcludeBranch when AllBranches is "Y"), of the trigger's
// company, stamped Create* by the server (HQ date, time, server user, machine).
struct FollowUpTrigger {
  std::string TxTp, Branch, StockCode, LinkCode, Description1, PriceCode, Account, SubAccount, DocNo, Text1, Text2,
      Text3;
  std::string AllBranches = "N", ExcludeBranch;
};

// Adds the trigger to SQLBatch. A refused record is logged and ends the
// trigger "5" with "<origin> Error Writing Trigger <type> - <record's text>".
bool swst_QueueTrigger(qshell::SvrContext& ctx, const FollowUpTrigger& f, const std::string& origin);

// The read of triggers still pending at HQ that are identical to t but for
// their branch (HQ's index SvrTrig_Twins serves it): their branches get no
// copy of t.
std::string swst_PendingTwinsSQL(const qrec::TSvrTrig& t);

}  // namespace qpost
