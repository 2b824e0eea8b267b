/*
 * Formats DateTime as text and provides a single process clock that tests can pin with SetFixed
 * and unpin with Release. It also offers yyyy/mm/dd parsing and day arithmetic.
 */
#include "platform/Clock.h"

#include <cstdio>
#include <ctime>

namespace qplat {

namespace {
std::string Two(int v) {
  char b[8];
  std::snprintf(b, sizeof b, "%02d", v);
  return b;
}
}  // namespace

std::string DateTime::DateText() const {
  char b[48];
  std::snprintf(b, sizeof b, "%04d/%02d/%02d", year, month, day);
  return b;
}

std::string DateTime::TimeText() const { return Two(hour) + ":" + Two(minute) + ":" + Two(second); }

std::string DateTime::IsoText() const {
  char b[64];
  std::snprintf(b, sizeof b, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day, hour, minute, second);
  return b;
}

DateTime Clock::Now() const {
  if (fixed_) return fixedTime_;
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  // localtime_r fills a caller-owned tm, so concurrent callers do not share a buffer.
  localtime_r(&t, &tm);
  return DateTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

void Clock::SetFixed(const DateTime& t) {
  fixed_ = true;
  fixedTime_ = t;
}

void Clock::SetFixed(const std::string& date, const std::string& time) {
  DateTime t;
  // Fields sscanf cannot read stay 0, so a malformed date still fixes the clock, with zeros in
  // those parts.
  std::sscanf(date.c_str(), "%d/%d/%d", &t.year, &t.month, &t.day);
  std::sscanf(time.c_str(), "%d:%d:%d", &t.hour, &t.minute, &t.second);
  SetFixed(t);
}

void Clock::Release() { fixed_ = false; }

Clock& Clock::Instance() {
  // A function-local static gives one Clock for the whole process.
  static Clock clock;
  return clock;
}

bool ParseDate(const std::string& date, int& y, int& m, int& d) {
  return std::sscanf(date.c_str(), "%d/%d/%d", &y, &m, &d) == 3;
}

std::string AddDays(const std::string& date, int days) {
  int y, m, d;
  // Unparseable text is returned unchanged.
  if (!ParseDate(date, y, m, d)) return date;
  std::tm tm{};
  tm.tm_year = y - 1900;
  tm.tm_mon = m - 1;
  tm.tm_mday = d + days;
  tm.tm_hour = 12;
  // timegm carries overflowing days into months and years. For example 2024/01/31 plus 1 gives
  // tm_mday 32, which becomes 2024/02/01.
  timegm(&tm);  // normalises the fields
  char b[48];
  std::snprintf(b, sizeof b, "%04d/%02d/%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
  return b;
}

}  // namespace qplat
