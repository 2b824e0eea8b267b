// A table's column list is written once under src/: in its record class or in
// TableColumns, and every writer takes it from there. A list written again
// drifts from the first the day a column is added to one of them.
//
// What counts as a list: a run of ten or more different column names of one
// schema table in the string literals of one unit (a .h and its .cpp are one
// unit), the literals following one another with no ";" or preprocessor line
// between them, and nothing but names of columns inside them (a keyword such as
// WHERE or AND ends the run). A run is the list of the table whose columns it
// holds most of (of tables that tie, the narrowest; several when they are of
// one layout). Two units whose runs for one table share ten names write that
// table's list twice.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using Names = std::set<std::string>;
using Schema = std::map<std::string, Names>;  // table -> its columns, all lower case

constexpr size_t kListLength = 10;

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

bool IdentStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Every "CREATE TABLE name ( ... )" of the DDL, "--" comments left out.
void ParseSchema(const std::string& ddl, Schema& schema) {
  std::string text;
  for (size_t i = 0; i < ddl.size(); ++i) {
    if (ddl.compare(i, 2, "--") == 0) {
      i = ddl.find('\n', i);
      if (i == std::string::npos) break;
    }
    text += ddl[i];
  }
  const std::string lower = Lower(text);
  for (size_t at = lower.find("create table"); at != std::string::npos; at = lower.find("create table", at + 1)) {
    size_t open = lower.find('(', at);
    if (open == std::string::npos) break;
    std::string head = lower.substr(at + 12, open - at - 12);
    std::erase_if(head, [](char c) { return c == '[' || c == ']' || c == '"'; });
    std::istringstream words(head);
    std::string word, table;
    while (words >> word)
      if (word != "if" && word != "not" && word != "exists") table = word;
    int depth = 0;
    std::string item;
    Names& columns = schema[table];
    auto take = [&columns](const std::string& def) {
      std::istringstream w(def);
      std::string first;
      if (!(w >> first)) return;
      std::erase_if(first, [](char c) { return c == '[' || c == ']' || c == '"'; });
      if (first != "primary" && first != "unique" && first != "constraint" && first != "foreign" && first != "check")
        columns.insert(first);
    };
    for (size_t i = open + 1; i < lower.size(); ++i) {
      const char c = lower[i];
      if (c == '(') ++depth;
      if (c == ')' && depth-- == 0) {
        take(item);
        break;
      }
      if (c == ',' && depth == 0) {
        take(item);
        item.clear();
      } else {
        item += c;
      }
    }
  }
}

// The identifiers inside the string literals of C++ source, in order, with an
// empty entry where a ";" or "#" in the code between them ends any list.
std::vector<std::string> LiteralWords(const std::string& src) {
  std::vector<std::string> words;
  for (size_t i = 0; i < src.size(); ++i) {
    const char c = src[i];
    if (src.compare(i, 2, "//") == 0) {
      i = src.find('\n', i);
      if (i == std::string::npos) break;
    } else if (src.compare(i, 2, "/*") == 0) {
      i = src.find("*/", i + 2);
      if (i == std::string::npos) break;
      ++i;
    } else if (c == '\'') {
      for (++i; i < src.size() && src[i] != '\''; ++i)
        if (src[i] == '\\') ++i;
    } else if (c == ';' || c == '#') {
      words.emplace_back();
    } else if (c == '"') {
      std::string word;
      for (++i; i < src.size() && src[i] != '"'; ++i) {
        if (src[i] == '\\') {  // an escape ("\r\n") ends a word and is none
          ++i;
          if (!word.empty()) words.push_back(Lower(word));
          word.clear();
        } else if (IdentChar(src[i]) && (!word.empty() || IdentStart(src[i]))) {
          word += src[i];
        } else if (!word.empty()) {
          words.push_back(Lower(word));
          word.clear();
        }
      }
      if (!word.empty()) words.push_back(Lower(word));
    }
  }
  return words;
}

