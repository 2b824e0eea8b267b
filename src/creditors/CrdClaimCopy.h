#pragma once
// The branch-to-HQ copy of a creditor claim, shared by the claim upload and the
// posted-claim copy: the claim's key conditions, its two column lists and the
// one statement that writes the branch's header at HQ.
#include <string>

#include "db/ResultSet.h"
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

// The claim's key at HQ: the key conditions and the source branch of the
// branch's header (the current row of `header`), as the copy writes it.
// Branches number their own claims, so two branches that share a creditor
// branch may raise one number for one creditor: two claims.
std::string HqKeyCondition(const qshell::SvrContext& ctx, const qdb::ResultSet& header,
                           const std::string& gap = " ");

// The branch's header (the current row of `header`) written over HQ's copy,
// or inserted when HQ holds none, as one statement. A claim HQ has settled
// ("C", by a voucher's creditor posting) keeps that Status whichever trigger
// brings the branch's copy: reopened, the next voucher would settle it a
// second time. Settled or not is decided by the statement itself, so a
// settlement another server commits meanwhile is never undone.
std::string HeaderWrite(const qshell::SvrContext& ctx, const qdb::ResultSet& header);

// The removal of HQ's lines of the claim, and a line (the current row of
// `line`) of the branch's. A claim's lines are its header's: each is written
// under the header's source branch, whatever the branch left on it, so the
// removal takes exactly what the copy wrote and never another branch's claim
// of the number. Lines HQ holds without a source branch (copied so before)
// count as the claim's only while its header is the first HQ holds of the
// number.
std::string LinesDelete(const qshell::SvrContext& ctx, const qdb::ResultSet& header);
std::string LineInsert(const qdb::ResultSet& header, const qdb::ResultSet& line);

}  // namespace CrdClaimCopy
