#pragma once
// The numbered parameters of SYSParameter for the served company and branch,
// loaded once at start-up into ctx.ParamTables. Processors read the slots
// directly; a value changed in the database is seen after the next start.
#include <string>

#include "shell/SvrContext.h"

namespace qserver {

using qshell::SvrContext;

// Empties all six tables and loads them for the company and branch. An SQL
// error shows the error dialog and is raised again.
void par_LoadParameters(SvrContext& ctx, const std::string& co, const std::string& branch);
// Company-wide rows of ParamTables.ParamLoadCO into par_CO.
void par_LoadParam_CO(SvrContext& ctx);
// Rows of ParamTables.ParamLoadCO and ParamLoadBranch into par_Branch.
void par_LoadParam_Branch(SvrContext& ctx);
// Rows of a module ("CRD", "DEB", "GLG" or "SYS") and branch into that module's table.
void par_LoadParam_Module(SvrContext& ctx, const std::string& modCode, const std::string& branch);

}  // namespace qserver
