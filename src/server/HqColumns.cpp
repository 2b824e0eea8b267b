#include "server/HqColumns.h"

#include "db/DbError.h"
#include "platform/Formats.h"
#include "shell/SysGen.h"

namespace qserver {

using qshell::sg_Log;
using qshell::sg_ShowError;

const std::vector<HqColumn>& HqAddedColumns() {
  static const std::vector<HqColumn> columns = {
      {"DOCSizes", "SourceBranch", 10},   {"DOCSerials", "SourceBranch", 10},
      {"DOCBins", "SourceBranch", 10},    {"DOCDetLineDisp", "SourceBranch", 10},
      {"DEBBRDispDet", "FromBranch", 10},
  };
  return columns;
}

std::string HqAddColumnSQL(const HqColumn& c, bool embedded) {
  // The embedded engine's tables are STRICT and compare text with the
  // server's collation; SQL Server's text columns have a width.
  const std::string type = embedded ? std::string("TEXT NOT NULL DEFAULT '' COLLATE QTEXT")
                                    : "VARCHAR(" + std::to_string(c.width) + ") NOT NULL DEFAULT ''";
  return std::string("ALTER TABLE ") + c.table + " ADD [" + c.column + "] " + type;
}

bool sc_AddHqColumns(SvrContext& ctx) {
  auto& db = ctx.vData.Quenlor;
  const bool embedded = qplat::SameText(qplat::Trim(ctx.RemDBConnector), "SQLITE");
  for (const auto& c : HqAddedColumns()) {
    if (db.HasColumn(c.table, c.column)) continue;
    const std::string sql = HqAddColumnSQL(c, embedded);
    try {
      db.ExecuteBatch(sql);
    } catch (const qdb::DbError& e) {
      // Another server starting at the same moment may have added it first.
      if (db.HasColumn(c.table, c.column)) continue;
      sg_ShowError(ctx, "QHO000-022",
                   std::string("HQ Database Column NOT ADDED: ") + c.table + "." + c.column + "\r" + sql + "\r" +
                       e.what(),
                   "QHO000", "FormShow");
      return false;
    }
    sg_Log(ctx, std::string("HQ Database Column Added : ") + c.table + "." + c.column);
  }
  return true;
}

}  // namespace qserver
