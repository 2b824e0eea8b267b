#pragma once
// General routines every part of the server uses: log, error dialog, the SQL
// batches and their executors, audit stamps, dates and rounding.
#include <string>

#include "shell/SvrContext.h"

namespace qshell {

// "[yyyy/mm/dd-HH:mm:ss] text" on the local clock, then the window processes events.
void sg_Log(SvrContext& ctx, const std::string& text);
void sg_ShowError(SvrContext& ctx, const std::string& errorNo, const std::string& message, const std::string& prgName,
                  const std::string& routine);

void sg_ClearSQL(SvrContext& ctx);
void sg_ClearSQL2(SvrContext& ctx);
// Mode "NEW" (exact) empties the batch first; the statement is appended with " ;".
bool sg_AddSQL(SvrContext& ctx, const std::string& sql, const std::string& mode = "");
bool sg_AddSQL2(SvrContext& ctx, const std::string& sql, const std::string& mode = "");

// Each takes and empties its batch, runs it whole in one transaction and reports
// whether it committed; a failed batch is rolled back and its text saved to the
// executor's error file. An error of the connection itself (refused, lost twice,
// still locked) is raised after the file is written: nothing was applied.
bool sg_ExecSQL(SvrContext& ctx);
bool sg_ExecSQL2(SvrContext& ctx);
bool sg_ExecBranchSQL(SvrContext& ctx);
bool sg_ExecHQVpnSQL(SvrContext& ctx);

std::string sg_StampValues(SvrContext& ctx);
std::string sg_StampSet(SvrContext& ctx);

// The HQ server's date, "yyyy/mm/dd"; positive offsets add days.
std::string sg_Date(SvrContext& ctx, int dayOffset = 0);
// The local time "HH:mm:ss" and date "yyyy/mm/dd".
std::string sg_Time();
std::string sg_LocalDate();
bool sg_IsFirstOfMonth(const std::string& date);
// Half to even, at |decimals| places.
double sg_Round(int decimals, double value);

// The database's text of an error, as shown to the operator.
std::string sg_DbText(const std::exception& e);

}  // namespace qshell
