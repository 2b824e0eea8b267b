// The server's text collation QTEXT as an SQLite loadable extension, so the
// sqlite3 tool can read, compare and write the text columns of QUENLOR
// databases:
//
//   sqlite3 demo/run/hq.db '.load build/libqtext' 'SELECT COUNT(*) FROM DOCHeader'
//
// SQLite finds the entry point from the file name (libqtext.so gives
// sqlite3_qtext_init). The collation lasts for the connection that loaded it.
#include <sqlite3ext.h>
SQLITE_EXTENSION_INIT1

#include "db/QTextCollation.h"

extern "C" __attribute__((visibility("default"))) int sqlite3_qtext_init(sqlite3* db, char** errorMessage,
                                                                         const sqlite3_api_routines* api) {
  SQLITE_EXTENSION_INIT2(api);
  const int rc =
      sqlite3_create_collation_v2(db, qdb::kQTextCollation, SQLITE_UTF8, nullptr, qdb::QTextCompare, nullptr);
  if (rc != SQLITE_OK && errorMessage)
    *errorMessage = sqlite3_mprintf("cannot register the collation %s: %s", qdb::kQTextCollation, sqlite3_errstr(rc));
  return rc;
}