// table -> unit -> the table's names in the unit's lists.
using Lists = std::map<std::string, std::map<std::string, Names>>;

void CollectLists(const Schema& schema, const std::string& unit, const std::string& src, Lists& lists) {
  Names anyColumn;
  for (const auto& [table, columns] : schema) anyColumn.insert(columns.begin(), columns.end());
  Names run;
  auto flush = [&] {
    if (run.size() >= kListLength) {
      size_t best = 0;
      std::vector<std::pair<std::string, Names>> held;
      for (const auto& [table, columns] : schema) {
        Names common;
        std::set_intersection(run.begin(), run.end(), columns.begin(), columns.end(),
                              std::inserter(common, common.end()));
        if (common.size() > best) {
          best = common.size();
          held.clear();
        }
        if (common.size() == best) held.emplace_back(table, std::move(common));
      }
      // Of tables that tie, the run is the list of the narrowest: every column
      // of the debtor ledger's detail is one of the creditor ledger's detail
      // too, and the debtor's own list is not a list of the creditor's.
      size_t narrowest = SIZE_MAX;
      for (const auto& [table, names] : held) narrowest = std::min(narrowest, schema.at(table).size());
      if (best >= kListLength)
        for (auto& [table, names] : held)
          if (schema.at(table).size() == narrowest) lists[table][unit].insert(names.begin(), names.end());
    }
    run.clear();
  };
  for (const std::string& w : LiteralWords(src)) {
    if (!w.empty() && anyColumn.count(w))
      run.insert(w);
    else
      flush();
  }
  flush();
}

// "table: unitA, unitB, ..." for every table whose list two units write: the
// units whose list shares ten names with another's.
std::set<std::string> WrittenTwice(const Lists& lists) {
  std::set<std::string> found;
  for (const auto& [table, units] : lists) {
    std::set<std::string> twice;
    for (auto a = units.begin(); a != units.end(); ++a)
      for (auto b = std::next(a); b != units.end(); ++b) {
        Names common;
        std::set_intersection(a->second.begin(), a->second.end(), b->second.begin(), b->second.end(),
                              std::inserter(common, common.end()));
        if (common.size() >= kListLength) twice.insert({a->first, b->first});
      }
    if (twice.empty()) continue;
    std::string line = table + ":";
    for (const std::string& unit : twice) line += (line.back() == ':' ? " " : ", ") + unit;
    found.insert(line);
  }
  return found;
}

fs::path Root() { return fs::path(QUENLOR_TESTS_DIR).parent_path(); }

Schema ReadSchema() {
  Schema schema;
  for (const auto& e : fs::directory_iterator(Root() / "schema"))
    if (e.path().extension() == ".sql") ParseSchema(ReadFile(e.path()), schema);
  return schema;
}

const char* kDdl =
    "-- a comment ( with, commas\n"
    "CREATE TABLE IF NOT EXISTS Wide (\n"
    "  RecID INTEGER PRIMARY KEY AUTOINCREMENT,\n"
    "  A1 TEXT NOT NULL DEFAULT '' COLLATE QTEXT, A2 REAL NOT NULL DEFAULT 0, A3 TEXT, A4 TEXT, A5 TEXT,\n"
    "  A6 TEXT, A7 TEXT, A8 TEXT, A9 TEXT, A10 TEXT, A11 TEXT CHECK (A11 IN ('x', 'y')),\n"
    "  UNIQUE (A1, A2)\n"
    ") STRICT;\n"
    "CREATE TABLE Narrow ([A1] TEXT, [Z] TEXT) STRICT;\n";

