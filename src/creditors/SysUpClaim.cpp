#include "creditors/SysUpClaim.h"

#include "creditors/CrdClaimCopy.h"
#include "db/DbError.h"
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
  try {
    up.header = ctx.vData.Branch.Query("SELECT * FROM CRDClaimHdr WITH (NOLOCK) " + key);
  } catch (const qdb::DbError& e) {
    const std::string what = "[SysUpClaim : sud_ReadSourceClm] Error Reading CRDClaimHdr";
    qshell::sg_Log(ctx, what + "\r" + e.what());
    qshell::sg_TriggerFailed(ctx, what, e.what());
    return false;
  }
  if (up.header.Eof()) {
    qshell::sg_TriggerFailed(ctx, "[SysUpClaim : sud_ReadSourceClm]-NO ClaimHeader Record Found");
    return false;
  }
  try {
    up.lines = ctx.vData.Branch.Query("SELECT * FROM CRDClaimDetl WITH (NOLOCK) " + key);
  } catch (const qdb::DbError& e) {
    const std::string what = "[SysUpClaim - sud_ReadSourceClm] Error Reading CRDClaimDetl";
    qshell::sg_Log(ctx, what + "\r" + e.what());
    qshell::sg_TriggerFailed(ctx, what, e.what());
    return false;
  }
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
  try {
    rs = ctx.vData.Quenlor.Query("SELECT [RecID], [Status] FROM CRDClaimHdr WITH (NOLOCK) " + CrdClaimCopy::KeyCondition(ctx));
  } catch (const qdb::DbError& e) {
    const std::string what = "[SysUpClaim - sud_Validation] Error Reading CRDClaimHdr";
    qshell::sg_Log(ctx, what + "\r" + e.what());
    qshell::sg_TriggerFailed(ctx, what, e.what());
    return false;
  }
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
