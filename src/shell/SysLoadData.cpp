#include "shell/SysLoadData.h"

#include "db/DbError.h"
#include "platform/Formats.h"
#include "shell/SysGen.h"

namespace qshell {

using qplat::Q;
using qplat::QI;

namespace {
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
    auto rs = ctx.vData.Quenlor.Query(std::string("SELECT * FROM [SysAP] WITH (NOLOCK) ") + " WHERE [CO] = " +
                                      Q(ctx.CurTrig.CO) + "  AND  [FromDate] <= " + Q(date) +
                                      "  AND  [ToDate] >= " + Q(date));
    if (rs.Eof()) return 0;
    SetPeriodRegs(ctx, rs, false);
    return ctx.LookupRegs.Int[0];
  } catch (const qdb::DbConnectionError&) {
    throw;
  } catch (const qdb::DbError&) {
    return 0;
  }
}

int64_t sld_GetNextAP(SvrContext& ctx, int64_t ap) {
  try {
    auto rs = ctx.vData.Quenlor.Query(std::string("SELECT TOP(5) * FROM SYSAP WITH (NOLOCK) ") + " WHERE [CO] = " +
                                      Q(ctx.CO) + " AND [AP] > " + QI(ap) + " ORDER BY [AP] ");
    if (rs.Eof()) return 0;
    SetPeriodRegs(ctx, rs, true);
    return ctx.LookupRegs.Int[0];
  } catch (const qdb::DbConnectionError&) {
    throw;
  } catch (const qdb::DbError&) {
    return 0;
  }
}

int64_t sld_GetPrevAP(SvrContext& ctx, int64_t ap, int64_t n) {
  try {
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
  } catch (const qdb::DbConnectionError&) {
    throw;
  } catch (const qdb::DbError& e) {
    sg_ShowError(ctx, "800011", std::string("SQL Error on Table: SYSAP :-") + "\r" + e.what(), "SysLoadData",
                 "sld_GetPrevAP");
    return 0;
  }
}

int64_t sld_GetAPAge(SvrContext& ctx, const std::string& date, int64_t ap) {
  const std::string d = qplat::Trim(date);
  if (d.empty() && ap == 0) return -1;
  int64_t p = 0;
  if (!d.empty()) {
    p = sld_GetAPForDate(ctx, date);
    if (p <= 0) return -1;
  } else {
    p = ap > 0 ? ap : 0;
  }
  if (p == ctx.CurAP) return 0;
  // An SQL error here is raised to the caller.
  auto rs = ctx.vData.Quenlor.Query(std::string("SELECT * FROM [SYSAP] WITH (NOLOCK)") + " WHERE [CO] = " +
                                    Q(ctx.CO) + "   AND [AP] <= " + QI(ctx.CurAP) + " ORDER BY [AP] DESC");
  if (rs.Eof()) return -1;
  int64_t age = 0;
  for (; !rs.Eof(); rs.Next()) {
    if (rs.FieldByName("AP").AsInteger() == p) break;
    ++age;
  }
  return age > 7 ? 7 : age;
}

}  // namespace qshell
