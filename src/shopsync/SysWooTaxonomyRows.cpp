/*
 * Keeps single rows of five shop taxonomy tables at HQ in step with the branch: attributes,
 * attribute terms, categories, tags and shipping classes. Each Member bundles a table with its
 * delete transaction code, the first column its UPDATE changes, and the texts of its log and
 * trigger messages. The five exported entry points differ only in the Member they hand to Process.
 * The delete code drops HQ's rows whose AppID is the context's and whose id column equals the
 * trigger's StockCode. Any other code reads that row from the branch and upserts it at HQ, and
 * success marks the trigger done.
 */
#include "shopsync/SysWooTaxonomyRows.h"

#include <vector>

#include "db/DbError.h"
#include "platform/Formats.h"
#include "records/Upsert.h"
#include "shell/ProcessorKit.h"
#include "shopsync/WooTaxonomyTables.h"

namespace SysWooTaxonomyRows {

using qplat::Q;
using qshell::sg_Log;
using qshell::SvrContext;
using WooTaxonomyTables::Column;
using WooTaxonomyTables::Table;

namespace {

// What tells the five processors apart. Texts that end in ": [" are followed
// by the id, "] " and the trigger's description.
struct Member {
  // The table's name, id column and column list drive every statement built here.
  const Table& table;
  // The transaction type that selects deletion; it is compared with TxTp through SameText.
  const char* removeCode;
  const char* noun;           // "store attribute" in the read, delete and write lines
  // An index into table.columns. Attributes' 2 leaves the first two columns out of the SET list,
  // while the others' 0 updates every column.
  size_t firstUpdated;        // the UPDATE sets the columns from this one on
  // The WHERE condition built in WriteData is appended straight after this text.
  const char* existsFrom;     // the existence test's "SELECT [RecID] FROM ..." part
  const char* entry;
  const char* notFound;
  const char* readError;
  const char* writeFailed;
  const char* written;
  const char* done;
};

// Built on the first call and shared after that; the four functions below follow the same pattern.
const Member& Attributes() {
  static const Member m{WooTaxonomyTables::Attributes(),
                        "WOOSAD",
                        "store attribute",
                        2,  // an attribute keeps its AppID and AttributeId
                        "SELECT [RecID] FROM WooAttributes",
                        "Processed woocommerce store attribute: [",
                        "[SysWooAttributes.wat_ReadSourceData] - Source woocoomerce store attribute data not found",
                        "[SysWooAttributes.wat_ReadSourceData] - SQL Error reading woocoomerce store attributes file. ",
                        "Error writing store attribute data for: [",
                        "Successfully wrote store attribute data for: [",
                        "Successfully processed woocommerce store attribute : ["};
  return m;
}

const Member& AttributeTerms() {
  static const Member m{
      WooTaxonomyTables::AttributeTerms(),
      "WOOSTD",
      "store attribute terms",
      0,
      "SELECT [RecID] FROM [WooAttributeTerms] WITH (NOLOCK) ",
      "Processed woocommerce store attribute terms: [",
      "[SysWooAttributeTerms - wta_ReadSourceData] - Source woocoomerce store attribute terms data not found",
      "[SysWooAttributeTerms.wta_ReadSourceData] - SQL Error reading woocoomerce store attribute terms file. ",
      "Error writing store attribute terms data for: [",
      "Successfully wrote store attribute terms data for: [",
      "Successfully processed woocommerce store attribute terms: ["};
  return m;
}

const Member& Categories() {
  static const Member m{WooTaxonomyTables::Categories(),
                        "WOOSYD",
                        "store category",
                        0,
                        "SELECT [RecID] FROM WooCategories",
                        "Processed woocommerce store category: [",
                        "[SysWooCategories.wct_ReadSourceData] - Source woocoomerce store category data not found",
                        "[SysWooCategories.wct_ReadSourceData] - SQL Error reading woocoomerce store attributes file. ",
                        "Error writing woocoomerce store category data for: [",
                        "Successfully woocoomerce wrote store category data for: [",
                        "Successfully processed woocommerce store category : ["};
  return m;
}

const Member& Tags() {
  static const Member m{WooTaxonomyTables::Tags(),
                        "WOOSGD",
                        "store tag",
                        0,
                        "SELECT [RecID] FROM WooTags",
                        "Processed woocommerce store tag: [",
                        "[SysWooTags.wtg_ReadSourceData] - Source woocoomerce store tag data not found",
                        "[SysWooTags.wtg_ReadSourceData] - SQL Error reading woocoomerce store tags file. ",
                        "Error writing woocoomerce store tag data for: [",
                        "Successfully woocoomerce wrote store tag data for: [",
                        "Successfully processed woocommerce store tag : ["};
  return m;
}

const Member& ShippingClasses() {
  static const Member m{
      WooTaxonomyTables::ShippingClasses(),
      "WOOSHD",
      "store shipping class",
      0,
      "SELECT [RecID] FROM WooShippingClasses",
      "Processed woocommerce store shipping class: [",
      "[SysWooShippingClasses.wsh_ReadSourceData] - Source woocoomerce store shipping class data not found",
      "[SysWooShippingClasses.wsh_ReadSourceData] - SQL Error reading woocoomerce store shipping class file. ",
      "Error writing woocoomerce store shipping class data for: [",
      "Successfully woocoomerce wrote store shipping class data for: [",
      "Successfully processed woocommerce store shipping class : ["};
  return m;
}

struct RowCopy {
  const Member& member;
  std::string who;     // "<id>] <description>", what follows a text ending in ": ["
  qdb::ResultSet rows;  // the branch's row; empty after a failed read
};

std::string TableName(const Member& m) { return std::string(m.table.name); }
std::string IdColumn(const Member& m) { return std::string(m.table.idColumn); }

bool ReadSourceData(SvrContext& ctx, RowCopy& c) {
  const Member& m = c.member;
  sg_Log(ctx, std::string("Reading woocoomerce ") + m.noun + " data for: [" + c.who);
  // The trigger's StockCode carries the row id; only rows of the context's AppID with that id are
  // read.
  auto read = qshell::pk_ReadBranch(ctx, "SELECT * FROM " + TableName(m) + " WITH (NOLOCK)" +
                                                   " WHERE [AppID] = " + qplat::QI(ctx.AppID) + "   AND [" +
                                                   IdColumn(m) + "] = " + Q(ctx.CurTrig.StockCode));
  if (!read.ok) {
    // readError ends with a space, so the database's text follows it directly.
    const std::string message = m.readError + read.error;
    sg_Log(ctx, message);
    return qshell::sg_TriggerFailed(ctx, message);
  }
  // A missing row fails just like a read error, but with the fixed notFound text and no id
  // appended.
  if (read.rows.Eof()) {
    sg_Log(ctx, m.notFound);
    return qshell::sg_TriggerFailed(ctx, m.notFound);
  }
  c.rows = std::move(read.rows);
  sg_Log(ctx, std::string("Successfully read woocoomerce ") + m.noun + " data for: [" + c.who);
  return true;
}

bool WriteData(SvrContext& ctx, RowCopy& c) {
  const Member& m = c.member;
  // The batch is cleared first, so nothing queued earlier runs with these statements.
  qshell::sg_ClearSQL(ctx);
  sg_Log(ctx, std::string("Writing woocoomerce ") + m.noun + " data for: [" + c.who);
  // Copies the columns from firstUpdated to the end; with 0 the SET list holds every column, the
  // keys included.
  const std::vector<Column> updated(m.table.columns.begin() + static_cast<std::ptrdiff_t>(m.firstUpdated),
                                    m.table.columns.end());
  const Column appColumn{"AppID", WooTaxonomyTables::Kind::Integer};
  const Column idColumn{m.table.idColumn, WooTaxonomyTables::Kind::Integer};
  // With Attributes and who "17] Colour", this reads "Error writing store attribute data for: [17]
  // Colour.".
  const std::string failed = m.writeFailed + c.who + ".";
  try {
    for (c.rows.First(); !c.rows.Eof(); c.rows.Next()) {
      // The keys come from the branch row itself, read as integers, not from the context or the
      // trigger. The same condition serves both the existence test and the UPDATE.
      const std::string condition = " WHERE [AppId] = " + WooTaxonomyTables::Value(c.rows, appColumn) + "   AND [" +
                                    IdColumn(m) + "] = " + WooTaxonomyTables::Value(c.rows, idColumn);
      // Each row queues one upsert built from three parts: the existence test, the UPDATE of the
      // chosen columns and an INSERT of every column.
      qshell::sg_AddSQL(ctx, qrec::UpsertSQL(std::string(m.existsFrom) + condition,
                                             "UPDATE " + TableName(m) + " SET " +
                                                 WooTaxonomyTables::Assignments(updated, c.rows) + condition,
                                             WooTaxonomyTables::Insert(m.table, m.table.columns, c.rows)));
    }
  } catch (const qdb::DbError& e) {
    sg_Log(ctx, failed + " " + e.what());
    return qshell::sg_TriggerFailed(ctx, failed, e.what());
  }
  if (!qshell::pk_ExecBatch(ctx, failed)) {
    sg_Log(ctx, failed + " " + ctx.LastBatchError);
    return false;
  }
  sg_Log(ctx, m.written + c.who);
  return true;
}

bool DeleteData(SvrContext& ctx, RowCopy& c) {
  const Member& m = c.member;
  sg_Log(ctx, std::string("Deleting woocoomerce ") + m.noun + " data for: [" + c.who);
  // Unlike WriteData, this step does not clear the batch first. Its key comes from the context's
  // AppID and the trigger's StockCode rather than from a branch row.
  qshell::sg_AddSQL(ctx,
                    "DELETE FROM " + TableName(m) + " WHERE [AppId] = " + qplat::QI(ctx.AppID) + "   AND [" + IdColumn(m) +
                        "] = " + Q(ctx.CurTrig.StockCode),
                    "NEW");
  const std::string failed = std::string("Error deleting woocoomerce ") + m.noun + " data for: [" + c.who + ".";
  if (!qshell::pk_ExecBatch(ctx, failed)) {
    sg_Log(ctx, failed + " " + ctx.LastBatchError);
    return false;
  }
  sg_Log(ctx, std::string("Successfully deleted woocoomerce ") + m.noun + " data for: [" + c.who);
  return true;
}

bool Process(SvrContext& ctx, const Member& m) {
  // With StockCode "17" and Description1 "Colour", who is "17] Colour", and the entry line reads
  // "Processed woocommerce store attribute: [17] Colour".
  RowCopy c{m, ctx.CurTrig.StockCode + "] " + ctx.CurTrig.Description1, {}};
  sg_Log(ctx, m.entry + c.who);
  bool ok = true;
  if (qplat::SameText(ctx.CurTrig.TxTp, m.removeCode)) {
    ok = DeleteData(ctx, c);
  } else {
    // The write step runs after a failed read too: it finds no row, writes
    // nothing and leaves the read's outcome standing.
    ok = ReadSourceData(ctx, c);
    // WriteData sits to the left of && so it runs even when ok is already false; writing "ok &&
    // WriteData(...)" would skip it.
    ok = WriteData(ctx, c) && ok;
  }
  if (!ok) return false;
  sg_Log(ctx, m.done + c.who);
  return qshell::sg_TriggerDone(ctx, ctx.CurTrig.ReturnMsg);  // the preset message stays
}

}  // namespace

bool wat_Process(SvrContext& ctx) { return Process(ctx, Attributes()); }
bool wta_Process(SvrContext& ctx) { return Process(ctx, AttributeTerms()); }
bool wct_Process(SvrContext& ctx) { return Process(ctx, Categories()); }
bool wtg_Process(SvrContext& ctx) { return Process(ctx, Tags()); }
bool wsh_Process(SvrContext& ctx) { return Process(ctx, ShippingClasses()); }

namespace {
// The && chain stops at the first registration that returns false, leaving the later routines
// unregistered; it runs during static initialization.
const bool registered = qshell::RegisterProcessor(qshell::Routine::wat_Process, &wat_Process) &&
                        qshell::RegisterProcessor(qshell::Routine::wta_Process, &wta_Process) &&
                        qshell::RegisterProcessor(qshell::Routine::wct_Process, &wct_Process) &&
                        qshell::RegisterProcessor(qshell::Routine::wtg_Process, &wtg_Process) &&
                        qshell::RegisterProcessor(qshell::Routine::wsh_Process, &wsh_Process);
}

}  // namespace SysWooTaxonomyRows
