#pragma once
// Columns a later build needs in HQ's tables that an HQ database made by an
// older build lacks (the source branch of a sales document's sub-rows, the
// asking branch of a dispatch line). The start-up adds each one missing, so
// one server upgraded ahead of the others never writes to a column that is
// not there.
#include <string>
#include <vector>

#include "shell/SvrContext.h"

namespace qserver {

using qshell::SvrContext;

struct HqColumn {
  const char* table;
  const char* column;
  int width;  // of the text column on SQL Server
};

const std::vector<HqColumn>& HqAddedColumns();

// The statement that adds one column, blank in every existing row.
std::string HqAddColumnSQL(const HqColumn& c, bool embedded);

// Adds every missing column to the connected HQ database, logging each one it
// added. A column another server added meanwhile is no error. When the
// database refuses a statement the "System Error" dialog names it and false
// is returned: the server must not run on a database it cannot write.
bool sc_AddHqColumns(SvrContext& ctx);

}  // namespace qserver
