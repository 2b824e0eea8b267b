/*
 * Copies a debtor's contacts from the branch to HQ by replacing them. The branch's DEBContacts
 * rows are read, then a delete of HQ's rows and one insert per branch row are queued in a cleared
 * batch. A re-broadcast trigger is added to the same batch unless a master upload queued one, and
 * the batch is run once. A database exception clears the batch and fails the trigger.
 */
#include "debtors/SysDebContact.h"

#include "db/DbError.h"
#include "platform/Formats.h"
#include "records/RowCopy.h"
#include "posting/SysWriteSvrTrig.h"
#include "records/vtDebContacts.h"
#include "shell/ProcessorKit.h"
#include "shell/SysGen.h"

namespace SysDebContact {

using qplat::Q;
using qshell::SvrContext;

namespace {

// The same key chooses the rows read and the rows deleted, so the rewrite covers exactly this
// debtor.
std::string ContactsWhere(const SvrContext& ctx) {
  return " WHERE [CO] = " + Q(ctx.CurTrig.CO) + " AND [Branch] = " + Q(ctx.SHDEB) + " AND [Account] = " +
         Q(ctx.CurTrig.Account);
}

bool sud_ReadSourceRec(SvrContext& ctx, qdb::ResultSet& contacts) {
  auto read = qshell::pk_ReadBranch(ctx, "SELECT * FROM DEBContacts WITH (NOLOCK)" + ContactsWhere(ctx));
  if (!read.ok) {
    const std::string what = "[SysDebContact - sud_ReadSourceRec] Error Reading DEBContacts";
    qshell::sg_Log(ctx, what + "\r" + read.error);
    return qshell::sg_TriggerFailed(ctx, what, read.error);
  }
  contacts = std::move(read.rows);
  // An empty read fails the trigger before any delete is queued, so HQ's contacts are never wiped
  // with nothing to replace them.
  if (contacts.Eof()) return qshell::sg_TriggerFailed(ctx, "NO Contact Data Found");
  return true;
}

// Queued in the batch of the new rows, so HQ never stays without contacts
// when the rewrite fails.
void sud_DeleteContacts(SvrContext& ctx) { qshell::sg_AddSQL(ctx, "DELETE FROM DEBContacts" + ContactsWhere(ctx)); }

void sud_WriteContacts(SvrContext& ctx, qdb::ResultSet& contacts) {
  const qrec::CopyColumns& cols = qrec::ColumnsOf<qrec::TDebContacts>();
  for (contacts.First(); !contacts.Eof(); contacts.Next())
    qshell::sg_AddSQL(ctx, qrec::CopyInsert("DEBContacts", cols, contacts));
}

bool Upload(SvrContext& ctx) {
  qdb::ResultSet contacts;
  if (!sud_ReadSourceRec(ctx, contacts)) return false;
  // The batch is cleared only after a successful read, so it holds just this trigger's delete and
  // inserts.
  qshell::sg_ClearSQL(ctx);
  sud_DeleteContacts(ctx);
  sud_WriteContacts(ctx, contacts);
  // After a master upload the master step has queued this trigger already,
  // under its own scope.
  const bool afterMaster = ctx.CurTrig.TxTp.compare(0, 5, "DEBMS") == 0;
  if (!afterMaster && !qpost::swst_WriteTrigger(ctx, ctx.CurTrig.TxTp, "Y", ctx.CurTrig.Branch)) {
    return qshell::sg_TriggerFailed(ctx, "Error Creating SVRTrigger Records");
  }
  if (!qshell::pk_ExecBatch(ctx, "[SysDebContact - sud_UploadDebContact] Error Writing DEBContacts")) return false;
  return qshell::sg_TriggerDone(ctx, "Debtor Contact Processed Successfully");
}

}  // namespace

bool sud_UploadDebContact(SvrContext& ctx) {
  try {
    return Upload(ctx);
  } catch (const qdb::DbError& e) {
    qshell::sg_ClearSQL(ctx);
    return qshell::sg_TriggerFailed(ctx, "[SysDebContact - sud_UploadDebContact] Error Reading DEBContacts", e.what());
  }
}

namespace {
// The routine is registered during static initialisation, before any trigger is dispatched.
const bool registered = qshell::RegisterProcessor(qshell::Routine::sud_UploadDebContact, &sud_UploadDebContact);
}  // namespace

}  // namespace SysDebContact
