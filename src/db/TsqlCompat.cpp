#include "db/TsqlCompat.h"

#include <algorithm>
#include <initializer_list>

namespace qdb::tsql {

namespace {

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// Bytes of UTF-8 sequences count as word characters, as letters do in T-SQL names.
bool IsWordChar(char c) {
  const auto u = static_cast<unsigned char>(c);
  return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || c == '_' ||
         c == '@' || c == '#' || c == '$' || u >= 0x80;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
  return s;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
    if (x != y) return false;
  }
  return true;
}

// Index just past the quoted part opening at `i` ('...', "..." or [...], the
// closing character doubled inside), or the end of the text when it never closes.
size_t SkipQuoted(std::string_view s, size_t i, bool* closed = nullptr) {
  const char close = s[i] == '[' ? ']' : s[i];
  for (size_t j = i + 1; j < s.size(); ++j) {
    if (s[j] != close) continue;
    if (j + 1 < s.size() && s[j + 1] == close) {
      ++j;
      continue;
    }
    if (closed) *closed = true;
    return j + 1;
  }
  if (closed) *closed = false;
  return s.size();
}

bool OpensQuote(char c) { return c == '\'' || c == '"' || c == '['; }

// Every rewrite works on tokens, so text inside quotes and brackets is never
// mistaken for a keyword and a keyword is always a whole word.
struct Token {
  enum class Type { Word, Quoted, Punct };
  Type type;
  size_t begin;
  size_t end;
  bool closed = true;  // Quoted: the closing quote was found
};

std::vector<Token> Lex(std::string_view s) {
  std::vector<Token> out;
  out.reserve(s.size() / 4 + 8);
  size_t i = 0;
  while (i < s.size()) {
    const char c = s[i];
    if (IsSpace(c)) {
      ++i;
    } else if (OpensQuote(c)) {
      bool closed = false;
      const size_t end = SkipQuoted(s, i, &closed);
      out.push_back({Token::Type::Quoted, i, end, closed});
      i = end;
    } else if (IsWordChar(c)) {
      size_t end = i;
      while (end < s.size() && IsWordChar(s[end])) ++end;
      out.push_back({Token::Type::Word, i, end});
      i = end;
    } else {
      out.push_back({Token::Type::Punct, i, i + 1});
      ++i;
    }
  }
  return out;
}

class Tokens {
 public:
  explicit Tokens(std::string_view s) : s_(s), toks_(Lex(s)) {}

  size_t size() const { return toks_.size(); }
  const Token& operator[](size_t i) const { return toks_[i]; }
  std::string_view Text(size_t i) const { return s_.substr(toks_[i].begin, toks_[i].end - toks_[i].begin); }

  bool IsWord(size_t i, std::string_view word) const {
    return i < toks_.size() && toks_[i].type == Token::Type::Word && EqualsNoCase(Text(i), word);
  }
  bool IsPunct(size_t i, char c) const {
    return i < toks_.size() && toks_[i].type == Token::Type::Punct && s_[toks_[i].begin] == c;
  }
  bool IsNumber(size_t i) const {
    if (i >= toks_.size() || toks_[i].type != Token::Type::Word) return false;
    const auto t = Text(i);
    return std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
  }
  // The tokens from `i` on are exactly `parts` (single characters are punctuation,
  // anything longer a word); whitespace between them is free.
  bool Matches(size_t i, std::initializer_list<std::string_view> parts) const {
    for (const auto part : parts) {
      const bool ok = part.size() == 1 && !IsWordChar(part[0]) ? IsPunct(i, part[0]) : IsWord(i, part);
      if (!ok) return false;
      ++i;
    }
    return true;
  }

 private:
  std::string_view s_;
  std::vector<Token> toks_;
};

struct Edit {
  size_t begin;
  size_t end;
  std::string text;
};

// Applies non-overlapping edits (in any order). A removal that would glue two
// tokens together leaves one blank between them.
std::string ApplyEdits(std::string_view s, std::vector<Edit> edits) {
  std::sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) { return a.begin < b.begin; });
  std::string out;
  out.reserve(s.size() + 64);
  size_t pos = 0;
  for (const auto& e : edits) {
    out.append(s.substr(pos, e.begin - pos));
    out.append(e.text);
    pos = e.end;
    if (e.text.empty() && !out.empty() && !IsSpace(out.back()) && pos < s.size() && !IsSpace(s[pos]))
      out.push_back(' ');
  }
  out.append(s.substr(pos));
  return out;
}

