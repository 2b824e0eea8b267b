/*
 * Reads an HQ table for a debtor trigger and turns a database error into a logged, failed trigger
 * instead of an exception.
 */
#include "debtors/DebHqRead.h"

#include "db/DbError.h"
#include "shell/ProcessorKit.h"
#include "shell/SysGen.h"

namespace qdebtors {

bool ReadHqTable(qshell::SvrContext& ctx, const std::string& table, const std::string& sql, qdb::ResultSet& out) {
  try {
    out = ctx.vData.Quenlor.Query(sql);
    return true;
  } catch (const qdb::DbError& e) {
    const std::string msg = "SQL Error on Table: " + table + "\r" + e.what();
    qshell::sg_Log(ctx, msg);
    return qshell::sg_TriggerFailed(ctx, msg);
  }
}

}  // namespace qdebtors
