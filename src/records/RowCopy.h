#pragma once
// The plain column copy of the upload processors: a branch row written at HQ
// column by column as statement text, without a record class, so nothing is
// validated, cut or defaulted on the way.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "db/ResultSet.h"
#include "db/DbError.h"
#include "records/RecordClass.h"
#include "records/ValueChecks.h"

namespace qrec {

enum class CopyKind { Text, Float, Integer };

struct CopyColumn {
  std::string_view name;  // as the statement writes it and as the source row names it
  CopyKind kind;
};
using CopyColumns = std::vector<CopyColumn>;
// Columns whose value the server sets instead of copying (its own stamps), by
// column name, as text to be quoted.
using CopyOverrides = std::map<std::string_view, std::string>;

// The value the server sets for that column, found without regard to case
// as the database finds a column; null when the column is copied.
const std::string* FindOverride(const CopyOverrides& overrides, std::string_view column);

// The current row's column, quoted: text as read, a number in the general
// format, an integer in decimal. NULL reads as '' or '0'. A date column whose
// text names no day, or a number beyond the amounts HQ holds
// (ValueChecks.h), raises qdb::DbError "Field <column>: <why>"; a value the
// server sets (an override) is its own and is not checked.
std::string CopyValue(const qdb::ResultSet& row, const CopyColumn& column, const CopyOverrides& overrides = {});

// "INSERT INTO <table> ( [A], [B] ) VALUES ( 'a','b')" of the current row.
std::string CopyInsert(std::string_view table, const CopyColumns& columns, const qdb::ResultSet& row,
                       const CopyOverrides& overrides = {});

// "[A] = 'a',[B] = 'b'" of the current row, for the columns given.
std::string CopyAssignments(const CopyColumns& columns, const qdb::ResultSet& row,
                            const CopyOverrides& overrides = {});

// The columns a record class writes, by name and kind only: a plain copy of a
// table that has a record class keeps the class's column order. A property
// the class's INSERT leaves out is left out here too. A DocTableOnly column
// is in the list (the copy is into the "DOC" table); its value is the
// server's own, given as an override, since the source row may lack it.
template <class R>
CopyColumns ColumnsOf() {
  CopyColumns out;
  for (const auto& c : R::Columns()) {
    if (!c.Written()) continue;
    switch (c.kind()) {
      case qrec::Kind::Text: out.push_back({c.name, CopyKind::Text}); break;
      case qrec::Kind::Float: out.push_back({c.name, CopyKind::Float}); break;
      case qrec::Kind::Integer: out.push_back({c.name, CopyKind::Integer}); break;
      case qrec::Kind::Const: break;
    }
  }
  return out;
}

// Whether a record's texts are cut to its widths or written as they stand (a
// statement that has always left the refusal of a longer text to the
// database).
enum class Texts { Cut, AsTheyStand };

// Every column a record class names, also those its own INSERT leaves out
// (a statement that writes the whole row from figures of its own).
template <class R>
CopyColumns AllColumnsOf() {
  CopyColumns out;
  for (const auto& c : R::Columns()) {
    switch (c.kind()) {
      case qrec::Kind::Text: out.push_back({c.name, CopyKind::Text}); break;
      case qrec::Kind::Float: out.push_back({c.name, CopyKind::Float}); break;
      case qrec::Kind::Integer: out.push_back({c.name, CopyKind::Integer}); break;
      case qrec::Kind::Const: break;
    }
  }
  return out;
}

// A record's row in a statement's own column order, spelling and blanks:
// "INSERT INTO <table> ( <names> ) VALUES ( <values>)", the values in the
// order of `columns` (each found in the record without regard to case) and
// written as the record writes them, or from `overrides` (text to be quoted)
// where the statement writes another value than the property's. A property
// that HQ does not store (Record::Succeed's test) raises qdb::DbError
// "Field <column>: <why>", as the plain copy does.
template <class R>
std::string RecordInsert(const R& rec, std::string_view table, std::string_view names, const CopyColumns& columns,
                         const CopyOverrides& overrides = {}, Texts texts = Texts::Cut) {
  std::string values;
  for (const auto& c : columns) {
    if (!values.empty()) values += ",";
    const auto& column = R::ColumnNamed(c.name);
    if (const std::string* set = FindOverride(overrides, c.name)) {
      values += qplat::Q(*set);
      continue;
    }
    std::string why;
    if (column.kind() == Kind::Text && column.written.mode != Override::kFixed && IsDateColumn(column.name)) {
      const std::string& text = rec.*std::get<std::string R::*>(column.member);
      why = DateRefusal(texts == Texts::Cut && column.cut > 0 ? qplat::CutText(text, column.cut) : text);
    } else if (column.kind() == Kind::Float)
      why = FiniteRefusal(rec.*std::get<double R::*>(column.member));
    if (!why.empty()) throw qdb::DbError(FieldRefusal(c.name, why));
    if (texts == Texts::AsTheyStand && column.kind() == Kind::Text && column.written.mode == Override::kAsIs)
      values += qplat::Q(rec.*std::get<std::string R::*>(column.member));
    else
      values += rec.Value(column);
  }
  std::string sql = "INSERT INTO ";
  sql += table;
  sql += " ( ";
  sql += names;
  sql += " ) VALUES ( " + values + ")";
  return sql;
}

}  // namespace qrec
