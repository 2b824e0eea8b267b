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

// Indexes a later build's statements lean on that an HQ database made by an
// older build lacks (the look-up of a pending follow-up trigger identical to
// the one about to be queued, which otherwise reads the whole outbound queue).
struct HqIndex {
  const char* table;
  const char* name;
  const char* columns;  // as the index lists them, e.g. "[Status], [CO]"
};

const std::vector<HqIndex>& HqAddedIndexes();

// The read that answers with a row when the index is there.
std::string HqIndexProbeSQL(const HqIndex& i, bool embedded);
// The statement that adds one index; it adds nothing when the index is there.
std::string HqAddIndexSQL(const HqIndex& i, bool embedded);

// Adds every missing index to the connected HQ database, logging each one it
// added, as sc_AddHqColumns does for columns: one another server added
// meanwhile is no error, a refusal shows "QHO000-022" naming the statement and
// returns false.
bool sc_AddHqIndexes(SvrContext& ctx);

}  // namespace qserver
