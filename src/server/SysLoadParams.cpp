#include "server/SysLoadParams.h"

#include "db/DbError.h"
#include "platform/Formats.h"
#include "shell/SysGen.h"

namespace qserver {

// What the driver takes from the shell beyond its context.
using qshell::ParamTablesRec;

using qplat::Q;

namespace {

// Rows come in ParamNo order, so of two rows with one number the later wins.
// Numbers outside the table are not parameters the server knows.
void FillTable(qdb::ResultSet rs, ParamTablesRec::Table& table) {
  for (; !rs.Eof(); rs.Next()) {
    const int64_t no = rs.FieldByName("ParamNo").AsInteger();
    if (no < 1 || no > 500) continue;
    table[static_cast<size_t>(no)] = rs.FieldByName("ParamValue").AsString();
  }
}

// The loaders' query, one line per condition; user-level rows are never loaded.
std::string ParamQuery(const std::string& fromLine, const std::string& co, const std::string& branch,
                       const std::string& modCode) {
  return std::string("SELECT [ParamNo], [ParamName], [ParamValue]") + "\r\n" + fromLine + "\r\n" +
         " WHERE [CO] = " + Q(co) + "\r\n" + "   AND [Branch] = " + Q(branch) + "\r\n" +
         "   AND [ModCode] = " + Q(modCode) + "\r\n" + "   AND [UserCode] = " + Q("") + "\r\n" +
         " ORDER BY [ParamNo]";
}

// Runs a loader's query and fills the table; an SQL error shows the dialog and
// is raised again, which ends the start-up.
void LoadInto(SvrContext& ctx, const std::string& sql, ParamTablesRec::Table& table, const std::string& errorNo,
              const std::string& tableName, const std::string& routine) {
  try {
    FillTable(ctx.vData.Quenlor.Query(sql), table);
  } catch (const qdb::DbError& e) {
    sg_ShowError(ctx, errorNo, "SQL Error on Table: " + tableName + "\r" + e.what(), "SysLoadParams", routine);
    throw;
  }
}

}  // namespace

void par_LoadParameters(SvrContext& ctx, const std::string& co, const std::string& branch) {
  auto& p = ctx.ParamTables;
  p.ParamLoadCO = co;
  p.ParamLoadBranch = branch;
  for (auto* t : {&p.par_CO, &p.par_Branch, &p.par_CRD, &p.par_DEB, &p.par_GLG, &p.par_SYS}) t->fill(std::string());

  par_LoadParam_CO(ctx);
  par_LoadParam_Branch(ctx);
  par_LoadParam_Module(ctx, "CRD", "");
  par_LoadParam_Module(ctx, "DEB", p.ParamLoadBranch);
  par_LoadParam_Module(ctx, "GLG", "");
  par_LoadParam_Module(ctx, "SYS", "");
}

void par_LoadParam_CO(SvrContext& ctx) {
  const auto& p = ctx.ParamTables;
  LoadInto(ctx, ParamQuery("  FROM SYSParameter WITH (NOLOCK)", p.ParamLoadCO, "", ""), ctx.ParamTables.par_CO,
           "800001", "SYSParameter", "par_LoadParam_CO");
}

void par_LoadParam_Branch(SvrContext& ctx) {
  const auto& p = ctx.ParamTables;
  LoadInto(ctx, ParamQuery("  FROM SYSParameter WITH (NOLOCK) ", p.ParamLoadCO, p.ParamLoadBranch, ""),
           ctx.ParamTables.par_Branch, "800002", "SYSPARAMETER", "par_LoadParam_Branch");
}

void par_LoadParam_Module(SvrContext& ctx, const std::string& modCode, const std::string& branch) {
  auto& p = ctx.ParamTables;
  ParamTablesRec::Table* table = modCode == "CRD"   ? &p.par_CRD
                                 : modCode == "DEB" ? &p.par_DEB
                                 : modCode == "GLG" ? &p.par_GLG
                                 : modCode == "SYS" ? &p.par_SYS
                                                    : nullptr;
  if (!table) return;  // a module without a table has nowhere to go
  LoadInto(ctx, ParamQuery("  FROM SYSParameter WITH (NOLOCK) ", p.ParamLoadCO, branch, modCode), *table, "800003",
           "SYSParameter", "par_LoadParam_Module");
}

}  // namespace qserver
