#include "records/Upsert.h"

namespace qrec {

std::string UpsertSQL(std::string_view existsSelect, std::string_view update, std::string_view insert,
                      UpsertPadding padding) {
  std::string sql = "IF EXISTS (";
  sql += padding.open;
  sql += existsSelect;
  sql += padding.close;
  sql += ") ";
  sql += update;
  sql += " ELSE ";
  sql += insert;
  return sql;
}

}  // namespace qrec