std::string Unquote(std::string_view quoted) {
  std::string out;
  for (size_t i = 1; i + 1 < quoted.size(); ++i) {
    out.push_back(quoted[i]);
    if (quoted[i] == '\'') ++i;  // the second of a doubled quote
  }
  return out;
}

Statement Plain(std::string_view sql) {
  Statement st;
  st.sql = std::string(sql);
  return st;
}

// The closing parenthesis of a table hint "WITH ( h [, h]... )" at i whose
// every h is NOLOCK, UPDLOCK or HOLDLOCK, or 0. Another hint stays for SQLite
// to refuse.
size_t LockHintEnd(const Tokens& t, size_t i) {
  if (!t.Matches(i, {"WITH", "("})) return 0;
  for (size_t j = i + 2;; j += 2) {
    if (!t.IsWord(j, "NOLOCK") && !t.IsWord(j, "UPDLOCK") && !t.IsWord(j, "HOLDLOCK")) return 0;
    if (t.IsPunct(j + 1, ')')) return j + 1;
    if (!t.IsPunct(j + 1, ',')) return 0;
  }
}

// WITH (NOLOCK), WITH (UPDLOCK, HOLDLOCK), CONVERT(VARCHAR(10),GETDATE(),111), TRUNCATE
// TABLE and the outer SELECT's TOP; the text is otherwise returned as it came.
std::string RewritePlain(std::string_view s) {
  const Tokens t(s);
  std::vector<Edit> edits;

  if (t.Matches(0, {"TRUNCATE", "TABLE"})) edits.push_back({t[0].begin, t[1].end, "DELETE FROM"});

  std::string limit;
  {
    size_t i = 1;
    if (t.IsWord(0, "SELECT") && t.IsWord(i, "DISTINCT")) ++i;
    if (t.IsWord(0, "SELECT") && t.IsWord(i, "TOP")) {
      const size_t top = i;
      size_t next = 0;
      if (t.IsNumber(top + 1)) {
        limit = t.Text(top + 1);
        next = top + 2;
      } else if (t.IsPunct(top + 1, '(') && t.IsNumber(top + 2) && t.IsPunct(top + 3, ')')) {
        limit = t.Text(top + 2);
        next = top + 4;
      }
      // TOP n PERCENT and WITH TIES mean something LIMIT does not: leave them for SQLite to refuse.
      if (!limit.empty() && (t.IsWord(next, "PERCENT") || t.IsWord(next, "WITH"))) limit.clear();
      if (!limit.empty()) edits.push_back({t[top].begin, next < t.size() ? t[next].begin : s.size(), ""});
    }
  }

  for (size_t i = 0; i < t.size(); ++i) {
    // An update lock held to the end of a read's transaction is what SQLite's
    // BEGIN IMMEDIATE already holds for the whole transaction, so those hints
    // go as NOLOCK does.
    if (const size_t close = LockHintEnd(t, i)) {
      // The blank before the hint goes with it.
      edits.push_back({i > 0 ? t[i - 1].end : t[i].begin, t[close].end, ""});
      i = close;
    } else if (t.Matches(i, {"CONVERT", "(", "VARCHAR", "(", "10", ")", ",", "GETDATE", "(", ")", ",", "111", ")"})) {
      // GETDATE gives "yyyy-mm-dd HH:MM:SS"; style 111 is "yyyy/mm/dd".
      edits.push_back({t[i].begin, t[i + 12].end, "replace(substr(GETDATE(),1,10),'-','/')"});
      i += 12;
    }
  }

  std::string out = ApplyEdits(s, std::move(edits));
  if (!limit.empty()) out += " LIMIT " + limit;
  return out;
}

// EXEC QUENLOR_GENERATE_NUMBER 'co','br','mod','type' and nothing else.
bool ParseGenerateNumber(std::string_view s, Statement& st) {
  const Tokens t(s);
  if (!t.Matches(0, {"EXEC", "QUENLOR_GENERATE_NUMBER"}) || t.size() != 2 + 4 + 3) return false;
  for (size_t a = 0; a < 4; ++a) {
    const size_t i = 2 + a * 2;
    if (t[i].type != Token::Type::Quoted || !t[i].closed || s[t[i].begin] != '\'') return false;
    if (a < 3 && !t.IsPunct(i + 1, ',')) return false;
  }
  st.kind = Statement::Kind::GenerateNumber;
  for (size_t a = 0; a < 4; ++a) st.args[a] = Unquote(t.Text(2 + a * 2));
  return true;
}

