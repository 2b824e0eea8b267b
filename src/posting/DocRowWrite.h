#pragma once
// The step both document uploads (POS sales and debtor receipts) take for
// every row they write through a document record class.
#include <string>

#include "shell/ProcessorKit.h"

namespace qpost {

// pk_AddRecordRow with the document upload's prefix:
// "[SysUploadDoc - <routine>] Error Creating SQL:", a carriage return and the
// record's result, logged and given as the trigger's message (Status "5").
template <class R>
bool AddDocRow(qshell::SvrContext& ctx, R& rec, const std::string& routine) {
  return qshell::pk_AddRecordRow(ctx, rec, "[SysUploadDoc - " + routine + "]");
}

}  // namespace qpost
