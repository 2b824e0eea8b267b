/*
 * Turns the current row of a result set into SQL text, one quoted value per column, for an INSERT
 * or for the SET list of an UPDATE. A column with an override takes the override's text. Any other
 * column is read from the row by its kind, and date texts and float amounts are checked by
 * ValueChecks before they are quoted.
 */
#include "records/RowCopy.h"

#include "db/DbError.h"
#include "platform/Formats.h"
#include "records/ValueChecks.h"

namespace qrec {

const std::string* FindOverride(const CopyOverrides& overrides, std::string_view column) {
  // An empty map skips both lookups, so a plain copy with no overrides costs nothing here.
  if (overrides.empty()) return nullptr;
  if (const auto it = overrides.find(column); it != overrides.end()) return &it->second;
  // After the exact match fails, a linear scan compares names without regard to case, so an
  // override keyed "dtodate" still applies to column "DTODate".
  for (const auto& [name, value] : overrides)
    if (qplat::SameText(name, column)) return &value;
  return nullptr;
}

std::string CopyValue(const qdb::ResultSet& row, const CopyColumn& column, const CopyOverrides& overrides) {
  if (const std::string* set = FindOverride(overrides, column.name)) return qplat::Q(*set);
  const qdb::Field f = row.FieldByName(column.name);
  try {
    switch (column.kind) {
      case CopyKind::Text: {
        // Text is quoted where it stands in the row, without a copy first.
        const auto& raw = f.Raw().v;
        const auto* s = std::get_if<std::string>(&raw);
        // Only a raw value that is not a string is converted. `value` then refers either to the
        // row's own string or to this local text.
        const std::string text = s ? std::string() : f.AsString();
        const std::string& value = s ? *s : text;
        if (IsDateColumn(column.name))
          if (std::string why = DateRefusal(value); !why.empty()) throw qdb::DbError(why);
        return qplat::Q(value);
      }
      case CopyKind::Float: {
        const double v = f.AsFloat();
        if (std::string why = AmountRefusal(v); !why.empty()) throw qdb::DbError(why);
        return qplat::QF(v);
      }
      case CopyKind::Integer: return qplat::QI(f.AsInteger());
    }
  } catch (const qdb::DbError& e) {
    // The error is raised again with the column name in front, so a refusal reads "Field <name>:
    // <why>". An override is returned before the try and is never wrapped or checked.
    throw qdb::DbError("Field " + std::string(column.name) + ": " + e.what());
  }
  // Reached only when kind holds none of the three enumerators.
  return qplat::Q("");
}

std::string CopyInsert(std::string_view table, const CopyColumns& columns, const qdb::ResultSet& row,
                       const CopyOverrides& overrides) {
  std::string names, values;
  for (const auto& c : columns) {
    if (!names.empty()) {
      names += ", ";
      // Names are joined by ", " but values by ",", which gives the statement text shown in the
      // header.
      values += ",";
    }
    names += "[";
    names += c.name;
    names += "]";
    values += CopyValue(row, c, overrides);
  }
  std::string sql = "INSERT INTO ";
  sql += table;
  sql += " ( " + names + " ) VALUES ( " + values + ")";
  return sql;
}

std::string CopyAssignments(const CopyColumns& columns, const qdb::ResultSet& row, const CopyOverrides& overrides) {
  std::string out;
  for (const auto& c : columns) {
    if (!out.empty()) out += ",";
    out += "[";
    out += c.name;
    out += "] = " + CopyValue(row, c, overrides);
  }
  return out;
}

}  // namespace qrec