// IF EXISTS ( select ) statement [ELSE statement]. The closing parenthesis is
// the one matching the opening one; the ELSE is the first one outside
// parentheses that belongs neither to a CASE expression nor to an IF nested in
// the first branch (an ELSE pairs with the nearest open IF, as in T-SQL).
bool ParseIfExists(std::string_view s, Statement& st) {
  const Tokens t(s);
  if (!t.Matches(0, {"IF", "EXISTS", "("})) return false;

  size_t close = 0;
  int depth = 0;
  for (size_t i = 2; i < t.size() && close == 0; ++i) {
    if (t.IsPunct(i, '(')) ++depth;
    if (t.IsPunct(i, ')') && --depth == 0) close = i;
  }
  if (close == 0) return false;

  size_t elseTok = 0;
  int caseDepth = 0;
  int openIfs = 0;
  depth = 0;
  for (size_t i = close + 1; i < t.size() && elseTok == 0; ++i) {
    if (t.IsPunct(i, '(')) ++depth;
    else if (t.IsPunct(i, ')')) --depth;
    else if (depth != 0) continue;
    else if (t.IsWord(i, "CASE")) ++caseDepth;
    else if (t.IsWord(i, "END") && caseDepth > 0) --caseDepth;
    else if (t.IsWord(i, "IF")) ++openIfs;
    else if (t.IsWord(i, "ELSE") && caseDepth == 0) {
      if (openIfs > 0) --openIfs;
      else elseTok = i;
    }
  }

  const std::string_view condition = Trim(s.substr(t[2].end, t[close].begin - t[2].end));
  const size_t thenEnd = elseTok ? t[elseTok].begin : s.size();
  const std::string_view thenText = Trim(s.substr(t[close].end, thenEnd - t[close].end));
  const std::string_view elseText = elseTok ? Trim(s.substr(t[elseTok].end)) : std::string_view();
  if (condition.empty() || thenText.empty() || (elseTok && elseText.empty())) return false;

  Statement cond = Translate(condition);
  if (cond.kind != Statement::Kind::Plain) return false;

  st.kind = Statement::Kind::IfExists;
  st.condition = std::move(cond.sql);
  st.thenStmt = std::make_unique<Statement>(Translate(thenText));
  if (elseTok) st.elseStmt = std::make_unique<Statement>(Translate(elseText));
  return true;
}

// Whether the text may hold a construct this step rewrites. Words are found
// as the lexer finds them, but also inside quotes: a word there only costs the
// full reading that follows.
bool MayNeedRewrite(std::string_view s) {
  static constexpr std::string_view kAnywhere[] = {"TOP", "NOLOCK", "UPDLOCK", "HOLDLOCK", "CONVERT", "TRUNCATE"};
  bool first = true;
  for (size_t i = 0; i < s.size();) {
    if (!IsWordChar(s[i])) {
      ++i;
      first = false;
      continue;
    }
    size_t end = i;
    while (end < s.size() && IsWordChar(s[end])) ++end;
    const std::string_view w = s.substr(i, end - i);
    if (first && (EqualsNoCase(w, "IF") || EqualsNoCase(w, "EXEC"))) return true;
    if (w.size() >= 3 && w.size() <= 8)
      for (const auto k : kAnywhere)
        if (EqualsNoCase(w, k)) return true;
    first = false;
    i = end;
  }
  return false;
}

}  // namespace

std::vector<std::string> SplitBatch(std::string_view text) {
  std::vector<std::string> out;
  auto add = [&](std::string_view part) {
    part = Trim(part);
    if (!part.empty()) out.emplace_back(part);
  };
  size_t start = 0;
  size_t i = 0;
  while (i < text.size()) {
    if (OpensQuote(text[i])) {
      i = SkipQuoted(text, i);
    } else if (text[i] == ';') {
      add(text.substr(start, i - start));
      start = ++i;
    } else {
      ++i;
    }
  }
  add(text.substr(start));
  return out;
}

Statement Translate(std::string_view statement) {
  const std::string_view s = Trim(statement);
  if (!MayNeedRewrite(s)) return Plain(s);
  Statement st;
  if (ParseIfExists(s, st) || ParseGenerateNumber(s, st)) return st;
  // Anything else starting with IF or EXEC (IF NOT EXISTS, another procedure, a
  // malformed call) goes to SQLite as written, which refuses it with this text.
  const Tokens t(s);
  if (t.IsWord(0, "IF") || t.IsWord(0, "EXEC")) return Plain(s);
  return Plain(RewritePlain(s));
}

}  // namespace qdb::tsql
