/*
 * Accounting-period and master-data look-ups on the HQ connection that fill ctx.LookupRegs.
 * SetPeriodRegs stores a SysAP row's period number and dates, and each period function returns the
 * number it left in Int[0]. sld_GetAPAge builds on sld_GetAPForDate to count periods back from
 * ctx.CurAP. Most look-ups turn an SQL error into a zero or empty result, some after showing a
 * dialog; sld_GetAPAge lets errors from its second query reach the caller.
 */
#include "shell/SysLoadData.h"

#include "db/DbError.h"
#include "platform/Formats.h"
#include "shell/SysGen.h"

namespace qshell {

using qplat::Q;
using qplat::QI;

namespace {
// Writes only Int[0], Str[0], Str[1] and, with withRange, Str[2] as "from - to"; all other
// registers keep their values.
void SetPeriodRegs(SvrContext& ctx, const qdb::ResultSet& rs, bool withRange) {
  auto& r = ctx.LookupRegs;
  r.Int[0] = rs.FieldByName("AP").AsInteger();
  r.Str[0] = rs.FieldByName("FromDate").AsString();
  r.Str[1] = rs.FieldByName("ToDate").AsString();
  if (withRange) r.Str[2] = r.Str[0] + " - " + r.Str[1];
}
}  // namespace

int64_t sld_GetAPForDate(SvrContext& ctx, const std::string& date) {
  try {
    // Filters on the current trigger's company, ctx.CurTrig.CO, not ctx.CO. An SQL error gives 0
    // with no dialog, the same result as no period found.
    auto rs = ctx.vData.Quenlor.Query(std::string("SELECT * FROM [SysAP] WITH (NOLOCK) ") + " WHERE [CO] = " +
                                      Q(ctx.CurTrig.CO) + "  AND  [FromDate] <= " + Q(date) +
                                      "  AND  [ToDate] >= " + Q(date));
    if (rs.Eof()) return 0;
    SetPeriodRegs(ctx, rs, false);
    return ctx.LookupRegs.Int[0];
  } catch (const qdb::DbError&) {
    return 0;
  }
}

int64_t sld_GetNextAP(SvrContext& ctx, int64_t ap) {
  try {
    auto rs = ctx.vData.Quenlor.Query(std::string("SELECT TOP(5) * FROM SYSAP WITH (NOLOCK) ") + " WHERE [CO] = " +
                                      Q(ctx.CO) + " AND [AP] > " + QI(ap) + " ORDER BY [AP] ");
    // Only the first row is used, which is the lowest period above ap; the other rows fetched by
    // TOP(5) are never read.
    if (rs.Eof()) return 0;
    SetPeriodRegs(ctx, rs, true);
    return ctx.LookupRegs.Int[0];
  } catch (const qdb::DbError&) {
    return 0;
  }
}

int64_t sld_GetPrevAP(SvrContext& ctx, int64_t ap, int64_t n) {
  try {
    // Rows run from ap downward, newest first, and the row at index n is the answer. With periods
    // 12, 11, 10, ap 12 and n 2, the result is 10. With fewer than n+1 rows the result is 0. TOP(n
    // + 10) only limits how many rows are fetched.
    auto rs = ctx.vData.Quenlor.Query("SELECT TOP(" + qplat::IntToStr(n + 10) + ") [AP], [FromDate], [ToDate] " +
                                      " FROM [SysAP] WITH (NOLOCK) " + " WHERE [CO] = " + Q(ctx.CO) +
                                      " AND [AP] <= " + QI(ap) + " ORDER BY [AP] DESC ");
    for (int64_t i = 0; !rs.Eof(); ++i, rs.Next()) {
      if (i == n) {
        SetPeriodRegs(ctx, rs, true);
        return ctx.LookupRegs.Int[0];
      }
    }
    return 0;
  } catch (const qdb::DbError& e) {
    sg_ShowError(ctx, "800011", std::string("SQL Error on Table: SYSAP :-") + "\r" + e.what(), "SysLoadData",
                 "sld_GetPrevAP");
    return 0;
  }
}

int64_t sld_GetAPAge(SvrContext& ctx, const std::string& date, int64_t ap) {
  const std::string d = qplat::Trim(date);
  // A blank date with ap 0 gives -1, and so does a date with no period. A blank date with a
  // negative ap falls through to period 0.
  if (d.empty() && ap == 0) return -1;
  int64_t p = 0;
  if (!d.empty()) {
    // This call also overwrites Int[0], Str[0] and Str[1] with the date's period.
    p = sld_GetAPForDate(ctx, date);
    if (p <= 0) return -1;
  } else {
    p = ap > 0 ? ap : 0;
  }
  // When the period is the current one, the age is 0 and no query runs.
  if (p == ctx.CurAP) return 0;
  // An SQL error here is raised to the caller.
  auto rs = ctx.vData.Quenlor.Query(std::string("SELECT * FROM [SYSAP] WITH (NOLOCK)") + " WHERE [CO] = " +
                                    Q(ctx.CO) + "   AND [AP] <= " + QI(ctx.CurAP) + " ORDER BY [AP] DESC");
  if (rs.Eof()) return -1;
  int64_t age = 0;
  // Counts rows from CurAP downward until p is reached: CurAP 20 with rows 20, 19, 18 and p 18
  // gives 2. If p is never met, every row is counted. Either way the result is capped at 7.
  for (; !rs.Eof(); rs.Next()) {
    if (rs.FieldByName("AP").AsInteger() == p) break;
    ++age;
  }
  return age > 7 ? 7 : age;
}

}  // namespace qshell

