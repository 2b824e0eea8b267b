// The shop JSON reader: numbers keep the text the shop wrote, the reading rules
// of the shop records, and the compact escaped form of meta-data arrays.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shopclient/ShopJson.h"

namespace {

using ShopJson::JNode;

// The field is preset to "untouched", so a case that expects "" proves ReadText cleared it rather
// than skipping it. A text that fails to parse is reported by EXPECT_TRUE and still returns the
// preset.
std::string TextOf(const std::string& json, const char* key) {
  const auto root = ShopJson::Parse(json);
  EXPECT_TRUE(root.has_value()) << json;
  std::string text = "untouched";
  if (root) ShopJson::ReadText(*root, key, text);
  return text;
}

// Numbers keep the digits the shop wrote, including 12.50, 1E2, -0.000 and a value too wide for
// int64, with "-0" as the one case that comes back as "0". Strings and true come back as text,
// while null, an array, an object and a missing key all clear the field to "".
TEST(ShopJson, TextFieldsTakeNumbersAsWritten) {
  struct Case {
    const char* json;
    const char* text;
  } cases[] = {
      {R"({"v": 12.50})", "12.50"},     {R"({"v": 1E2})", "1E2"},          {R"({"v": -0.000})", "-0.000"},
      {R"({"v": 42})", "42"},           {R"({"v": -0})", "0"},             {R"({"v": 18446744073709551615})", "18446744073709551615"},
      {R"({"v": "12.50"})", "12.50"},   {R"({"v": "O'Neil"})", "O'Neil"}, {R"({"v": true})", "true"},
      {R"({"v": null})", ""},           {R"({"v": [1]})", ""},             {R"({"v": {}})", ""},
      {R"({"w": 1})", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(TextOf(c.json, "v"), c.text) << c.json;
}

// ReadInteger leaves the field at 5 for a float, a numeric string, a value too wide for int32, a
// flag, a null and a missing key. 4294967296 is taken only by the int64 overload. ReadFlag
// likewise ignores the integer 7 and accepts only the boolean.
TEST(ShopJson, IntegersAndFlagsChangeOnlyForTheirOwnKind) {
  const auto root = ShopJson::Parse(R"({"i": 7, "f": 7.0, "s": "7", "big": 4294967296, "b": true, "n": null})");
  ASSERT_TRUE(root);
  for (const char* key : {"f", "s", "big", "b", "n", "missing"}) {
    int32_t field = 5;
    ShopJson::ReadInteger(*root, key, field);
    EXPECT_EQ(field, 5) << key;
  }
  int32_t small = 0;
  ShopJson::ReadInteger(*root, "i", small);
  EXPECT_EQ(small, 7);
  int64_t wide = 0;
  ShopJson::ReadInteger(*root, "big", wide);
  EXPECT_EQ(wide, 4294967296);
  bool flag = false;
  ShopJson::ReadFlag(*root, "i", flag);
  EXPECT_FALSE(flag);
  ShopJson::ReadFlag(*root, "b", flag);
  EXPECT_TRUE(flag);
}

// Empty text, text after a complete value, unfinished input and a trailing comma are all refused,
// while a bare string counts as a whole document. Exactly kMaxDepth nested arrays parse, and one
// more level is refused.
TEST(ShopJson, TextThatIsNotOneJsonValueIsRefused) {
  for (const char* text : {"", "not json", "{\"a\":1} trailing", "{\"a\":", "[1,]"})
    EXPECT_FALSE(ShopJson::Parse(text).has_value()) << text;
  EXPECT_TRUE(ShopJson::Parse("\"bare string\"").has_value());
  EXPECT_FALSE(ShopJson::Parse(std::string(ShopJson::kMaxDepth + 1, '[') + std::string(ShopJson::kMaxDepth + 1, ']')));
  EXPECT_TRUE(ShopJson::Parse(std::string(ShopJson::kMaxDepth, '[') + std::string(ShopJson::kMaxDepth, ']')));
}

TEST(ShopJson, CompactArraysKeepNumbersAndEscapeEverythingBeyondAscii) {
  const auto root = ShopJson::Parse(
      "{\"v\": [1.50, \"\xC3\xA9\", {\"k\": \"a\\nb\", \"q\": \"\\\"\"}, null, true, 1e-7, \"\xF0\x9F\x98\x80\"]}");
  ASSERT_TRUE(root);
  EXPECT_EQ(ShopJson::CompactEscaped(*root->Find("v")),
            R"([1.50,"\u00e9",{"k":"a\u000ab","q":"\""},null,true,1e-7,"\ud83d\ude00"])");
}

// ReadObjectList leaves the vector alone when the key holds no array, replaces its whole content
// when it does (the 99 is gone), and throws JsonShapeError as soon as one element is not an
// object.
TEST(ShopJson, ObjectListsReplaceFromArraysAndRefuseOtherElements) {
  const auto root = ShopJson::Parse(R"({"list": [{"id": 1}, {"id": 2}], "bad": [{"id": 3}, 4], "obj": {"id": 5}})");
  ASSERT_TRUE(root);
  std::vector<int64_t> ids = {99};
  auto read = [](const JNode& e, int64_t& id) { ShopJson::ReadInteger(e, "id", id); };
  ShopJson::ReadObjectList(*root, "obj", ids, read);  // no array: kept
  EXPECT_EQ(ids, std::vector<int64_t>({99}));
  ShopJson::ReadObjectList(*root, "list", ids, read);
  EXPECT_EQ(ids, std::vector<int64_t>({1, 2}));
  EXPECT_THROW(ShopJson::ReadObjectList(*root, "bad", ids, read), ShopJson::JsonShapeError);
}

}  // namespace
