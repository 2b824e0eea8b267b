#include "db/LiteralLift.h"

namespace qdb {

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

bool IsWordChar(char c) {
  const auto u = static_cast<unsigned char>(c);
  return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || c == '_' || c == '@' ||
         c == '#' || c == '$' || u >= 0x80;
}

bool Is(std::string_view word, std::string_view upper) {
  if (word.size() != upper.size()) return false;
  for (size_t i = 0; i < word.size(); ++i) {
    char c = word[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != upper[i]) return false;
  }
  return true;
}

std::string_view FirstWord(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && IsSpace(s[i])) ++i;
  size_t end = i;
  while (end < s.size() && IsWordChar(s[end])) ++end;
  return s.substr(i, end - i);
}

// Index just past the quoted part opening at `i` (the closing character doubled
// inside), or npos when it never closes.
size_t SkipQuoted(std::string_view s, size_t i) {
  const char close = s[i] == '[' ? ']' : s[i];
  for (size_t j = i + 1; j < s.size(); ++j) {
    if (s[j] != close) continue;
    if (j + 1 < s.size() && s[j + 1] == close) {
      ++j;
      continue;
    }
    return j + 1;
  }
  return std::string_view::npos;
}

std::string Unquote(std::string_view quoted) {
  std::string out;
  out.reserve(quoted.size() - 2);
  for (size_t i = 1; i + 1 < quoted.size(); ++i) {
    out.push_back(quoted[i]);
    if (quoted[i] == '\'') ++i;  // the second of a doubled quote
  }
  return out;
}

// Words after which a select list is over, at the depth of its SELECT.
bool EndsSelectList(std::string_view w) {
  return Is(w, "FROM") || Is(w, "WHERE") || Is(w, "GROUP") || Is(w, "HAVING") || Is(w, "ORDER") || Is(w, "LIMIT") ||
         Is(w, "WINDOW") || Is(w, "UNION") || Is(w, "EXCEPT") || Is(w, "INTERSECT");
}

}  // namespace

bool IsReusableStatement(std::string_view sql) {
  const auto w = FirstWord(sql);
  return Is(w, "SELECT") || Is(w, "INSERT") || Is(w, "UPDATE") || Is(w, "DELETE") || Is(w, "REPLACE") ||
         Is(w, "WITH");
}

LiftedStatement LiftLiterals(std::string_view sql, size_t maxValues) {
  LiftedStatement out;
  if (!IsReusableStatement(sql)) return out;
  // selectList[d]: a select list is open at parenthesis depth d. A literal is
  // kept when any enclosing depth has one open, since the column's name is
  // then the text of the whole expression around it.
  std::vector<char> selectList(1, 0);
  size_t depth = 0;
  int openLists = 0;
  bool afterPatternWord = false;  // the last token was LIKE, GLOB or ESCAPE
  size_t copied = 0;
  size_t i = 0;
  const size_t n = sql.size();
  while (i < n) {
    const char c = sql[i];
    if (IsSpace(c)) {
      ++i;
      continue;
    }
    if (c == '\'') {
      const size_t end = SkipQuoted(sql, i);
      if (end == std::string_view::npos) return {};
      const bool blobOrPrefixed = i > 0 && IsWordChar(sql[i - 1]);
      if (!blobOrPrefixed && openLists == 0 && !afterPatternWord) {
        if (out.values.size() == maxValues) return {};
        if (out.text.empty()) out.text.reserve(n);
        out.text.append(sql.substr(copied, i - copied));
        out.text.push_back('?');
        out.values.push_back(Unquote(sql.substr(i, end - i)));
        copied = end;
      }
      afterPatternWord = false;
      i = end;
      continue;
    }
    if (c == '"' || c == '[') {
      const size_t end = SkipQuoted(sql, i);
      if (end == std::string_view::npos) return {};
      afterPatternWord = false;
      i = end;
      continue;
    }
    // Comments could hide a quote; parameters of the text's own would be
    // numbered among the lifted ones. Both are left to run as written.
    if ((c == '-' && i + 1 < n && sql[i + 1] == '-') || (c == '/' && i + 1 < n && sql[i + 1] == '*') || c == '?' ||
        c == ':')
      return {};
    if (IsWordChar(c)) {
      if (c == '@' || c == '$') return {};
      size_t end = i;
      while (end < n && IsWordChar(sql[end])) ++end;
      const std::string_view w = sql.substr(i, end - i);
      if (Is(w, "SELECT")) {
        if (!selectList[depth]) ++openLists;
        selectList[depth] = 1;
      } else if (selectList[depth] && EndsSelectList(w)) {
        selectList[depth] = 0;
        --openLists;
      }
      afterPatternWord = Is(w, "LIKE") || Is(w, "GLOB") || Is(w, "ESCAPE");
      i = end;
      continue;
    }
    if (c == '(') {
      ++depth;
      if (selectList.size() <= depth) selectList.push_back(0);
      selectList[depth] = 0;
    } else if (c == ')' && depth > 0) {
      if (selectList[depth]) --openLists;
      selectList[depth] = 0;
      --depth;
    }
    afterPatternWord = false;
    ++i;
  }
  if (out.values.empty()) return {};
  out.text.append(sql.substr(copied));
  out.lifted = true;
  return out;
}

}  // namespace qdb