// Master-data look-ups -------------------------------------------------------

namespace qshell {

bool sld_GetCodeMaster(SvrContext& ctx, const std::string& codeType, const std::string& code) {
  sg_ClearResults(ctx, "");
  try {
    auto rs = ctx.vData.Quenlor.Query(std::string("SELECT * FROM [SYSCodeMaster] WITH (NOLOCK)") +
                                      " WHERE [CO] = " + Q(ctx.CO) + " AND [CodeType] = " +
                                      Q(codeType) + " AND [Code] = " + Q(code));
    if (rs.Eof()) return false;
    // All fields are read before any register is written, so registers change only after every
    // read has succeeded.
    std::array<std::string, 5> str = {rs.FieldByName("Description").AsString(), rs.FieldByName("UserFld1").AsString(),
                                      rs.FieldByName("UserFld2").AsString(), rs.FieldByName("UserFld3").AsString(),
                                      rs.FieldByName("AllowVAT").AsString()};
    const int64_t glAccNo = rs.FieldByName("GLAccNo").AsInteger();
    auto& r = ctx.LookupRegs;
    for (size_t i = 0; i < str.size(); ++i) r.Str[i] = std::move(str[i]);
    r.Int[0] = glAccNo;
    return true;
  } catch (const qdb::DbError& e) {
    sg_ShowError(ctx, "999999", std::string("SQL Error on Table: SYSCodeMaster :-") + "\r" + e.what(), "SysGen",
                 "sld_GetCodeMaster");
    return false;
  }
}

std::string sld_GetTenderDesc(SvrContext& ctx, const std::string& tenderType) {
  sg_ClearResults(ctx, "");
  if (tenderType.empty()) return "";
  try {
    auto rs = ctx.vData.Quenlor.Query(std::string("SELECT * FROM SYSTender WITH (NOLOCK)") + " WHERE [CO] = " +
                                      Q(ctx.CO) + " AND [TenderType] = " + Q(tenderType));
    if (rs.Eof()) return "";
    std::string desc = rs.FieldByName("TenderDesc").AsString();
    std::string glAcNo = rs.FieldByName("GLAcNo").AsString();
    std::string codeType = rs.FieldByName("CodeType").AsString();
    // TenderForm goes into both Str[2] and Str[3], so it is held as a const and copied twice
    // rather than moved.
    const std::string form = rs.FieldByName("TenderForm").AsString();
    const int64_t seq = rs.FieldByName("DisplaySeq").AsInteger();
    auto& r = ctx.LookupRegs;
    r.Str[0] = std::move(glAcNo);
    r.Str[1] = std::move(codeType);
    r.Str[2] = form;
    r.Str[3] = form;
    r.Int[0] = seq;
    return desc;
  } catch (const qdb::DbError& e) {
    sg_ShowError(ctx, "999999", std::string("SQL Error on Table: SYSTender :-") + "\r" + e.what(), "SysLoadData",
                 "sld_GetTenderDesc");
    return "";
  }
}

std::string sld_GetBranchName(SvrContext& ctx, const std::string& co, const std::string& branch) {
  try {
    auto rs = ctx.vData.Quenlor.Query(std::string("SELECT * FROM SYSBranch WITH (NOLOCK) ") + " WHERE [CO] = " +
                                      Q(co) + " AND [Branch] = " + Q(branch));
    if (rs.Eof()) return "";
    return rs.FieldByName("BRName").AsString();
  } catch (const qdb::DbError& e) {
    sg_ShowError(ctx, "800017", std::string("SQL Error on Table: SYSBranch :-") + "\r" + e.what(), "SysLoadData",
                 "sld_GetBranchName");
    return "";
  }
}

// Does not clear the registers. GLAcNo is read as text, and only a value that parses as a number
// reaches Int[0].
void sld_GetRebateCode(SvrContext& ctx, const std::string& rebateCode, std::string& description) {
  try {
    auto rs = ctx.vData.Quenlor.Query(std::string("SELECT * FROM [CRDRebateCode] WITH (NOLOCK)") + " WHERE [CO] = " +
                                      Q(ctx.CO) + " AND [RebateCode] = " + Q(rebateCode));
    if (rs.Eof()) return;
    description = rs.FieldByName("Description").AsString();
    ctx.LookupRegs.Str[0] = rs.FieldByName("ShortName").AsString();
    int64_t glAcNo = 0;
    if (qplat::TryStrToInt(rs.FieldByName("GLAcNo").AsString(), glAcNo)) ctx.LookupRegs.Int[0] = glAcNo;
  } catch (const qdb::DbError&) {
    // Quietly not found: the callers treat a missing rebate code as no rebate.
  }
}

std::string sld_GetRebateCode(SvrContext& ctx, const std::string& rebateCode) {
  std::string description;
  sld_GetRebateCode(ctx, rebateCode, description);
  return description;
}

// A missing code, a zero rate and an SQL error all give 0, so callers cannot tell them apart.
double sld_GetTaxRate(SvrContext& ctx, const std::string& taxCode) {
  try {
    auto rs = ctx.vData.Quenlor.Query(std::string("SELECT [TaxRate] ") + "  FROM [SysTax] WITH (NOLOCK)" +
                                      " WHERE [TaxCode] = " + Q(taxCode));
    if (rs.Eof()) return 0;
    return rs.FieldByName("TaxRate").AsFloat();
  } catch (const qdb::DbError&) {
    return 0;
  }
}

}  // namespace qshell
