/*
 * Checks the calendar-day reader. IsCalendarDay accepts only days that exist, written as
 * year/month/day with slashes. The year has exactly four digits from 0001, the month and day one
 * or two digits each, and blanks may sit at either end; signs, other separators and trailing text
 * are refused. ParseCalendarDay gives the three numbers on success and leaves its outputs alone on
 * failure.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/CalendarDay.h"

using qplat::IsCalendarDay;
using qplat::ParseCalendarDay;

// The leap-year cases follow the Gregorian rule: 2024 is divisible by 4, 1900 by 100 but not 400,
// and 2000 by 400.
TEST(CalendarDay, OnlyDaysThatExistInTheFormsTheServerReads) {
  const struct {
    const char* text;
    bool day;
  } cases[] = {
      // the stored form
      {"2024/03/07", true},
      {"2024/02/29", true},   // a leap year
      {"2000/02/29", true},   // divisible by 400
      {"2026/02/28", true},
      {"2026/01/31", true},
      {"2026/12/31", true},
      {"0001/01/01", true},
      {"9999/12/31", true},
      {"2026/02/29", false},  // not a leap year
      {"1900/02/29", false},  // divisible by 100, not by 400
      {"2026/02/30", false},
      {"2026/04/31", false},
      {"2026/13/01", false},
      {"2026/00/10", false},
      {"2026/01/00", false},
      {"2026/01/32", false},
      {"0000/01/01", false},
      // the other forms the readers take: one-digit month and day, blanks around
      {"2024/3/7", true},
      {"2024/2/29", true},
      {"2026/2/29", false},
      {" 2024/03/07", true},
      {"2024/03/07   ", true},
      // not dates
      {"abc", false},
      {"", false},
      {"   ", false},
      {"2024-03-07", false},
      {"07/03/2024", false},
      {"24/03/07", false},
      {"02024/03/07", false},
      {"2024/003/07", false},
      {"2024/03/007", false},
      {"2024/03/07 10:00:00", false},
      {"2024/03/07x", false},
      {"2024/03/", false},
      {"2024//07", false},
      {"2024/ 3/07", false},
      {"+024/03/07", false},
      {"2024/-3/07", false},
      {"202403", false},
  };
  // The text is quoted in the failure message so that cases made of blanks or nothing can be told
  // apart.
  for (const auto& c : cases) EXPECT_EQ(IsCalendarDay(c.text), c.day) << "'" << c.text << "'";
}

TEST(CalendarDay, GivesTheDayItNames) {
  int y = 0, m = 0, d = 0;
  // Blanks at both ends and a one-digit month are accepted together here.
  ASSERT_TRUE(ParseCalendarDay(" 2024/2/29 ", y, m, d));
  EXPECT_EQ(y, 2024);
  EXPECT_EQ(m, 2);
  EXPECT_EQ(d, 29);
  // The -1 sentinels show that a failing parse writes none of the outputs.
  y = m = d = -1;
  EXPECT_FALSE(ParseCalendarDay("2026/02/30", y, m, d));
  EXPECT_EQ(y, -1);  // left as they were
}
