/*
 * Checks the SQL literal helpers and the strict number readers. QF, QI and Q wrap a value in
 * single quotes and double any quote inside it. QCut cuts the text to the given length before
 * doubling, so the result can be longer than the cut. CutText counts UTF-8 code points, not bytes.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/Formats.h"

using namespace qplat;

// The cases show exponent form with a capital E below 1E-5 and from 1E15 upward, 0.1+0.2 giving
// 0.3, and -0 giving 0.
TEST(Formats, FloatsInTheGeneralFormat) {
  const struct {
    double in;
    const char* out;
  } cases[] = {
      {0, "0"},           {12.5, "12.5"},     {-3, "-3"},
      {1234.5, "1234.5"}, {-0.25, "-0.25"},   {0.000001, "1E-6"},
      {0.00001, "0.00001"}, {1.5e20, "1.5E20"}, {0.1 + 0.2, "0.3"},
      {1e15, "1E15"},     {999999999999999.0, "999999999999999"}, {-0.0, "0"},
      {150.50, "150.5"},  {-1.5e-7, "-1.5E-7"}, {100, "100"}, {0.5, "0.5"},
  };
  for (const auto& c : cases) EXPECT_EQ(QF(c.in), std::string("'") + c.out + "'") << c.in;
}

TEST(Formats, IntegersAndTexts) {
  EXPECT_EQ(QI(-3), "'-3'");
  EXPECT_EQ(QI(0), "'0'");
  EXPECT_EQ(QCut("O'Brien", 6), "'O''Brie'");
  EXPECT_EQ(Q("it's"), "'it''s'");
  EXPECT_EQ(CutText("Zoë's café", 4), "Zoë'");  // a character is a code point, not a byte
  EXPECT_EQ(CutText("éé", 1), "é");
  EXPECT_EQ(CutText("abc", 10), "abc");
}

TEST(Formats, StrictNumberReading) {
  int64_t i = 0;
  double d = 0;
  EXPECT_TRUE(TryStrToInt(" 42 ", i));
  EXPECT_EQ(i, 42);
  // A trailing non-digit makes the whole read fail rather than yielding 12.
  EXPECT_FALSE(TryStrToInt("12a", i));
  EXPECT_FALSE(TryStrToInt("", i));
  EXPECT_TRUE(TryStrToFloat("-0.25", d));
  EXPECT_FALSE(TryStrToFloat("nan", d));
  EXPECT_THROW(StrToInt("x"), std::invalid_argument);
}
