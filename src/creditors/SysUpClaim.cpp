/*
 * Copies a branch's creditor claim, its header and lines, over HQ's copy. sud_UploadClaim runs
 * three steps in a fixed order: read from the branch, check HQ, then write. All SQL goes into one
 * shared batch on the context, which is cleared during the check, appended to in both later steps,
 * and run once at the end. A failing step reports the trigger as failed and stops the run; success
 * reports it done.
 */
#include "creditors/SysUpClaim.h"

#include "creditors/CrdClaimCopy.h"
#include "platform/Formats.h"
#include "shell/ProcessorKit.h"
#include "shell/SysGen.h"

namespace SysUpClaim {

using qshell::SvrContext;

namespace {

struct ClaimUpload {
  qdb::ResultSet header, lines;
};

// The header and the lines are both read under the same branch key. An empty lines set is
// accepted, and the header is then copied with no lines.
bool sud_ReadSourceClm(SvrContext& ctx, ClaimUpload& up) {
  const std::string key = CrdClaimCopy::KeyCondition(ctx);
  auto read = qshell::pk_ReadBranch(ctx, "SELECT * FROM CRDClaimHdr WITH (NOLOCK) " + key);
  if (!read.ok) {
    const std::string what = "[SysUpClaim : sud_ReadSourceClm] Error Reading CRDClaimHdr";
    qshell::sg_Log(ctx, what + "\r" + read.error);
    qshell::sg_TriggerFailed(ctx, what, read.error);
    return false;
  }
  up.header = std::move(read.rows);
  if (up.header.Eof()) {
    qshell::sg_TriggerFailed(ctx, "[SysUpClaim : sud_ReadSourceClm]-NO ClaimHeader Record Found");
    return false;
  }
  auto detail = qshell::pk_ReadBranch(ctx, "SELECT * FROM CRDClaimDetl WITH (NOLOCK) " + key);
  if (!detail.ok) {
    const std::string what = "[SysUpClaim - sud_ReadSourceClm] Error Reading CRDClaimDetl";
    qshell::sg_Log(ctx, what + "\r" + detail.error);
    qshell::sg_TriggerFailed(ctx, what, detail.error);
    return false;
  }
  up.lines = std::move(detail.rows);
  return true;
}

// Queues the removal of HQ's lines; it commits with the new copy, so a failed
// write leaves the earlier copy in place. The header is written over HQ's.
void sud_DeleteTargetData(SvrContext& ctx, ClaimUpload& up) {
  qshell::sg_AddSQL(ctx, CrdClaimCopy::LinesDelete(ctx, up.header));
}

bool sud_Validation(SvrContext& ctx, ClaimUpload& up) {
  // Empties the batch so it holds only this claim's statements. sud_WriteTargetData appends to
  // this batch without clearing it, so this step must run first.
  qshell::sg_ClearSQL(ctx);
  // Puts the header on its first row, because the HQ key is built from that row.
  up.header.First();
  auto read = qshell::pk_ReadHQ(ctx, "SELECT [RecID] FROM CRDClaimHdr WITH (NOLOCK) " +
                                         CrdClaimCopy::HqKeyCondition(ctx, up.header));
  if (!read.ok) {
    const std::string what = "[SysUpClaim - sud_Validation] Error Reading CRDClaimHdr";
    qshell::sg_Log(ctx, what + "\r" + read.error);
    qshell::sg_TriggerFailed(ctx, what, read.error);
    return false;
  }
  // When HQ has no header, it has no lines to remove, and the write below adds the claim as new.
  if (!read.rows.Eof()) sud_DeleteTargetData(ctx, up);
  return true;
}

bool sud_WriteTargetData(SvrContext& ctx, ClaimUpload& up) {
  up.header.First();
  qshell::sg_AddSQL(ctx, CrdClaimCopy::HeaderWrite(ctx, up.header));
  // Queues one insert per branch line, each built from the header and the current line.
  for (up.lines.First(); !up.lines.Eof(); up.lines.Next())
    qshell::sg_AddSQL(ctx, CrdClaimCopy::LineInsert(up.header, up.lines));
  // The delete, header write and inserts run as one batch. On failure, the batch's error goes into
  // the trigger's failure report.
  if (!qshell::sg_ExecSQL(ctx)) {
    qshell::sg_TriggerFailed(ctx, "[SysUpClaim - sud_WriteTargetData] Error Writing CRDClaimHdr", ctx.LastBatchError);
    return false;
  }
  return true;
}

}  // namespace

bool sud_UploadClaim(SvrContext& ctx) {
  ClaimUpload up;
  if (!sud_ReadSourceClm(ctx, up)) return false;
  if (!sud_Validation(ctx, up)) return false;
  if (!sud_WriteTargetData(ctx, up)) return false;
  qshell::sg_TriggerDone(ctx, "Transaction Successfull");
  return true;
}

namespace {
// Registers the routine during static initialisation, so the shell can dispatch to it by routine.
const bool registered = qshell::RegisterProcessor(qshell::Routine::sud_UploadClaim, &sud_UploadClaim);
}  // namespace

}  // namespace SysUpClaim
