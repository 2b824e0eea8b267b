#include "server/HqColumns.h"

#include "db/DbError.h"
#include "platform/Formats.h"
#include "shell/SysGen.h"

namespace qserver {

using qshell::sg_Log;
using qshell::sg_ShowError;
using qplat::Q;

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

const std::vector<HqIndex>& HqAddedIndexes() {
  static const std::vector<HqIndex> indexes = {
      {"SvrTrig", "SvrTrig_Twins", "[Status], [CO], [TxTp], [DocNo], [Account], [StockCode]"},
  };
  return indexes;
}

std::string HqIndexProbeSQL(const HqIndex& i, bool embedded) {
  if (embedded)
    return std::string("SELECT [name] FROM sqlite_master WHERE [type] = 'index' AND [tbl_name] = ") + Q(i.table) +
           " AND [name] = " + Q(i.name);
  return std::string("SELECT [name] FROM sys.indexes WHERE [name] = ") + Q(i.name) +
         " AND [object_id] = OBJECT_ID(" + Q(i.table) + ")";
}

std::string HqAddIndexSQL(const HqIndex& i, bool embedded) {
  const std::string index = std::string(i.name) + " ON " + i.table + " (" + i.columns + ")";
  if (embedded) return "CREATE INDEX IF NOT EXISTS " + index;
  // SQL Server's CREATE INDEX has no IF NOT EXISTS: the guard reads its catalogue.
  return "IF NOT EXISTS (" + HqIndexProbeSQL(i, false) + ") CREATE INDEX " + index;
}

namespace {

// A probe the database refuses counts as a missing index: the statement that
// adds it then tells what is wrong.
bool HasIndex(qdb::DbConnection& db, const HqIndex& i, bool embedded) {
  try {
    return !db.Query(HqIndexProbeSQL(i, embedded)).IsEmpty();
  } catch (const qdb::DbError&) {
    return false;
  }
}

}  // namespace

bool sc_AddHqIndexes(SvrContext& ctx) {
  auto& db = ctx.vData.Quenlor;
  const bool embedded = qplat::SameText(qplat::Trim(ctx.RemDBConnector), "SQLITE");
  for (const auto& i : HqAddedIndexes()) {
    if (HasIndex(db, i, embedded)) continue;
    const std::string sql = HqAddIndexSQL(i, embedded);
    try {
      db.ExecuteBatch(sql);
    } catch (const qdb::DbError& e) {
      // Another server starting at the same moment may have added it first.
      if (HasIndex(db, i, embedded)) continue;
      sg_ShowError(ctx, "QHO000-022",
                   std::string("HQ Database Index NOT ADDED: ") + i.table + "." + i.name + "\r" + sql + "\r" +
                       e.what(),
                   "QHO000", "FormShow");
      return false;
    }
    sg_Log(ctx, std::string("HQ Database Index Added : ") + i.table + "." + i.name);
  }
  return true;
}

}  // namespace qserver
