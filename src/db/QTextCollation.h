#pragma once
// The text collation of every QUENLOR SQLite database, named in the schema's
// text columns. The server's driver registers it on each connection and the
// loadable extension (src/sqliteext) registers the very same function in the
// sqlite3 tool, so both sort and compare alike. Header only, without SQLite
// itself: the extension reaches SQLite through the host's function table.

namespace qdb {

inline constexpr const char* kQTextCollation = "QTEXT";

// Like SQL Server's default collation: letter case (A-Z) and trailing blanks
// are ignored; everything else compares byte by byte.
inline int QTextCompare(void*, int n1, const void* p1, int n2, const void* p2) {
  auto* a = static_cast<const unsigned char*>(p1);
  auto* b = static_cast<const unsigned char*>(p2);
  while (n1 > 0 && a[n1 - 1] == ' ') --n1;
  while (n2 > 0 && b[n2 - 1] == ' ') --n2;
  const int n = n1 < n2 ? n1 : n2;
  for (int i = 0; i < n; ++i) {
    int ca = a[i], cb = b[i];
    if (ca >= 'A' && ca <= 'Z') ca += 32;
    if (cb >= 'A' && cb <= 'Z') cb += 32;
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  return n1 == n2 ? 0 : (n1 < n2 ? -1 : 1);
}

}  // namespace qdb
