/*
 * Converts cell values between the variant's kinds, builds the case-blind lookup of column names,
 * and reads cells for ResultSet and Field. A ColumnIndex is shared by pointer between results, and
 * a Field holds only a result-set pointer and a column number, so it reads whichever row the
 * cursor is on when called and must not outlive its ResultSet.
 */
#include "db/ResultSet.h"

#include "db/DbError.h"
#include "platform/Formats.h"

namespace qdb {

std::string Value::AsString() const {
  if (const auto* s = std::get_if<std::string>(&v)) return *s;
  if (const auto* i = std::get_if<int64_t>(&v)) return std::to_string(*i);
  if (const auto* d = std::get_if<double>(&v)) return qplat::FloatToStr(*d);
  return "";
}

double Value::AsFloat() const {
  if (const auto* d = std::get_if<double>(&v)) return *d;
  if (const auto* i = std::get_if<int64_t>(&v)) return static_cast<double>(*i);
  if (const auto* s = std::get_if<std::string>(&v)) {
    // Text that trims to nothing reads as 0 rather than raising, the same as NULL.
    if (qplat::Trim(*s).empty()) return 0;
    double out = 0;
    if (!qplat::TryStrToFloat(*s, out)) throw DbError("'" + *s + "' is not a valid floating point value");
    return out;
  }
  return 0;
}

int64_t Value::AsInteger() const {
  if (const auto* i = std::get_if<int64_t>(&v)) return *i;
  // The cast truncates toward zero: 2.9 gives 2 and -2.9 gives -2.
  if (const auto* d = std::get_if<double>(&v)) return static_cast<int64_t>(*d);
  if (const auto* s = std::get_if<std::string>(&v)) {
    if (qplat::Trim(*s).empty()) return 0;
    int64_t out = 0;
    if (!qplat::TryStrToInt(*s, out)) throw DbError("'" + *s + "' is not a valid integer value");
    return out;
  }
  return 0;
}

// Goes through AsInteger, so a REAL 0.5 truncates to 0 and reads false, and non-numeric text
// raises DbError.
bool Value::AsBoolean() const { return AsInteger() != 0; }

namespace {
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }
}  // namespace

size_t ColumnIndex::NoCaseHash::operator()(std::string_view s) const {
  // Hash and equality both fold only A-Z, so any two names NoCaseEqual matches always hash alike,
  // as the map requires.
  size_t h = 14695981039346656037ull;  // FNV-1a over the lower-case bytes
  for (const char c : s) h = (h ^ static_cast<unsigned char>(Lower(c))) * 1099511628211ull;
  return h;
}

bool ColumnIndex::NoCaseEqual::operator()(std::string_view a, std::string_view b) const {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

ColumnIndex::ColumnIndex(std::vector<std::string> columns) : columns_(std::move(columns)) {
  index_.reserve(columns_.size());
  // emplace keeps an existing key, so with columns "Id" and "ID", Find("id") returns 0.
  for (int i = 0; i < static_cast<int>(columns_.size()); ++i) index_.emplace(columns_[static_cast<size_t>(i)], i);
}

int ColumnIndex::Find(std::string_view name) const {
  const auto it = index_.find(name);
  return it == index_.end() ? -1 : it->second;
}

ResultSet::ResultSet(std::vector<std::string> columns, std::vector<std::vector<Value>> rows)
    : columns_(std::make_shared<const ColumnIndex>(std::move(columns))), rows_(std::move(rows)) {}

ResultSet::ResultSet(std::shared_ptr<const ColumnIndex> columns, std::vector<std::vector<Value>> rows)
    : columns_(std::move(columns)), rows_(std::move(rows)) {}

const std::vector<std::string>& ResultSet::Columns() const {
  // A default-constructed ResultSet has no index; a static empty list lets the reference stay
  // valid.
  static const std::vector<std::string> kNone;
  return columns_ ? columns_->Columns() : kNone;
}

Field ResultSet::FieldByName(std::string_view name) const {
  const int col = FindField(name);
  if (col < 0) throw FieldNotFound("Field '" + std::string(name) + "' not found");
  return Field(this, col);
}

const Value& ResultSet::Cell(int col) const {
  static const Value kNull;
  if (pos_ >= rows_.size()) return kNull;  // reading past the end gives NULL, as an empty dataset would
  // Only the row position is checked; col must already be a valid column of the row.
  return rows_[pos_][static_cast<size_t>(col)];
}

const std::string& Field::Name() const { return rs_->Columns()[static_cast<size_t>(col_)]; }
const Value& Field::Raw() const { return rs_->Cell(col_); }
bool Field::IsNull() const { return Raw().IsNull(); }
std::string Field::AsString() const { return Raw().AsString(); }
double Field::AsFloat() const { return Raw().AsFloat(); }
int64_t Field::AsInteger() const { return Raw().AsInteger(); }

}  // namespace qdb
