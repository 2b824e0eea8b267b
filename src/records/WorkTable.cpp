/*
 * Keeps a grid of text cells in rows: row 0 holds the column titles and the data rows follow it,
 * each row sized to ColCount(). Construction and Reset both leave the titles plus one empty row.
 * Every read and write goes through Cell's range check. Numbers are stored as text, floats with
 * two decimals, and read back with a blank or "-" taken as 0.
 */
#include "records/WorkTable.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "platform/Formats.h"

namespace qrec {

TWorkTable::TWorkTable(std::vector<std::string> titles) {
  cells_.push_back(std::move(titles));
  AddRow();
}

int TWorkTable::AddRow() {
  cells_.emplace_back(static_cast<size_t>(ColCount()));
  return RowCount() - 1;
}

void TWorkTable::Reset() {
  // Shrinking to one row keeps only the titles; then one empty data row is added, as the
  // constructor does.
  cells_.resize(1);
  AddRow();
}

const std::string& TWorkTable::Cell(int col, int row) const {
  // Row 0, the titles, is in range too, so SetCell can overwrite a title.
  if (row < 0 || row >= RowCount() || col < 0 || col >= ColCount())
    throw std::out_of_range("Work table has no cell " + std::to_string(col) + "," + std::to_string(row));
  return cells_[static_cast<size_t>(row)][static_cast<size_t>(col)];
}

void TWorkTable::SetCell(int col, int row, const std::string& text) {
  (void)Cell(col, row);  // range check
  cells_[static_cast<size_t>(row)][static_cast<size_t>(col)] = text;
}

void TWorkTable::SetFloat(int col, int row, double value) {
  (void)Cell(col, row);  // range check first: the title names the cell
  // "inf" or "nan" in a cell would be refused when read back, long after the
  // figure that overflowed: refuse it where it is written.
  if (!std::isfinite(value))
    throw std::range_error("Work table cell " + cells_[0][static_cast<size_t>(col)] + " of row " +
                           std::to_string(row) + ": '" + qplat::FloatToStr(value) + "' is not a finite number");
  char buf[64];
  // Two decimals, rounded: 1234.567 is stored as "1234.57", so a figure read back by Float has
  // lost everything past cents.
  std::snprintf(buf, sizeof buf, "%.2f", value);
  SetCell(col, row, buf);
}

void TWorkTable::SetInt(int col, int row, int64_t value) { SetCell(col, row, std::to_string(value)); }

double TWorkTable::Float(int col, int row) const {
  const std::string text = qplat::Trim(Cell(col, row));
  // A blank cell or a lone "-" reads as 0; any other text that does not parse throws, naming the
  // column's title.
  if (text.empty() || text == "-") return 0;
  double v = 0;
  if (!qplat::TryStrToFloat(text, v))
    throw std::runtime_error("Work table cell " + cells_[0][static_cast<size_t>(col)] + " of row " +
                             std::to_string(row) + ": '" + text + "' is not a number");
  return v;
}

int64_t TWorkTable::Int(int col, int row) const {
  const std::string text = qplat::Trim(Cell(col, row));
  if (text.empty() || text == "-") return 0;
  int64_t v = 0;
  if (!qplat::TryStrToInt(text, v))
    throw std::runtime_error("Work table cell " + cells_[0][static_cast<size_t>(col)] + " of row " +
                             std::to_string(row) + ": '" + text + "' is not an integer");
  return v;
}

// Exact, case-sensitive match over the title row: the first matching column wins, and the result
// is -1 when none matches.
int TWorkTable::ColumnIndex(const std::string& title) const {
  for (int c = 0; c < ColCount(); ++c)
    if (cells_[0][static_cast<size_t>(c)] == title) return c;
  return -1;
}

}  // namespace qrec
