#pragma once
// The ranging check: makes sure an item of the group stock master has its own
// HQ STKMaster row at a branch, ranging it on the spot when the branch lacks it.
#include <string>

#include "shell/SvrContext.h"

namespace SysCheckRange {

struct CheckRangeInputRec {
  std::string CO;         // company of the STKMaster row looked for
  std::string Branch;     // branch at which the item must be ranged
  std::string StockCode;  // in and out: the first GSMMaster row's codes on return
  std::string LinkCode;   // whenever the group master knows the StockCode
};

// True when the item is ranged at the branch, already or by this call; false
// when GSMMaster does not know the StockCode or the ranging failed. A parent
// the branch holds already gets the rows it still lacks (SysGSMRanging's
// gsmrg_CompleteParent), the answer True whatever that gives. A check
// that ranges a row empties SQLBatch (statements a caller left there are
// dropped); one that ranges nothing leaves it untouched.
bool gsmcr_CheckRange(qshell::SvrContext& ctx, CheckRangeInputRec& input);

}  // namespace SysCheckRange
