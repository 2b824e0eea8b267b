#pragma once
// SQL Server refuses a text longer than its column ("String or binary data
// would be truncated") and the whole batch with it; SQLite stores it. This
// makes an SQLite table refuse it too, with the widths of the record class
// that writes the table, so a test sees the failure SQL Server would give.
#include <sqlite3.h>

#include <stdexcept>
#include <string>

#include "records/RecordClass.h"

namespace qtest {

template <class R>
void RefuseOverlongTexts(const std::string& dbPath, const std::string& table) {
  std::string overlong;
  for (const auto& c : R::Columns()) {
    if (c.kind() != qrec::Kind::Text || c.cut <= 0) continue;
    if (!overlong.empty()) overlong += " OR ";
    overlong += "length(NEW.[" + std::string(c.name) + "]) > " + std::to_string(c.cut);
  }
  const std::string body = " ON " + table + " WHEN " + overlong +
                           " BEGIN SELECT RAISE(ABORT, 'String or binary data would be truncated in table " + table +
                           "'); END;";
  // Straight to SQLite: a trigger body is no statement the server's own
  // statement splitting knows.
  const std::string sql = "CREATE TRIGGER " + table + "_Widths_Insert BEFORE INSERT" + body + "CREATE TRIGGER " +
                          table + "_Widths_Update BEFORE UPDATE" + body;
  sqlite3* db = nullptr;
  char* error = nullptr;
  const bool ok = sqlite3_open_v2(dbPath.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
                  sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) == SQLITE_OK;
  const std::string message = error ? error : (db ? sqlite3_errmsg(db) : "cannot open");
  sqlite3_free(error);
  sqlite3_close(db);
  if (!ok) throw std::runtime_error("width triggers on " + table + ": " + message);
}

}  // namespace qtest
