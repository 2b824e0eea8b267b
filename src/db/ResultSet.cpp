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
    if (qplat::Trim(*s).empty()) return 0;
    double out = 0;
    if (!qplat::TryStrToFloat(*s, out)) throw DbError("'" + *s + "' is not a valid floating point value");
    return out;
  }
  return 0;
}

int64_t Value::AsInteger() const {
  if (const auto* i = std::get_if<int64_t>(&v)) return *i;
  if (const auto* d = std::get_if<double>(&v)) return static_cast<int64_t>(*d);
  if (const auto* s = std::get_if<std::string>(&v)) {
    if (qplat::Trim(*s).empty()) return 0;
    int64_t out = 0;
    if (!qplat::TryStrToInt(*s, out)) throw DbError("'" + *s + "' is not a valid integer value");
    return out;
  }
  return 0;
}

bool Value::AsBoolean() const { return AsInteger() != 0; }

ResultSet::ResultSet(std::vector<std::string> columns, std::vector<std::vector<Value>> rows)
    : columns_(std::move(columns)), rows_(std::move(rows)) {
  for (int i = 0; i < static_cast<int>(columns_.size()); ++i) index_.emplace(qplat::LowerCase(columns_[i]), i);
}

int ResultSet::FindField(const std::string& name) const {
  const auto it = index_.find(qplat::LowerCase(name));
  return it == index_.end() ? -1 : it->second;
}

Field ResultSet::FieldByName(const std::string& name) const {
  const int col = FindField(name);
  if (col < 0) throw FieldNotFound("Field '" + name + "' not found");
  return Field(this, col);
}

const Value& ResultSet::Cell(int col) const {
  static const Value kNull;
  if (pos_ >= rows_.size()) return kNull;  // reading past the end gives NULL, as an empty dataset would
  return rows_[pos_][static_cast<size_t>(col)];
}

const std::string& Field::Name() const { return rs_->Columns()[static_cast<size_t>(col_)]; }
const Value& Field::Raw() const { return rs_->Cell(col_); }
bool Field::IsNull() const { return Raw().IsNull(); }
std::string Field::AsString() const { return Raw().AsString(); }
double Field::AsFloat() const { return Raw().AsFloat(); }
int64_t Field::AsInteger() const { return Raw().AsInteger(); }

}  // namespace qdb
