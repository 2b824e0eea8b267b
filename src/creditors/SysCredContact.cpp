/*
 * Replaces HQ's copy of one creditor contact with the branch's. The branch row is read by the
 * trigger's company, account and contact name under the creditor-sharing branch. HQ's row is
 * deleted and the branch rows are inserted under that key, a server trigger is written for the
 * other branches, and the queued batch then runs. A missing branch row fails the trigger, except
 * for "CRDACD", where only the delete is queued.
 */
#include "creditors/SysCredContact.h"

#include "platform/Formats.h"
#include "records/RowCopy.h"
#include "shell/ProcessorKit.h"
#include "shell/SysGen.h"
#include "posting/SysWriteSvrTrig.h"

namespace SysCredContact {

using qplat::Q;
using qrec::CopyKind;
using qshell::SvrContext;

namespace {

// The columns copied into HQ's row; KeyValues replaces four of them.
const qrec::CopyColumns& ContactColumns() {
  static const qrec::CopyColumns cols = {
      {"CO", CopyKind::Text},       {"Branch", CopyKind::Text},    {"Account", CopyKind::Text},
      {"ContactName", CopyKind::Text}, {"Designation", CopyKind::Text}, {"TelePhone", CopyKind::Text},
      {"CellPhone", CopyKind::Text}, {"Fax", CopyKind::Text},       {"Email", CopyKind::Text},
      {"DTODate", CopyKind::Text},  {"DTOTime", CopyKind::Text},   {"DTOUser", CopyKind::Text},
      {"DTOMacID", CopyKind::Text}};
  return cols;
}

// The contact's key comes from the trigger: HQ keeps the name as the branch
// sent it in the trigger, whatever the branch row's own spelling.
qrec::CopyOverrides KeyValues(const SvrContext& ctx) {
  return {{"CO", ctx.CurTrig.CO},
          {"Branch", ctx.SHCRD},
          {"Account", ctx.CurTrig.Account},
          {"ContactName", ctx.CurTrig.Text1}};
}

// The same key selects both the branch's row and HQ's row, each under ctx.SHCRD rather than the
// trigger's own branch.
std::string KeyCondition(const SvrContext& ctx) {
  const auto& t = ctx.CurTrig;
  return " WHERE CO = " + Q(t.CO) + " AND Branch = " + Q(ctx.SHCRD) + " AND ACCOUNT = " + Q(t.Account) +
         " AND CONTACTNAME = " + Q(t.Text1);
}

struct ContactUpload {
  qdb::ResultSet source;
  bool gone = false;  // a deleted contact: HQ's row goes too
};

// A failed read is logged and ends the trigger failed. A "CRDACD" trigger with no branch row is
// marked gone instead of failing.
bool sud_ReadSourceRec(SvrContext& ctx, ContactUpload& up) {
  auto read = qshell::pk_ReadBranch(ctx, "SELECT * FROM CRDCONTACTS " + KeyCondition(ctx));
  if (!read.ok) {
    const std::string what = "[SysCrdContact - sud_ReadSourceRec] Error Reading CRDCONTACTS";
    qshell::sg_Log(ctx, what + "\r" + read.error);
    qshell::sg_TriggerFailed(ctx, what, read.error);
    return false;
  }
  up.source = std::move(read.rows);
  if (!up.source.Eof()) return true;
  // A contact deleted at the branch is deleted at HQ and at the other branches.
  if (ctx.CurTrig.TxTp == "CRDACD") {
    up.gone = true;
    return true;
  }
  qshell::sg_TriggerFailed(ctx, "NO CRDCONTACTS Record Found");
  return false;
}

// The removal of HQ's row, queued to commit with the new row.
void sud_DeleteTargetData(SvrContext& ctx) {
  // The batch is cleared first, so the delete is its first statement.
  qshell::sg_ClearSQL(ctx);
  qshell::sg_AddSQL(ctx, "DELETE FROM CRDCONTACTS " + KeyCondition(ctx));
}

// For a gone contact the source is empty and nothing is inserted.
void sud_WriteTargetData(SvrContext& ctx, ContactUpload& up) {
  const qrec::CopyOverrides key = KeyValues(ctx);
  for (up.source.First(); !up.source.Eof(); up.source.Next())
    qshell::sg_AddSQL(ctx, qrec::CopyInsert("CRDCONTACTS", ContactColumns(), up.source, key));
}

}  // namespace

bool sud_UploadCrdContact(SvrContext& ctx) {
  ContactUpload up;
  if (!sud_ReadSourceRec(ctx, up)) return false;
  sud_DeleteTargetData(ctx);
  sud_WriteTargetData(ctx, up);
  // If the server trigger cannot be written, the queued batch is cleared, so HQ's row is neither
  // deleted nor replaced.
  if (!qpost::swst_WriteTrigger(ctx, ctx.CurTrig.TxTp, "Y", ctx.CurTrig.Branch)) {
    qshell::sg_Log(ctx, "[SysCrdContact - sud_UploadCrdContact] " + ctx.CurTrig.ReturnMsg);
    qshell::sg_ClearSQL(ctx);
    qshell::sg_TriggerFailed(ctx, "Error Creating SVRTrigger Records");
    return false;
  }
  if (!qshell::sg_ExecSQL(ctx)) {
    qshell::sg_TriggerFailed(ctx, "[SysCrdContact - sud_WriteTargetData] Error Writing CRDCONTACTS",
                             ctx.LastBatchError);
    return false;
  }
  qshell::sg_TriggerDone(ctx, "Contact Processed Successfully");
  return true;
}

namespace {
// Registers the routine during static initialisation.
const bool registered = qshell::RegisterProcessor(qshell::Routine::sud_UploadCrdContact, &sud_UploadCrdContact);
}  // namespace

}  // namespace SysCredContact
