/*
 * Works out when a creditor document falls due. cpd_CalcPaymentDueDate parses the document date,
 * reads the creditor's terms from CRDMaster under the creditor-sharing branch, adds the term days
 * to a start date, may push the result a month, then adds the extra days set for the document's
 * month. Every failure returns false with Result empty and the cause in Message.
 */
#include "creditors/SysCRDPayDueDate.h"

#include <chrono>
#include <cstdio>

#include "platform/CalendarDay.h"
#include "platform/Formats.h"
#include "shell/ProcessorKit.h"

namespace SysCRDPayDueDate {

using qplat::Q;
using qshell::SvrContext;
namespace chr = std::chrono;

namespace {

// ExTerm[0] to ExTerm[11] hold the ExTerm01 to ExTerm12 columns: extra days for a document dated
// in January through December.
struct CreditorTerms {
  std::string TermFromType, TermFrom, CalMonth;
  double TermFromValue = 0, MonthEnd = 0;
  int64_t ExTerm[12] = {};
};

// Only the first matching row is read; when none matches, the terms are left unset and the message
// names the account.
bool cpd_GetCreditor(SvrContext& ctx, DueDateInput& input, CreditorTerms& terms) {
  const auto read = qshell::pk_ReadHQ(
      ctx, std::string("SELECT [TermFromType], [TermFrom], [CalMonth], [TermFromValue], [MonthEnd], ") +
               " [ExTerm01], [ExTerm02], [ExTerm03], [ExTerm04], [ExTerm05], [ExTerm06], " +
               " [ExTerm07], [ExTerm08], [ExTerm09], [ExTerm10], [ExTerm11], [ExTerm12] " +
               " FROM CRDMaster WITH (NOLOCK) WHERE [CO] = " + Q(ctx.CO) + " AND [Branch] = " + Q(ctx.SHCRD) +
               " AND [Account] = " + Q(input.Account));
  if (!read.ok) {
    ctx.CurTrig.ReturnMsg = "SQL Error on Table: CRDMaster - [cpd_GetCreditor]";
    input.Message = ctx.CurTrig.ReturnMsg + "\r" + read.error;
    return false;
  }
  const auto& rs = read.rows;
  if (rs.Eof()) {
    input.Message = "Creditor NOT FOUND : " + input.Account;
    return false;
  }
  terms.TermFromType = rs["TermFromType"].AsString();
  terms.TermFrom = rs["TermFrom"].AsString();
  terms.CalMonth = rs["CalMonth"].AsString();
  terms.TermFromValue = rs["TermFromValue"].AsFloat();
  terms.MonthEnd = rs["MonthEnd"].AsFloat();
  for (int m = 0; m < 12; ++m) {
    char name[16];
    std::snprintf(name, sizeof name, "ExTerm%02d", m + 1);
    terms.ExTerm[m] = rs[name].AsInteger();
  }
  return true;
}

// The given weekday (1 Sunday .. 7 Saturday) on or after the document date.
chr::sys_days cpd_GetWeekdayBase(chr::sys_days doc, double monthEnd) {
  // c_encoding counts Sunday as 0, so adding 1 gives the 1..7 scale, and MonthEnd is truncated
  // onto it. Example: a Wednesday document (w 4) with MonthEnd 2 moves 2 + 7 - 4 = 5 days, to the
  // next Monday.
  const int w = static_cast<int>(chr::weekday(doc).c_encoding()) + 1;
  const int t = static_cast<int>(monthEnd);
  if (w == t) return doc;
  if (w < t) return doc + chr::days(t - w);
  return doc + chr::days(t + 7 - w);
}

bool ParseDate(const std::string& text, chr::year_month_day& out) {
  int y = 0, m = 0, d = 0;
  if (!qplat::ParseCalendarDay(text, y, m, d)) return false;
  out = chr::year(y) / chr::month(static_cast<unsigned>(m)) / chr::day(static_cast<unsigned>(d));
  return true;
}

std::string FormatDate(chr::year_month_day d) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d/%02u/%02u", static_cast<int>(d.year()), static_cast<unsigned>(d.month()),
                static_cast<unsigned>(d.day()));
  return buf;
}

}  // namespace

bool cpd_CalcPaymentDueDate(SvrContext& ctx, DueDateInput& input) {
  input.Result.clear();
  input.Message.clear();
  chr::year_month_day docDate;
  if (!ParseDate(qplat::Trim(input.DocDate), docDate)) {
    input.Message = "[cpd_CalcPaymentDueDate] Document date is not a valid date : '" + input.DocDate + "'";
    qshell::sg_Log(ctx, input.Message);
    return false;
  }
  CreditorTerms terms;
  if (!cpd_GetCreditor(ctx, input, terms)) return false;
  std::string termFrom = qplat::Trim(terms.TermFrom);
  // Blank, and any type the terms do not define, run from the document date.
  if (termFrom != "S") termFrom = "I";
  // A document dated in March takes ExTerm[2], the ExTerm03 column.
  const int64_t extraDays = terms.ExTerm[static_cast<unsigned>(docDate.month()) - 1];
  const chr::sys_days doc(docDate);
  // The base matters only when TermFrom is "S": the weekday for CalMonth "W", otherwise the last
  // day of the document's month.
  const chr::sys_days base =
      terms.CalMonth == "W" ? cpd_GetWeekdayBase(doc, terms.MonthEnd)
                            : chr::sys_days(docDate.year() / docDate.month() / chr::last);
  const auto termDays = chr::days(static_cast<int64_t>(terms.TermFromValue));  // truncated toward zero
  chr::sys_days due = doc + termDays;
  bool nextMonth = false;
  if (termFrom == "S") {
    due = base + termDays;
    // Example: CalMonth "P", MonthEnd 25, document 2024/01/28, 30 term days. 2024/01/31 + 30 gives
    // 2024/03/01, and since 25 < 28 it moves to 2024/04/01 before January's extra days.
    nextMonth = terms.CalMonth == "P" && terms.MonthEnd < static_cast<double>(static_cast<unsigned>(docDate.day()));
  }
  if (nextMonth) {
    chr::year_month_day moved = chr::year_month_day(due) + chr::months(1);
    // A day the next month lacks, such as the 31st moved into April, is clamped to that month's
    // last day.
    if (!moved.ok()) moved = moved.year() / moved.month() / chr::last;
    due = chr::sys_days(moved);
  }
  // Zero or negative extra days leave the date as it is.
  if (extraDays > 0) due += chr::days(extraDays);
  input.Result = FormatDate(chr::year_month_day(due));
  return true;
}

}  // namespace SysCRDPayDueDate
