#pragma once
// Ranging: gives a branch its own HQ copy of a group stock-master item (the
// STKMaster row and its "01" selling price, with triggers that tell the branch
// and audit rows), or refreshes the rows the branch already has. Every row
// created or updated is a transaction of its own.
#include <string>

#include "shell/SvrContext.h"

namespace SysGSMRanging {

struct RangingInputRec {
  std::string Branch;     // the branch to range the item to
  std::string StockCode;  // the item asked for
  std::string LinkCode;   // that of the item's first GSMMaster row
};

// True when every GSMMaster row of the item is ranged at the branch. Rows are
// written under the context's company. SQLBatch is cleared before each row is
// built and left empty after it, success or failure; when no row is written
// it is left as it was. A parent (StockType "P") ranges all its rows in turn
// and stops at the first that fails, the earlier ones staying committed.
bool gsmrg_Process(qshell::SvrContext& ctx, const RangingInputRec& input);

// A parent whose own row the branch holds: creates, row by row as a ranging
// does, the item's rows the branch still lacks (a ranging cut short by a
// process that died between two rows), and leaves the rows it holds as they
// are. True when nothing was left to create or every missing row was created;
// an item that is no parent has nothing to complete. SQLBatch as for
// gsmrg_Process.
bool gsmrg_CompleteParent(qshell::SvrContext& ctx, const RangingInputRec& input);

}  // namespace SysGSMRanging
