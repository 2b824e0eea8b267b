#pragma once
// Accounting periods of SysAP.
#include <string>

#include "shell/SvrContext.h"

namespace qshell {

// Period of a date for the current trigger's company; 0 when none.
int64_t sld_GetAPForDate(SvrContext& ctx, const std::string& date);
int64_t sld_GetNextAP(SvrContext& ctx, int64_t ap);
// The period n places before ap (n 0: ap itself or the latest before it).
int64_t sld_GetPrevAP(SvrContext& ctx, int64_t ap, int64_t n);
// How many periods before CurAP a date (or, with a blank date, a period) lies: -1 to 7.
int64_t sld_GetAPAge(SvrContext& ctx, const std::string& date, int64_t ap);

}  // namespace qshell

namespace qshell {

// Look-ups of ctx.CO's master data (branch names by the given company). An
// error of the connection itself is raised to the caller.

// Clears the registers, then Str[0] Description, Str[1..3] UserFld1..3, Str[4]
// AllowVAT, Int[0] GLAccNo. An SQL error shows dialog "999999" and gives false.
bool sld_GetCodeMaster(SvrContext& ctx, const std::string& codeType, const std::string& code);
// TenderDesc, "" when none or for an empty type (then nothing is read). Clears
// the registers, then Str[0] GLAcNo, Str[1] CodeType, Str[2] and Str[3]
// TenderForm, Int[0] DisplaySeq.
std::string sld_GetTenderDesc(SvrContext& ctx, const std::string& tenderType);
// BRName of a branch, "" when none.
std::string sld_GetBranchName(SvrContext& ctx, const std::string& co, const std::string& branch);
// Found: Description := its Description, Str[0] ShortName, Int[0] GLAcNo. A
// GLAcNo that is not a number leaves Int[0] as it was; not found or an SQL
// error changes nothing.
void sld_GetRebateCode(SvrContext& ctx, const std::string& rebateCode, std::string& description);
// The same, giving the description ("" when not found).
std::string sld_GetRebateCode(SvrContext& ctx, const std::string& rebateCode);
// TaxRate of a tax code; 0 when none or on an SQL error.
double sld_GetTaxRate(SvrContext& ctx, const std::string& taxCode);

}  // namespace qshell
