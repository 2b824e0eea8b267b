#include "records/Upsert.h"

#include <cctype>

namespace qrec {

namespace {

constexpr std::string_view kLockHint = "WITH (UPDLOCK, HOLDLOCK)";

bool IsNameChar(char c) {
  const auto u = static_cast<unsigned char>(c);
  return std::isalnum(u) || c == '_' || c == '@' || c == '#' || c == '$' || c == '.' || u >= 0x80;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool WordAt(std::string_view s, size_t i, std::string_view word) {
  if (i + word.size() > s.size()) return false;
  for (size_t k = 0; k < word.size(); ++k)
    if (std::toupper(static_cast<unsigned char>(s[i + k])) != word[k]) return false;
  return (i == 0 || !IsNameChar(s[i - 1])) && (i + word.size() == s.size() || !IsNameChar(s[i + word.size()]));
}

size_t SkipBlanks(std::string_view s, size_t i) {
  while (i < s.size() && IsBlank(s[i])) ++i;
  return i;
}

// End of "WITH ( NOLOCK )" starting at i (any case and spacing), or 0.
size_t NoLockHintEnd(std::string_view s, size_t i) {
  if (!WordAt(s, i, "WITH")) return 0;
  i = SkipBlanks(s, i + 4);
  if (i >= s.size() || s[i] != '(') return 0;
  i = SkipBlanks(s, i + 1);
  if (!WordAt(s, i, "NOLOCK")) return 0;
  i = SkipBlanks(s, i + 6);
  return i < s.size() && s[i] == ')' ? i + 1 : 0;
}

// The existence test and the write that follows it are one statement but not
// one lock: under SQL Server's read committed (and the more so under NOLOCK)
// two servers can both find no row and both insert. The update lock held to
// the end of the transaction makes the second wait for the first's row. The
// test reads one table, named right after its FROM.
std::string LockingExistsTest(std::string_view existsSelect) {
  const std::string_view s = existsSelect;
  size_t from = std::string_view::npos;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\'' || s[i] == '[' || s[i] == '"') {  // a quoted name or value: never the keyword
      const char close = s[i] == '[' ? ']' : s[i];
      while (i + 1 < s.size() && s[i + 1] != close) ++i;
      ++i;
    } else if (WordAt(s, i, "FROM")) {
      from = i;
      break;
    }
  }
  if (from == std::string_view::npos) return std::string(s);
  size_t name = SkipBlanks(s, from + 4);
  size_t end = name;
  if (end < s.size() && s[end] == '[') {
    while (end < s.size() && s[end] != ']') ++end;
    if (end < s.size()) ++end;
  } else {
    while (end < s.size() && IsNameChar(s[end])) ++end;
  }
  if (end == name) return std::string(s);
  const size_t hint = SkipBlanks(s, end);
  std::string out(s.substr(0, end));
  if (const size_t hintEnd = NoLockHintEnd(s, hint)) {
    out += s.substr(end, hint - end);
    out += kLockHint;
    out += s.substr(hintEnd);
  } else {
    out += " ";
    out += kLockHint;
    out += s.substr(end);
  }
  return out;
}

}  // namespace

std::string UpsertSQL(std::string_view existsSelect, std::string_view update, std::string_view insert,
                      UpsertPadding padding) {
  std::string sql = "IF EXISTS (";
  sql += padding.open;
  sql += LockingExistsTest(existsSelect);
  sql += padding.close;
  sql += ") ";
  sql += update;
  sql += " ELSE ";
  sql += insert;
  return sql;
}

}  // namespace qrec
