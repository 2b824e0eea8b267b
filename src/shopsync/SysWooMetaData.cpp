/*
 * Copies the company's store meta data from the branch database to HQ. wmt_Process reads every
 * SysMetaData row whose CO matches the trigger's company from the branch. WriteData then queues
 * one DELETE of HQ's rows for that company, followed by one insert per branch row, and runs the
 * batch. A failure is logged and stops the run with false. Only a full success marks the trigger
 * done.
 */
#include "shopsync/SysWooMetaData.h"

#include "db/DbError.h"
#include "platform/Formats.h"
#include "records/RowCopy.h"
#include "shell/ProcessorKit.h"

namespace SysWooMetaData {

using qplat::Q;
using qrec::CopyKind;
using qshell::sg_Log;
using qshell::SvrContext;

namespace {

// Built on the first call and shared after that; every column is copied as text under the same
// name.
const qrec::CopyColumns& MetaDataColumns() {
  static const qrec::CopyColumns cols = {
      {"CO", CopyKind::Text},        {"Branch", CopyKind::Text},          {"TableName", CopyKind::Text},
      {"FieldName", CopyKind::Text}, {"MetaType", CopyKind::Text},        {"MetaField", CopyKind::Text},
      {"MetaDescription", CopyKind::Text}, {"LocSlug", CopyKind::Text},   {"LocName", CopyKind::Text},
      {"DefaultValue", CopyKind::Text}};
  return cols;
}

std::string CompanyCondition(const SvrContext& ctx) { return " WHERE [CO] = " + Q(ctx.CurTrig.CO); }

bool wmt_ReadSourceData(SvrContext& ctx, const std::string& tag, qdb::ResultSet& rows) {
  sg_Log(ctx, "Reading store meta data for: " + tag);
  auto read = qshell::pk_ReadBranch(ctx, "SELECT * FROM SysMetaData WITH (NOLOCK)" + CompanyCondition(ctx));
  if (!read.ok) {
    const std::string message = "[SysMetaData.wmt_ReadSourceData] - SQL Error reading store meta datas file. " + read.error;
    sg_Log(ctx, message);
    return qshell::sg_TriggerFailed(ctx, message);
  }
  rows = std::move(read.rows);
  sg_Log(ctx, "Successfully read store meta data for: " + tag);
  return true;
}

// The company's rows go and the branch's come in one transaction: a failure
// keeps HQ's meta data as it was.
bool WriteData(SvrContext& ctx, const std::string& tag, qdb::ResultSet& rows) {
  sg_Log(ctx, "Deleting store meta data for: " + tag);
  qshell::sg_AddSQL(ctx, "DELETE FROM SysMetaData" + CompanyCondition(ctx), "NEW");
  // Eof before the loop means the branch returned no rows. The DELETE is queued anyway, so an
  // empty branch clears HQ's rows for the company.
  if (!rows.Eof()) sg_Log(ctx, "Writing store meta data for: " + tag);
  try {
    for (rows.First(); !rows.Eof(); rows.Next())
      qshell::sg_AddSQL(ctx, qrec::CopyInsert("SYSMetaData", MetaDataColumns(), rows));
  } catch (const qdb::DbError& e) {
    const std::string what = "Error writing store meta data for: " + tag + ".";
    sg_Log(ctx, what + " " + e.what());
    return qshell::sg_TriggerFailed(ctx, what, e.what());
  }
  const std::string what = "Error writing store meta data for: " + tag + ".";
  if (!qshell::pk_ExecBatch(ctx, what)) {
    sg_Log(ctx, what + " " + ctx.LastBatchError);
    return false;
  }
  sg_Log(ctx, "Successfully deleted store meta data for: " + tag);
  // After the insert loop the set sits at Eof, so the row count, not Eof, tells whether anything
  // was written.
  if (rows.RecordCount() > 0) sg_Log(ctx, "Successfully wrote store meta data for: " + tag);
  return true;
}

}  // namespace

bool wmt_Process(SvrContext& ctx) {
  const std::string tag = "[" + ctx.CurTrig.TxTp + "] " + ctx.CurTrig.Description1;
  sg_Log(ctx, "Processed store meta data: " + tag);
  qdb::ResultSet rows;
  if (!wmt_ReadSourceData(ctx, tag, rows) || !WriteData(ctx, tag, rows)) return false;
  sg_Log(ctx, "Successfully processed woocommerce store meta data : " + tag);
  return qshell::sg_TriggerDone(ctx, ctx.CurTrig.ReturnMsg);  // the preset message stays
}

namespace {
// Runs during static initialization and binds the routine to wmt_Process; the flag itself is never
// read.
const bool registered = qshell::RegisterProcessor(qshell::Routine::wmt_Process, &wmt_Process);
}

}  // namespace SysWooMetaData
