/*
 * Validates and splits "yyyy/m/d" date text. Surrounding blanks are cut, each part is read by a
 * digit-count-bounded scanner, and the result is then checked against real month lengths.
 */
#include "platform/CalendarDay.h"

#include <cctype>

namespace qplat {

namespace {

bool Blank(char c) { return static_cast<unsigned char>(c) <= ' '; }

// Digits from pos, at least min and at most max of them; pos moves past them.
bool Digits(std::string_view s, size_t& pos, size_t min, size_t max, int& out) {
  const size_t start = pos;
  out = 0;
  while (pos < s.size() && pos - start < max && std::isdigit(static_cast<unsigned char>(s[pos])))
    out = out * 10 + (s[pos++] - '0');
  // The character after the digits must not be another digit, so a three-digit month in
  // "2024/012/01" fails rather than being split.
  return pos - start >= min && (pos == s.size() || !std::isdigit(static_cast<unsigned char>(s[pos])));
}

bool LeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m) {
  static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Index m - 1 is valid only because every caller has already checked that month is 1 to 12.
  return m == 2 && LeapYear(y) ? 29 : days[m - 1];
}

}  // namespace

bool ParseCalendarDay(std::string_view text, int& y, int& m, int& d) {
  size_t b = 0, e = text.size();
  while (b < e && Blank(text[b])) ++b;
  while (e > b && Blank(text[e - 1])) --e;
  const std::string_view s = text.substr(b, e - b);
  size_t pos = 0;
  int year = 0, month = 0, day = 0;
  if (!Digits(s, pos, 4, 4, year) || pos >= s.size() || s[pos++] != '/') return false;
  if (!Digits(s, pos, 1, 2, month) || pos >= s.size() || s[pos++] != '/') return false;
  if (!Digits(s, pos, 1, 2, day) || pos != s.size()) return false;
  // For example "2023/2/29" fails here, since 2023 is not a leap year and February has 28 days,
  // while "2024/2/29" passes.
  if (year < 1 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month)) return false;
  y = year;
  m = month;
  d = day;
  return true;
}

bool IsCalendarDay(std::string_view text) {
  int y, m, d;
  return ParseCalendarDay(text, y, m, d);
}

}  // namespace qplat