TEST(ColumnListOnce, SchemaGivesEachTableItsColumns) {
  Schema schema;
  ParseSchema(kDdl, schema);
  ASSERT_EQ(schema.size(), 2u);
  EXPECT_EQ(schema["wide"].size(), 12u);  // RecID and A1..A11; the UNIQUE clause is no column
  EXPECT_TRUE(schema["wide"].count("a11"));
  EXPECT_EQ(schema["narrow"], (Names{"a1", "z"}));
  // The real schema is read: a table every processor writes.
  const Schema real = ReadSchema();
  ASSERT_TRUE(real.count("glgacctxans"));
  EXPECT_TRUE(real.at("glgacctxans").count("gltrace"));
}

// What is a list and what is not, each case as the one file beside a record
// class that holds the table's list.
TEST(ColumnListOnce, FindsAListWrittenAgainInAnyOfItsForms) {
  Schema schema;
  ParseSchema(kDdl, schema);
  const std::string recordClass =
      "#define COLUMNS(C) C(\"A1\", A1, Text) C(\"A2\", A2, Float) C(\"A3\", A3, Text) C(\"A4\", A4, Text) \\\n"
      "  C(\"A5\", A5, Text) C(\"A6\", A6, Text) C(\"A7\", A7, Text) C(\"A8\", A8, Text) C(\"A9\", A9, Text) \\\n"
      "  C(\"A10\", A10, Text)\n";
  struct Case {
    const char* what;
    std::string other;
    bool twice;
  };
  const std::vector<Case> cases = {
      {"an INSERT's bracketed names over several literals",
       "s = \"INSERT INTO Wide ( [A1], [A2], [A3], \" + \"[A4], [A5], [A6], [A7],\"\n  \"[A8], [A9], [A10] ) VALUES\";",
       true},
      {"a copy list of pairs", "cols = {{\"A10\", T}, {\"A9\", T}, {\"A8\", T}, {\"A7\", T}, {\"A6\", T},\n"
                               " {\"A5\", T}, {\"A4\", T}, {\"A3\", T}, {\"A2\", F}, {\"A1\", T}};",
       true},
      {"nine names only", "s = \"[A1], [A2], [A3], [A4], [A5], [A6], [A7], [A8], [A9]\";", false},
      {"names broken by a keyword", "s = \"[A1], [A2], [A3], [A4], [A5] WHERE [A6], [A7], [A8], [A9], [A10]\";",
       false},
      {"two statements of five names each", "a = \"[A1], [A2], [A3], [A4], [A5]\";\nb = \"[A6], [A7], [A8], [A9], [A10]\";",
       false},
      {"names in a comment", "// [A1], [A2], [A3], [A4], [A5], [A6], [A7], [A8], [A9], [A10]\n", false},
  };
  for (const Case& c : cases) {
    Lists lists;
    CollectLists(schema, "records/vtWide", recordClass, lists);
    CollectLists(schema, "sales/Writer", c.other, lists);
    EXPECT_EQ(WrittenTwice(lists).size(), c.twice ? 1u : 0u) << c.what;
  }
  // The .h and .cpp of one unit are one place.
  Lists lists;
  CollectLists(schema, "records/vtWide", recordClass, lists);
  CollectLists(schema, "records/vtWide", "s = \"[A1], [A2], [A3], [A4], [A5], [A6], [A7], [A8], [A9], [A10]\";", lists);
  EXPECT_TRUE(WrittenTwice(lists).empty());
}

TEST(ColumnListOnce, NoTableListIsWrittenInTwoUnitsUnderSrc) {
  const Schema schema = ReadSchema();
  ASSERT_GT(schema.size(), 100u);
  Lists lists;
  size_t files = 0;
  const fs::path src = Root() / "src";
  for (const auto& e : fs::recursive_directory_iterator(src)) {
    const auto ext = e.path().extension();
    if (!e.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
    ++files;
    fs::path unit = fs::relative(e.path(), src);
    unit.replace_extension();
    CollectLists(schema, unit.generic_string(), ReadFile(e.path()), lists);
  }
  ASSERT_GT(files, 100u);
  const std::set<std::string> found = WrittenTwice(lists);
  for (const std::string& f : found) ADD_FAILURE() << "column list written twice: " << f;
}

}  // namespace
