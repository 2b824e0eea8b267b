#pragma once
// A follow-up trigger that is still waiting in HQ's SvrTrig for its branch is
// not queued a second time when the trigger that queued it comes again.
#include <string>

#include "shell/SvrContext.h"

namespace qrec {

// True when HQ's SvrTrig holds a pending ("0") trigger of the type for the
// company and branch with the document number and Text1 given. A refused read
// raises qdb::DbError.
bool TriggerPending(qshell::SvrContext& ctx, const std::string& co, const std::string& branch, const std::string& txTp,
                    const std::string& docNo, const std::string& text1);

}  // namespace qrec
