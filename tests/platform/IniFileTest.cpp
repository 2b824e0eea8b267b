// The configuration file's INI reader.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/IniFile.h"
#include "support/TempDir.h"

using qplat::IniFile;

namespace {

// The text mixes a UTF-8 byte order mark, CRLF and LF line ends, a repeated Host whose first value
// wins, a line without '=', a 1000-character value, a bracketed name padded with blanks, and a
// second section named COMMON whose keys are ignored.
TEST(IniFile, ReadsWithProfileSemantics) {
  const std::string longValue(1000, 'x');
  const std::string text =
      "\xEF\xBB\xBF"
      "; the Common database\r\n"
      "[Common]\r\n"
      "Host = sql01.example.local \r\n"
      "user=sa\r\n"
      "Pswd=\"p;ss ;word\"\r\n"
      "DBName='QuenlorCommon'\r\n"
      "Quoted=\"unbalanced\r\n"
      "Inline=value ; not a comment\r\n"
      "Empty=\r\n"
      "Host=second wins not\r\n"
      "NoEquals line\r\n"
      "Long=" +
      longValue +
      "\n"
      "  [ local ]  \n"
      "Host=branch\n"
      "\tEquals = a=b \n"
      "[COMMON]\n"
      "Provider=ignored: a later section of the same name\n";
  const auto ini = IniFile::Parse(text);

  // Section and key names match in any letter case. Only a balanced pair of quotes is stripped
  // from a value. A semicolon inside a value stays, and a missing key or section reads as empty.
  struct Case {
    const char *section, *key;
    std::string want;
  } cases[] = {
      {"Common", "Host", "sql01.example.local"},
      {"COMMON", "HOST", "sql01.example.local"},
      {"common", "User", "sa"},
      {"Common", "Pswd", "p;ss ;word"},
      {"Common", "DBName", "QuenlorCommon"},
      {"Common", "Quoted", "\"unbalanced"},
      {"Common", "Inline", "value ; not a comment"},
      {"Common", "Empty", ""},
      {"Common", "Long", longValue},
      {"Common", "Provider", ""},
      {"Common", "Missing", ""},
      {"Local", "Host", "branch"},
      {"Local", "Equals", "a=b"},
      {"Till", "Host", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ini.Read(c.section, c.key), c.want) << c.section << "/" << c.key;
  // HasSection also compares names regardless of letter case, and the padded bracket counts as the
  // section Local.
  EXPECT_TRUE(ini.HasSection("LOCAL"));
  EXPECT_FALSE(ini.HasSection("Till"));
}

// A key above the first section belongs to no section, not even the one with an empty name.
TEST(IniFile, KeysBeforeAnySectionBelongToNone) {
  const auto ini = IniFile::Parse("Host=x\n[Common]\nUser=u");
  EXPECT_EQ(ini.Read("Common", "Host"), "");
  EXPECT_EQ(ini.Read("Common", "User"), "u");
  EXPECT_EQ(ini.Read("", "Host"), "");
}

TEST(IniFile, LoadReportsAnUnreadableFile) {
  qtest::TempDir dir;
  // A missing file gives an empty optional, not an empty IniFile, so callers can tell an
  // unreadable file from one that has no keys.
  EXPECT_FALSE(IniFile::Load(dir.File("none.cnf")).has_value());
  std::ofstream(dir.File("a.cnf")) << "[Common]\nHost=h\n";
  const auto ini = IniFile::Load(dir.File("a.cnf"));
  ASSERT_TRUE(ini.has_value());
  EXPECT_EQ(ini->Read("Common", "Host"), "h");
}

}  // namespace
