#pragma once
// The processors' work table: text cells, row 0 holding the titles, data rows
// from 1. Numbers are written as text with two decimals ("%.2f"), so an
// amount read back carries two decimals whatever was written. The aged
// balances keep full precision in their own grid (shell/SvrContext.h).
#include <cstdint>
#include <string>
#include <vector>

namespace qrec {

class TWorkTable {
 public:
  // The title row and one empty data row.
  explicit TWorkTable(std::vector<std::string> titles);

  int RowCount() const { return static_cast<int>(cells_.size()); }
  int ColCount() const { return static_cast<int>(cells_.empty() ? 0 : cells_[0].size()); }
  // Appends an empty row; returns its index.
  int AddRow();
  // Back to the title row and one empty data row.
  void Reset();

  const std::string& Cell(int col, int row) const;
  void SetCell(int col, int row, const std::string& text);
  // A value that is not finite raises std::range_error naming the cell.
  void SetFloat(int col, int row, double value);
  void SetInt(int col, int row, int64_t value);
  // A blank cell or "-" reads as 0; other text that is not a number raises
  // std::runtime_error naming the cell.
  double Float(int col, int row) const;
  int64_t Int(int col, int row) const;
  // The column whose title is the text, -1 when none.
  int ColumnIndex(const std::string& title) const;

 private:
  std::vector<std::vector<std::string>> cells_;  // [row][col]
};

}  // namespace qrec
