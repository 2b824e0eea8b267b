#pragma once
// The one test of whether a text names a day that exists. Dates are stored as
// "yyyy/mm/dd" text and compared, aged and looked up in periods as such, so a
// text that names no day ("2026/02/30", "abc") would be posted without a word
// and then read wrongly by every period look-up, ageing and report.
#include <string_view>

namespace qplat {

// The forms the server's readers take: blanks around the text are ignored
// (a fixed-width column pads it); a four-digit year 0001 to 9999, "/", the
// month in one or two digits, "/", the day in one or two digits
// ("2024/02/29", "2024/2/9"). Nothing else: no time of day, no other
// separator, no two-digit year. The day must exist in the Gregorian calendar
// (29 February only in a leap year). On success y, m and d hold the day.
bool ParseCalendarDay(std::string_view text, int& y, int& m, int& d);
// The same without the parts.
bool IsCalendarDay(std::string_view text);

}  // namespace qplat
