#include "shell/SysGen.h"

#include <cfenv>
#include <cmath>
#include <cstdio>
#include <fstream>

#include <unistd.h>

#include "db/DbError.h"
#include "platform/Clock.h"
#include "platform/Formats.h"

namespace qshell {

using qplat::Q;

void sg_Log(SvrContext& ctx, const std::string& text) {
  const auto now = qplat::Clock::Instance().Now();
  const std::string line = "[" + now.DateText() + "-" + now.TimeText() + "] " + text;
  if (ctx.Ui) ctx.Ui->AppendLog(line);
}

void sg_ShowError(SvrContext& ctx, const std::string& errorNo, const std::string& message, const std::string& prgName,
                  const std::string& routine) {
  if (ctx.Ui) ctx.Ui->ShowSystemError(errorNo, message, prgName, routine);
}

void sg_ClearSQL(SvrContext& ctx) { ctx.SQLBatch.Clear(); }
void sg_ClearSQL2(SvrContext& ctx) { ctx.SQLBatch2.Clear(); }

bool sg_AddSQL(SvrContext& ctx, const std::string& sql, const std::string& mode) {
  if (mode == "NEW") ctx.SQLBatch.Clear();
  ctx.SQLBatch.Add(sql + " ;");
  return true;
}

bool sg_AddSQL2(SvrContext& ctx, const std::string& sql, const std::string& mode) {
  if (mode == "NEW") ctx.SQLBatch2.Clear();
  ctx.SQLBatch2.Add(sql + " ;");
  return true;
}

std::string sg_DbText(const std::exception& e) { return e.what(); }

namespace {

void SaveErrorFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

// The program folder may not be writable for the service user: then the file
// goes to the working folder, so the failed batch is never lost.
std::string HqErrorFile(SvrContext& ctx) {
  const std::string dir = ctx.ExeDir.empty() ? "./" : ctx.ExeDir;
  if (access(dir.c_str(), W_OK) == 0) return dir + "HOSQLError.TXT";
  return ctx.CurrentDir + "HOSQLError.TXT";
}

bool RunBatch(SvrContext& ctx, SqlBatch& batch, qdb::DbConnection& conn, bool emptyShortcut,
              const std::string& errorFile, bool showBox) {
  const std::string text = batch.Text();
  batch.Clear();
  ctx.LastBatchError.clear();
  if (emptyShortcut && qplat::Trim(text).empty()) return true;
  try {
    conn.ExecuteBatch(text);
    return true;
  } catch (const qdb::DbConnectionError& e) {
    ctx.LastBatchError = e.what();
    SaveErrorFile(errorFile, text);
    throw;
  } catch (const qdb::DbError& e) {
    ctx.LastBatchError = e.what();
    if (showBox && ctx.Ui) ctx.Ui->ShowSqlError(std::string("SQL Error") + "\r" + e.what());
    SaveErrorFile(errorFile, text);
    return false;
  }
}

}  // namespace

bool sg_ExecSQL(SvrContext& ctx) {
  return RunBatch(ctx, ctx.SQLBatch, ctx.vData.Quenlor, true, HqErrorFile(ctx), true);
}

bool sg_ExecSQL2(SvrContext& ctx) {
  return RunBatch(ctx, ctx.SQLBatch2, ctx.vData.Quenlor, true, HqErrorFile(ctx), false);
}

// The branch and VPN runners send even an empty text; an empty text is simply
// an empty transaction here.
bool sg_ExecBranchSQL(SvrContext& ctx) {
  return RunBatch(ctx, ctx.SQLBatch, ctx.vData.Branch, false, ctx.CurrentDir + "SQLError.TXT", false);
}

bool sg_ExecHQVpnSQL(SvrContext& ctx) {
  return RunBatch(ctx, ctx.SQLBatch, ctx.vData.HQVPN, false, ctx.CurrentDir + "HQVpnSQLError.TXT", false);
}

std::string sg_StampValues(SvrContext& ctx) {
  return Q(sg_Date(ctx)) + "," + Q(sg_Time()) + "," + Q(ctx.SvrUser) + "," + Q(ctx.MacID) + ")";
}

std::string sg_StampSet(SvrContext& ctx) {
  return "DTODATE  = " + Q(sg_Date(ctx)) + "," + "DTOTIME  = " + Q(sg_Time()) + "," + "DTOUSER  = " + Q(ctx.SvrUser) +
         "," + "DTOMACID = " + Q(ctx.MacID);
}

std::string sg_Date(SvrContext& ctx, int dayOffset) {
  std::string raw;
  try {
    auto rs = ctx.vData.Quenlor.Query("SELECT CONVERT(VARCHAR(10),GETDATE(),111) AS [Date] ");
    raw = rs.FieldByName("Date").AsString();
  } catch (const qdb::DbConnectionError&) {
    throw;
  } catch (const qdb::DbError& e) {
    sg_ShowError(ctx, "888001", std::string("SQL Error on Table: SystemDate :-") + "\r" + e.what(), "SysGen",
                 "sg_Date");
    return "";
  }
  int y = 0, m = 0, d = 0;
  if (std::sscanf(raw.c_str(), "%d%*[-/.]%d%*[-/.]%d", &y, &m, &d) != 3) {
    sg_ShowError(ctx, "888001", "SQL Error on Table: SystemDate :-\r'" + raw + "' is not a valid date", "SysGen",
                 "sg_Date");
    return "";
  }
  char buf[48];
  std::snprintf(buf, sizeof buf, "%04d/%02d/%02d", y, m, d);
  std::string date = buf;
  if (dayOffset > 0) date = qplat::AddDays(date, dayOffset);
  return date;
}

std::string sg_Time() { return qplat::Clock::Instance().Now().TimeText(); }
std::string sg_LocalDate() { return qplat::Clock::Instance().Now().DateText(); }

bool sg_IsFirstOfMonth(const std::string& date) {
  if (date.size() < 10) return false;
  int64_t day = 0, month = 0, year = 0;
  if (!qplat::TryStrToInt(date.substr(0, 4), year) || !qplat::TryStrToInt(date.substr(5, 2), month) ||
      !qplat::TryStrToInt(date.substr(8, 2), day))
    return false;
  return day == 1 && month >= 1 && month <= 12;
}

double sg_Round(int decimals, double value) {
  int d = decimals < 0 ? -decimals : decimals;
  if (d > 20) d = 20;
  const double scale = std::pow(10.0, d);
  const int old = std::fegetround();
  std::fesetround(FE_TONEAREST);
  const double r = std::nearbyint(value * scale) / scale;
  std::fesetround(old);
  return r;
}

}  // namespace qshell
