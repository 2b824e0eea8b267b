/*
 * Accepts an inter-branch transfer claim at HQ. It looks up two HQ copies of one "STKIBC" document
 * number: the accepting branch's copy at Status "2" and the raising branch's copy at Status "1".
 * The raising branch is named by the trigger's Text3, and each copy must have a header and lines.
 * Updates closing both copies at "9" are queued in one batch with an "STKIBB" trigger for the
 * raising branch, and the batch runs only if the trigger was queued. After a commit, neither copy
 * keeps its old Status, so a repeated trigger finds no header and fails.
 */
#include "stockdocs/SysSTKIBB.h"

#include <cstdint>
#include <vector>

#include "platform/Formats.h"
#include "posting/SysWriteSvrTrig.h"
#include "shell/ProcessorKit.h"

namespace SysSTKIBB {

using qplat::Q;
using qshell::SvrContext;

namespace {

// One HQ copy of the claim: its header's and lines' record ids.
struct ClaimCopy {
  int64_t HdrRecID = 0;
  std::vector<int64_t> LineRecIDs;
};

// Failed means stkibb_ReadDoc has already logged the error and failed the trigger, so callers
// return false without adding a message.
enum class Read { Found, NoHeader, NoLines, Failed };

Read stkibb_ReadDoc(SvrContext& ctx, const std::string& branch, const std::string& status, ClaimCopy& copy) {
  const auto& t = ctx.CurTrig;
  // The claim type is fixed at "STKIBC" whatever the trigger's own type; only branch and status
  // tell the two copies apart.
  const std::string sel = " WHERE [CO] = " + Q(t.CO) + " AND [Branch] = " + Q(branch) + " AND [TxTp] = " +
                          Q("STKIBC") + " AND [DocNo] = " + Q(t.DocNo) + " AND [Status] = " + Q(status);
  auto failed = [&](const std::string& table, const std::string& dbText) {
    const std::string step = "[SysSTKIBB - stkibb_ReadDoc] Error Reading " + table;
    qshell::sg_Log(ctx, step + "\r" + dbText);
    qshell::sg_TriggerFailed(ctx, step, dbText);
    return Read::Failed;
  };
  const auto hdr = qshell::pk_ReadHQ(ctx, "SELECT RecID FROM STKDocHdr WITH (NOLOCK)" + sel + " ORDER BY RecID");
  if (!hdr.ok) return failed("STKDocHdr", hdr.error);
  if (hdr.rows.Eof()) return Read::NoHeader;
  // When several headers match, only the lowest RecID is closed, while every matching line is.
  copy.HdrRecID = hdr.rows["RecID"].AsInteger();
  auto det = qshell::pk_ReadHQ(ctx, "SELECT RecID FROM STKDocDet WITH (NOLOCK)" + sel + " ORDER BY RecID");
  if (!det.ok) return failed("STKDocDet", det.error);
  if (det.rows.Eof()) return Read::NoLines;
  for (auto& rs = det.rows; !rs.Eof(); rs.Next()) copy.LineRecIDs.push_back(rs["RecID"].AsInteger());
  return Read::Found;
}

void stkibb_CloseClaim(SvrContext& ctx, const ClaimCopy& copy) {
  qshell::sg_AddSQL(ctx, std::string("UPDATE StkDocHdr SET ") + "[Status] = " + Q("9") + "," + "Version = " +
                             Q(ctx.PrgVersion) + " WHERE RecID = " + qplat::QI(copy.HdrRecID));
  for (const int64_t recId : copy.LineRecIDs)
    qshell::sg_AddSQL(ctx, std::string("UPDATE StkDocDet SET ") + "[Status] = " + Q("9") + " WHERE RecID = " +
                               qplat::QI(recId));
}

// Both copies close and the raising branch's trigger is queued in one
// transaction; the acceptance counts only when it committed.
bool Accept(SvrContext& ctx) {
  ClaimCopy accepting, raised;
  switch (stkibb_ReadDoc(ctx, ctx.CurTrig.Branch, "2", accepting)) {
    case Read::Found: break;
    case Read::NoHeader: return qshell::sg_TriggerFailed(ctx, "NO STKDocHdr Record Found");
    case Read::NoLines: return qshell::sg_TriggerFailed(ctx, "NO STKDocDet Record Found");
    case Read::Failed: return false;
  }
  // The raising branch comes from the trigger's Text3, not from the claim rows.
  const std::string raisingBranch = ctx.CurTrig.Text3;
  switch (stkibb_ReadDoc(ctx, raisingBranch, "1", raised)) {
    case Read::Found: break;
    case Read::NoHeader: return qshell::sg_TriggerFailed(ctx, "NO Raised Claim STKDocHdr Record Found");
    case Read::NoLines: return qshell::sg_TriggerFailed(ctx, "NO Raised Claim STKDocDet Record Found");
    case Read::Failed: return false;
  }
  // Starting from an empty batch keeps anything queued earlier from committing with the closing
  // updates.
  qshell::sg_ClearSQL(ctx);
  stkibb_CloseClaim(ctx, accepting);
  stkibb_CloseClaim(ctx, raised);
  const std::string acceptingBranch = ctx.CurTrig.Branch;
  // The trigger writer addresses the trigger's current Branch, so it is switched to the raising
  // branch and restored before anything else reads it.
  ctx.CurTrig.Branch = raisingBranch;
  const bool queued = qpost::swst_WriteTrigger(ctx, "STKIBB", "N", "");
  ctx.CurTrig.Branch = acceptingBranch;
  if (!queued) {
    // Dropping the queued closing updates leaves both copies open when the trigger could not be
    // queued.
    qshell::sg_ClearSQL(ctx);
    const std::string cause = ctx.CurTrig.ReturnMsg;
    return qshell::sg_TriggerFailed(ctx, "Error Creating SVRTrigger Records", cause);
  }
  if (!qshell::pk_ExecBatch(ctx, "[SysSTKIBB - stkibb_Process] Error Closing the Claim")) return false;
  return qshell::sg_TriggerDone(ctx, "IBT Authorisation Successful");
}

}  // namespace

bool stkibb_Process(SvrContext& ctx) { return Accept(ctx); }

namespace {
// Registration happens during static initialisation; the flag itself is never read.
const bool registered = qshell::RegisterProcessor(qshell::Routine::stkibb_Process, &stkibb_Process);
}  // namespace

}  // namespace SysSTKIBB
