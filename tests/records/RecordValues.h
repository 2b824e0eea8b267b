#pragma once
// Distinct values for every property of a record, and what the statement
// must write for each after its column's cut or fixed value.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "db/ResultSet.h"
#include "platform/Formats.h"
#include "records/RecordClass.h"
#include "records/ValueChecks.h"

namespace rectest {

// A text longer than any cut of the column, starting with a character of its
// own (so 1-character columns differ too), holding a quote and a two-byte
// character that a cut must not split.
inline std::string DistinctText(size_t index, int cut) {
  static const std::string kFirst = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::string text(1, kFirst[index % kFirst.size()]);
  text += "\xC3\xA9'" + std::to_string(index) + "-";
  const size_t want = static_cast<size_t>(cut > 0 ? cut + 4 : 24);
  while (text.size() < want) text += static_cast<char>('a' + text.size() % 26);
  return text;
}
// A day that exists, distinct for each index, for a column that holds dates
// (qrec::IsDateColumn); blanks past a cut, which a date may carry.
inline std::string DistinctDate(size_t index, int cut) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04zu/%02zu/%02zu", 2000 + index % 100, 1 + index % 12, 1 + index % 28);
  std::string text = buf;
  if (cut > 0) text.append(static_cast<size_t>(cut) + 4 - text.size(), ' ');
  return text;
}
// Exact in binary, so the 15-digit format and REAL storage give them back.
inline double DistinctFloat(size_t index) {
  const double v = 1.25 * static_cast<double>(index + 1) + 1000;
  return index % 3 == 0 ? -v : v;
}
inline int32_t DistinctInteger(size_t index) {
  const auto v = static_cast<int32_t>(7 * (index + 1));
  return index % 4 == 1 ? -v : v;
}

template <class R>
void FillDistinct(R& rec) {
  const auto& cols = R::Columns();
  for (size_t i = 0; i < cols.size(); ++i) {
    const auto& c = cols[i];
    switch (c.kind()) {
      case qrec::Kind::Text:
        rec.*std::get<std::string R::*>(c.member) =
            qrec::IsDateColumn(c.name) ? DistinctDate(i, c.cut) : DistinctText(i, c.cut);
        break;
      case qrec::Kind::Float: rec.*std::get<double R::*>(c.member) = DistinctFloat(i); break;
      case qrec::Kind::Integer: rec.*std::get<int32_t R::*>(c.member) = DistinctInteger(i); break;
      case qrec::Kind::Const: break;
    }
  }
}

// The text a column of the stored row must hold for the record's values.
template <class R>
std::string ExpectedText(const R& rec, const qrec::Column<R>& c) {
  if (c.written.mode == qrec::Override::kFixed) return std::string(c.written.text);
  const std::string& v = rec.*std::get<std::string R::*>(c.member);
  return c.cut > 0 ? qplat::CutText(v, c.cut) : v;
}

// Every written column of the current row equals the record's value after cut
// and fixed values; the row's columns are found by the statement's names. A
// DocTableOnly column only where the row is in the class's "DOC" table.
template <class R>
void ExpectRowHolds(const qdb::ResultSet& row, const R& rec, bool docTable = true) {
  ASSERT_FALSE(row.Eof());
  for (const auto& c : R::Columns()) {
    if (!c.Written() || (c.DocTableOnly() && !docTable)) continue;
    const std::string where = std::string(c.name) + " (" + std::string(c.property) + ")";
    const qdb::Field f = row.FieldByName(std::string(c.name));
    if (c.kind() == qrec::Kind::Text || c.kind() == qrec::Kind::Const) {
      EXPECT_EQ(f.AsString(), ExpectedText(rec, c)) << where;
    } else if (c.written.mode == qrec::Override::kFixed) {
      EXPECT_EQ(f.AsString(), std::string(c.written.text)) << where;
    } else if (c.kind() == qrec::Kind::Float) {
      EXPECT_EQ(f.AsFloat(), rec.*std::get<double R::*>(c.member)) << where;
    } else {
      EXPECT_EQ(f.AsInteger(), rec.*std::get<int32_t R::*>(c.member)) << where;
    }
  }
}

}  // namespace rectest

namespace rectest {

// The quoted literals of an INSERT's VALUES list, in order.
inline std::vector<std::string> InsertedValues(const std::string& sql) {
  std::vector<std::string> out;
  const size_t start = sql.find(" ) VALUES ( ");
  if (start == std::string::npos) return out;
  size_t i = start + 12;
  while (i < sql.size() && sql[i] == '\'') {
    size_t j = i + 1;
    for (;;) {
      if (j >= sql.size()) return out;
      if (sql[j] == '\'' && j + 1 < sql.size() && sql[j + 1] == '\'') {
        j += 2;
        continue;
      }
      if (sql[j] == '\'') break;
      ++j;
    }
    out.push_back(sql.substr(i, j + 1 - i));
    i = j + 1;
    if (i < sql.size() && sql[i] == ',') ++i;
  }
  return out;
}

// The literal an INSERT writes for one property.
template <class R>
std::string InsertedValue(const std::string& sql, std::string_view property) {
  const auto values = InsertedValues(sql);
  size_t pos = 0;
  for (const auto& c : R::Columns()) {
    if (!c.Written()) continue;
    if (c.property == property) return pos < values.size() ? values[pos] : "<missing>";
    ++pos;
  }
  return "<no such property>";
}

}  // namespace rectest
