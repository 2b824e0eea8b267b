// The processors' work table: amounts as text with two decimals.
#include <gtest/gtest.h>

#include <stdexcept>

#include "records/WorkTable.h"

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
