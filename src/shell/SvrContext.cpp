/*
 * Implements the pending-SQL batch, the hidden work grid and the context's setup and reset
 * helpers. SqlBatch keeps statements as lines and joins them with CR LF when sent. WorkGridTable
 * stores rows of text with the headers repeated in row 0; numeric reads treat a blank cell as 0.
 * SvrContext's constructor records the working folder, then calls sg_CreateWorkObjects to give the
 * batches and grid their starting shape.
 */
#include "shell/SvrContext.h"

#include <cmath>
#include <filesystem>
#include <stdexcept>

#include "platform/Formats.h"

namespace qshell {

// Reserves two bytes per line for the separator, which is two more than needed. For example, lines
// "a ;" and "b ;" give "a ;\r\nb ;".
std::string SqlBatch::Text() const {
  std::string out;
  size_t n = 0;
  for (const auto& l : lines_) n += l.size() + 2;
  out.reserve(n);
  for (size_t i = 0; i < lines_.size(); ++i) {
    if (i) out += "\r\n";
    out += lines_[i];
  }
  return out;
}

WorkGridTable::WorkGridTable(std::vector<std::string> headers, int rows) : headers_(std::move(headers)) {
  SetRowCount(rows);
}

// Keeps at least one row, for the headers. Growing adds blank rows and shrinking drops rows from
// the end. Row 0 is rewritten with the headers each time.
void WorkGridTable::SetRowCount(int rows) {
  if (rows < 1) rows = 1;
  cells_.resize(static_cast<size_t>(rows), std::vector<std::string>(headers_.size()));
  cells_[0] = headers_;
}

// The new row has one empty cell per header.
int WorkGridTable::AddRow() {
  cells_.emplace_back(headers_.size());
  return RowCount() - 1;
}

// at() throws std::out_of_range for a row that does not exist. The header row can also be cleared
// this way.
void WorkGridTable::ClearRow(int row) {
  for (auto& c : cells_.at(static_cast<size_t>(row))) c.clear();
}

const std::string& WorkGridTable::Cell(int col, int row) const {
  return cells_.at(static_cast<size_t>(row)).at(static_cast<size_t>(col));
}

void WorkGridTable::SetCell(int col, int row, const std::string& text) {
  cells_.at(static_cast<size_t>(row)).at(static_cast<size_t>(col)) = text;
}

// A blank or all-space cell reads as 0 without calling StrToInt.
int64_t WorkGridTable::Int(int col, int row) const {
  const auto& t = Cell(col, row);
  return qplat::Trim(t).empty() ? 0 : qplat::StrToInt(t);
}

void WorkGridTable::SetInt(int col, int row, int64_t v) { SetCell(col, row, qplat::IntToStr(v)); }

double WorkGridTable::Float(int col, int row) const {
  const auto& t = Cell(col, row);
  return qplat::Trim(t).empty() ? 0 : qplat::StrToFloat(t);
}

// Full precision, so a value read back is the value written.
void WorkGridTable::SetFloat(int col, int row, double v) {
  // "inf" or "nan" in a cell would be refused when read back, long after the
  // figure that overflowed: refuse it where it is written.
  if (!std::isfinite(v))
    throw std::range_error("Work grid cell " + headers_.at(static_cast<size_t>(col)) + " of row " +
                           std::to_string(row) + ": '" + qplat::FloatToStr(v) + "' is not a finite number");
  // "%.17g" gives enough digits for a double to read back to the same value, and 40 bytes holds
  // any such output.
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.17g", v);
  SetCell(col, row, buf);
}

// lastRow is capped at the last row. With 3 rows, ColumnSum(c, 1, 10) adds rows 1 and 2.
double WorkGridTable::ColumnSum(int col, int firstRow, int lastRow) const {
  double s = 0;
  for (int r = firstRow; r <= lastRow && r < RowCount(); ++r) s += Float(col, r);
  return s;
}

// Returns the first header that matches under qplat::SameText, or -1 when none does.
int WorkGridTable::ColumnIndex(const std::string& header) const {
  for (size_t i = 0; i < headers_.size(); ++i)
    if (qplat::SameText(headers_[i], header)) return static_cast<int>(i);
  return -1;
}

// The error_code overload does not throw. On failure current_path returns an empty path, so
// CurrentDir becomes "/".
SvrContext::SvrContext() {
  std::error_code ec;
  CurrentDir = std::filesystem::current_path(ec).string() + "/";
  ExeDir = CurrentDir;
  sg_CreateWorkObjects(*this);
}

void sg_CreateWorkObjects(SvrContext& ctx) {
  ctx.SQLBatch.Clear();
  ctx.SQLBatch2.Clear();
  // Two rows: the header row and one blank data row.
  ctx.WorkGrid = WorkGridTable({"AP", "Age", "Debits", "Credits", "Balance"}, 2);
}

// An empty which clears all three groups. Any other letter clears nothing. Dbl[5] and Dbl[6] are
// never cleared here.
void sg_ClearResults(SvrContext& ctx, const std::string& which) {
  auto& r = ctx.LookupRegs;
  const bool all = which.empty();
  if (all || which == "S")
    for (auto& s : r.Str) s.clear();
  if (all || which == "I")
    for (auto& i : r.Int) i = 0;
  if (all || which == "D")
    for (int i = 0; i <= 4; ++i) r.Dbl[static_cast<size_t>(i)] = 0;
}

// With a total row, RowCount 5 and mode 0: rows 1 to 3 are cleared, then the grid is cut to 3 rows
// and row 2 is cleared. Other modes keep the row count and leave the last row as it is.
void sg_ResetGrid(WorkGridTable& grid, bool hasTotalRow, int mode) {
  const int last = grid.RowCount() - (hasTotalRow ? 2 : 1);
  for (int r = 1; r <= last; ++r) grid.ClearRow(r);
  if (mode == 0 || mode == 1) {
    if (hasTotalRow) {
      grid.SetRowCount(3);
      grid.ClearRow(2);  // the grid has no hidden columns, so modes 0 and 1 clear alike
    } else {
      grid.SetRowCount(2);
    }
  }
}

}  // namespace qshell
