#include "shopsync/SysWooTaxonomies.h"

#include <vector>

#include "db/DbError.h"
#include "platform/Formats.h"
#include "shell/ProcessorKit.h"
#include "shopsync/WooTaxonomyTables.h"

namespace SysWooTaxonomies {

using qplat::Q;
using qshell::sg_Log;
using qshell::SvrContext;
using WooTaxonomyTables::Table;

namespace {

struct Refresh {
  std::vector<const Table*> tables;  // in the order they are written
  std::vector<qdb::ResultSet> rows;  // the branch's rows, one set per table
  std::string tag;                   // "[T] D" of the messages
  std::string doneMessage;           // the message a refresh that went through leaves
};

std::vector<const Table*> TablesOf(const std::string& txTp) {
  using namespace WooTaxonomyTables;
  if (qplat::SameText(txTp, "WOOSAT")) return {&Attributes(), &AttributeTerms()};
  if (qplat::SameText(txTp, "WOOSCT")) return {&Categories()};
  if (qplat::SameText(txTp, "WOOSTG")) return {&Tags()};
  if (qplat::SameText(txTp, "WOOSHP")) return {&ShippingClasses()};
  if (qplat::SameText(txTp, "WOOSRV")) return {&ProductReviews()};
  return {};
}

std::string AppCondition(const SvrContext& ctx) { return " WHERE [AppID] = " + qplat::QI(ctx.AppID); }

// Reads the branch's rows of every table. No row of the first table fails;
// no row of the second ("WOOSAT"'s terms) only leaves the not-found message.
bool ReadSourceData(SvrContext& ctx, Refresh& r) {
  sg_Log(ctx, "Retrieving source data for: " + r.tag);
  for (size_t i = 0; i < r.tables.size(); ++i) {
    auto read =
        qshell::pk_ReadBranch(ctx, "SELECT * FROM " + std::string(r.tables[i]->name) + " WITH (NOLOCK)" + AppCondition(ctx));
    if (!read.ok) {
      const std::string message = "Failed to retrieve source data for: " + r.tag + ". Error: " + read.error;
      sg_Log(ctx, message);
      return qshell::sg_TriggerFailed(ctx, message);
    }
    r.rows.push_back(std::move(read.rows));
    if (r.rows.back().Eof()) {
      const std::string message = "Source data not found for: " + r.tag;
      sg_Log(ctx, message);
      if (i == 0) return qshell::sg_TriggerFailed(ctx, message);
      r.doneMessage = message;
      return true;
    }
  }
  sg_Log(ctx, "Successfully retrieved source data for: " + r.tag);
  return true;
}

// Removes the served shop's rows and writes the branch's in one transaction:
// a failure leaves HQ's taxonomy as it was. Other shops sharing the HQ
// database keep their rows.
bool WriteData(SvrContext& ctx, Refresh& r) {
  sg_Log(ctx, "Removing existing data for: " + r.tag);
  sg_Log(ctx, "Writing data for: " + r.tag);
  qshell::sg_ClearSQL(ctx);
  try {
    for (const Table* table : r.tables)
      qshell::sg_AddSQL(ctx, "DELETE FROM " + std::string(table->name) + AppCondition(ctx));
    for (size_t i = 0; i < r.rows.size(); ++i)
      for (r.rows[i].First(); !r.rows[i].Eof(); r.rows[i].Next())
        qshell::sg_AddSQL(ctx, WooTaxonomyTables::Insert(*r.tables[i], r.tables[i]->columns, r.rows[i]));
  } catch (const qdb::DbError& e) {
    const std::string what = "Error writing data for: " + r.tag + ".";
    sg_Log(ctx, what + " " + e.what());
    return qshell::sg_TriggerFailed(ctx, what, e.what());
  }
  const std::string what = "Error writing data for: " + r.tag + ".";
  if (!qshell::pk_ExecBatch(ctx, what)) {
    sg_Log(ctx, what + " " + ctx.LastBatchError);
    return false;
  }
  sg_Log(ctx, "Successfully removed existing data for: " + r.tag);
  sg_Log(ctx, "Successfully wrote data for: " + r.tag);
  return true;
}

}  // namespace

bool wtx_Process(SvrContext& ctx) {
  Refresh r;
  r.tables = TablesOf(ctx.CurTrig.TxTp);
  r.tag = "[" + ctx.CurTrig.TxTp + "] " + ctx.CurTrig.Description1;
  r.doneMessage = ctx.CurTrig.ReturnMsg;  // a refresh that went through keeps the preset message
  sg_Log(ctx, "Starting taxonomy processing: " + r.tag);
  if (r.tables.empty()) return qshell::sg_TriggerFailed(ctx, "No shop taxonomy table for: " + r.tag);
  if (!ReadSourceData(ctx, r) || !WriteData(ctx, r)) return false;
  sg_Log(ctx, "Successfully processed taxonomy: " + r.tag);
  return qshell::sg_TriggerDone(ctx, r.doneMessage);
}

namespace {
const bool registered = qshell::RegisterProcessor(qshell::Routine::wtx_Process, &wtx_Process);
}

}  // namespace SysWooTaxonomies
