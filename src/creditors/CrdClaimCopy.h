#pragma once
// The branch-to-HQ copy of a creditor claim, shared by the claim upload and the
// posted-claim copy: the claim's key conditions and its two column lists.
#include <string>

#include "records/RowCopy.h"
#include "shell/SvrContext.h"

namespace CrdClaimCopy {

// The claim header's 39 columns and the claim line's 31, in statement order.
const qrec::CopyColumns& HeaderColumns();
const qrec::CopyColumns& LineColumns();

// " WHERE [CO] = .. AND [Branch] = .. AND [Account] = .. AND [ClaimNo] = ..": the
// trigger's company, the creditor-sharing branch, the trigger's account and
// claim number. `gap` is the blanks before each AND.
std::string KeyCondition(const qshell::SvrContext& ctx, const std::string& gap = " ");

}  // namespace CrdClaimCopy
