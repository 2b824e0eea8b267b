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
  // HQ's copy was settled by a voucher's creditor posting ("C"): a claim sent
  // again must not reopen it, or another voucher would settle it a second time.
  bool settledAtHq = false;
};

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

// Queues the removal of HQ's copy; it commits with the new copy, so a failed
// write leaves the earlier copy in place.
void sud_DeleteTargetData(SvrContext& ctx) {
  const std::string key = CrdClaimCopy::KeyCondition(ctx);
  qshell::sg_AddSQL(ctx, "DELETE FROM CRDClaimHdr " + key);
  qshell::sg_AddSQL(ctx, "DELETE FROM CRDClaimDetl " + key);
}

bool sud_Validation(SvrContext& ctx, ClaimUpload& up) {
  qshell::sg_ClearSQL(ctx);
  qdb::ResultSet rs;
  auto read =
      qshell::pk_ReadHQ(ctx, "SELECT [RecID], [Status] FROM CRDClaimHdr WITH (NOLOCK) " + CrdClaimCopy::KeyCondition(ctx));
  if (!read.ok) {
    const std::string what = "[SysUpClaim - sud_Validation] Error Reading CRDClaimHdr";
    qshell::sg_Log(ctx, what + "\r" + read.error);
    qshell::sg_TriggerFailed(ctx, what, read.error);
    return false;
  }
  rs = std::move(read.rows);
  for (; !rs.Eof(); rs.Next())
    if (qplat::Trim(rs["Status"].AsString()) == "C") up.settledAtHq = true;
  rs.First();
  if (!rs.Eof()) sud_DeleteTargetData(ctx);
  return true;
}

bool sud_WriteTargetData(SvrContext& ctx, ClaimUpload& up) {
  up.header.First();
  qrec::CopyOverrides keep;
  if (up.settledAtHq) keep.emplace("Status", "C");
  qshell::sg_AddSQL(ctx, qrec::CopyInsert("CRDClaimHdr", CrdClaimCopy::HeaderColumns(), up.header, keep));
  for (up.lines.First(); !up.lines.Eof(); up.lines.Next())
    qshell::sg_AddSQL(ctx, qrec::CopyInsert("CRDClaimDetl", CrdClaimCopy::LineColumns(), up.lines));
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
const bool registered = qshell::RegisterProcessor(qshell::Routine::sud_UploadClaim, &sud_UploadClaim);
}  // namespace

}  // namespace SysUpClaim
