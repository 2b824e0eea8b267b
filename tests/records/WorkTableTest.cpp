// The processors' work table: amounts as text with two decimals.
#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <string>

#include "records/WorkTable.h"
#include "shell/SvrContext.h"

TEST(WorkTable, HoldsNumbersAsTwoDecimalText) {
  qrec::TWorkTable t({"Code", "Amount", "Count"});
  EXPECT_EQ(t.RowCount(), 2);
  EXPECT_EQ(t.ColCount(), 3);
  EXPECT_EQ(t.Cell(1, 0), "Amount");
  EXPECT_EQ(t.ColumnIndex("Count"), 2);
  t.SetFloat(1, 1, 2.5);
  EXPECT_EQ(t.Cell(1, 1), "2.50");
  t.SetFloat(1, 1, 9.40001);
  EXPECT_DOUBLE_EQ(t.Float(1, 1), 9.4);  // read back as written
  t.SetInt(2, 1, 7);
  EXPECT_EQ(t.Int(2, 1), 7);
  const int row = t.AddRow();
  EXPECT_EQ(row, 2);
  EXPECT_EQ(t.Float(1, row), 0);  // blank
  t.SetCell(1, row, "-");
  EXPECT_EQ(t.Float(1, row), 0);
  t.SetCell(1, row, "x");
  EXPECT_THROW(t.Float(1, row), std::runtime_error);
  EXPECT_THROW(t.Int(1, row), std::runtime_error);
  EXPECT_THROW(t.Cell(3, 1), std::out_of_range);
  t.Reset();
  EXPECT_EQ(t.RowCount(), 2);
  EXPECT_EQ(t.Cell(1, 1), "");
}

// A figure that overflowed is refused where it is written, naming the cell,
// and the cell keeps what it held: "inf" is never stored to be refused later.
TEST(WorkTable, RefusesAFigureThatIsNotFinite) {
  for (const double bad : {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                           std::numeric_limits<double>::quiet_NaN(), 1e308 * 10}) {
    qrec::TWorkTable t({"Code", "Amount"});
    t.SetFloat(1, 1, 12.5);
    try {
      t.SetFloat(1, 1, bad);
      ADD_FAILURE() << "stored " << bad;
    } catch (const std::range_error& e) {
      EXPECT_NE(std::string(e.what()).find("Work table cell Amount of row 1"), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find("is not a finite number"), std::string::npos) << e.what();
    }
    EXPECT_EQ(t.Cell(1, 1), "12.50");
    EXPECT_DOUBLE_EQ(t.Float(1, 1), 12.5);
  }
}

// The aged balances' grid, which keeps full precision, refuses it the same way.
TEST(WorkTable, TheAgedGridRefusesAFigureThatIsNotFinite) {
  qshell::WorkGridTable g({"AP", "Age", "Debits", "Credits", "Balance"}, 2);
  g.SetFloat(4, 1, 300);
  const double overflowed = -1e308 - 1e308;
  try {
    g.SetFloat(4, 1, overflowed);
    ADD_FAILURE() << "stored " << overflowed;
  } catch (const std::range_error& e) {
    EXPECT_EQ(std::string(e.what()), "Work grid cell Balance of row 1: '-INF' is not a finite number");
  }
  EXPECT_DOUBLE_EQ(g.Float(4, 1), 300);
  g.SetFloat(4, 1, 1.7e308);  // large but finite: still held exactly
  EXPECT_DOUBLE_EQ(g.Float(4, 1), 1.7e308);
}
