#pragma once
// A query result fetched whole into memory, so several stay readable while
// batches run on the same connection. Fields are found by name without regard
// to case; of two columns with one name the first wins.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

namespace qdb {

struct Value {
  std::variant<std::monostate, int64_t, double, std::string> v;
  bool IsNull() const { return std::holds_alternative<std::monostate>(v); }
  // NULL reads as "" or 0; a REAL read as text uses the statement number format.
  std::string AsString() const;
  // Strict: text that is not a number raises DbError naming it.
  double AsFloat() const;
  int64_t AsInteger() const;
  bool AsBoolean() const;
};

class ResultSet;

// The column names of a result and the look-up of a name without regard to
// case. Built once per statement shape and shared by every result of it.
class ColumnIndex {
 public:
  explicit ColumnIndex(std::vector<std::string> columns);
  const std::vector<std::string>& Columns() const { return columns_; }
  // The first column of that name, or -1.
  int Find(std::string_view name) const;

 private:
  struct NoCaseHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const;
  };
  struct NoCaseEqual {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const;
  };
  std::vector<std::string> columns_;
  std::unordered_map<std::string, int, NoCaseHash, NoCaseEqual> index_;
};

class Field {
 public:
  Field(const ResultSet* rs, int col) : rs_(rs), col_(col) {}
  const std::string& Name() const;
  bool IsNull() const;
  std::string AsString() const;
  double AsFloat() const;
  int64_t AsInteger() const;
  int AsInt() const { return static_cast<int>(AsInteger()); }
  const Value& Raw() const;

 private:
  const ResultSet* rs_;
  int col_;
};

class ResultSet {
 public:
  ResultSet() = default;
  ResultSet(std::vector<std::string> columns, std::vector<std::vector<Value>> rows);
  ResultSet(std::shared_ptr<const ColumnIndex> columns, std::vector<std::vector<Value>> rows);

  // Navigation in the style the processors read: First, Eof, Next.
  bool Eof() const { return pos_ >= rows_.size(); }
  bool IsEmpty() const { return rows_.empty(); }
  void First() { pos_ = 0; }
  void Next() {
    if (pos_ < rows_.size()) ++pos_;
  }
  size_t RecordCount() const { return rows_.size(); }
  size_t RecNo() const { return pos_; }
  void MoveTo(size_t row) { pos_ = row; }

  // The field of the current row; a missing name raises FieldNotFound.
  Field FieldByName(std::string_view name) const;
  Field operator[](std::string_view name) const { return FieldByName(name); }
  bool HasField(std::string_view name) const { return FindField(name) >= 0; }
  int FindField(std::string_view name) const { return columns_ ? columns_->Find(name) : -1; }
  int FieldCount() const { return static_cast<int>(Columns().size()); }
  const std::vector<std::string>& Columns() const;
  Field FieldAt(int col) const { return Field(this, col); }

  const Value& Cell(int col) const;
  const std::vector<std::vector<Value>>& Rows() const { return rows_; }

 private:
  std::shared_ptr<const ColumnIndex> columns_;
  std::vector<std::vector<Value>> rows_;
  size_t pos_ = 0;
};

}  // namespace qdb
