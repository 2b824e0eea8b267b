#pragma once
// Posting of a branch's daily sales journals (GLGSalesPosting) to the general
// ledger: each journal row becomes ledger lines of its own trace number, and the
// lines and the row's posted mark commit together.
#include <string>
#include <vector>

#include "shell/SvrContext.h"

namespace SysGLGPostSalesJournals {

// Posts every journal row of the current trigger's company and branch dated
// JournalDate, except the rows whose TxTp is in skipTypes (left untouched).
// True when every row taken up was posted. A row whose commit fails stays
// unposted while later rows are still posted; a row refused by its rules stops
// the run. The trigger's return message names what failed.
bool glsjp_Read_Journals(qshell::SvrContext& ctx, const std::string& JournalDate,
                         const std::vector<std::string>& skipTypes = {});

}  // namespace SysGLGPostSalesJournals
