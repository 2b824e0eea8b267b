#pragma once
// The shop's JSON as the shop sent it. A parsed number keeps the text it was
// written with ("12.50" stays "12.50", "1E2" stays "1E2"): the shop's amounts
// and meta values are stored as received, never re-printed by a JSON library.
// Integers are kept as values and written in decimal, so "-0" reads as "0".
//
// The reading rules of the shop records: a text field is emptied first and
// takes the value's text; an integer or flag field changes only when its member
// holds a value of its kind; an object or list is taken only when its member
// holds that kind.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace ShopJson {

class JNode {
 public:
  enum class Kind { Null, Boolean, Integer, Float, String, Array, Object };

  Kind kind = Kind::Null;
  bool boolean = false;
  bool negative = false;       // an integer below zero
  uint64_t magnitude = 0;      // an integer's absolute value
  std::string text;            // a string's value; a number's text (integers in decimal)
  std::vector<JNode> items;    // an array's elements
  std::vector<std::pair<std::string, JNode>> members;  // an object's members in order

  bool IsObject() const { return kind == Kind::Object; }
  bool IsArray() const { return kind == Kind::Array; }
  // The member of that name (the last one when the object repeats it), or null.
  const JNode* Find(const std::string& name) const;
};

// Nesting deeper than this is refused as no JSON: a tree that deep would only
// be a hostile answer, and walking it must not exhaust the stack.
constexpr int kMaxDepth = 512;

// The tree of the text, or nothing when the text is not one JSON value.
std::optional<JNode> Parse(const std::string& text);

// A record's member list held something other than an object.
class JsonShapeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The value's text: a string as it is, a number as written, true/false as
// "true"/"false"; false for null, objects and arrays.
bool ValueText(const JNode& value, std::string& text);
// A 32-bit or 64-bit integer value; false for anything else.
bool IntegerValue(const JNode& value, int64_t& number);

void ReadText(const JNode& object, const char* name, std::string& field);
void ReadInteger(const JNode& object, const char* name, int64_t& field);
void ReadInteger(const JNode& object, const char* name, int32_t& field);
void ReadFlag(const JNode& object, const char* name, bool& field);
// The member when it holds an object, else null.
const JNode* ObjectMember(const JNode& object, const char* name);

// Replaces the list from the member's array, one item per element in order;
// left as it was when the member is no array. An element that is no object
// raises JsonShapeError naming the member.
template <class Item, class ReadItem>
void ReadObjectList(const JNode& object, const char* name, std::vector<Item>& list, ReadItem readItem) {
  const JNode* member = object.Find(name);
  if (!member || !member->IsArray()) return;
  list.clear();
  for (const JNode& element : member->items) {
    if (!element.IsObject()) throw JsonShapeError(std::string("\"") + name + "\" holds an element that is no object");
    Item item;
    readItem(element, item);
    list.push_back(std::move(item));
  }
}

// Compact JSON of the value: numbers as received, every character below 32 or
// above 126 written as a \u escape, so the text is plain ASCII.
std::string CompactEscaped(const JNode& value);
// One JSON string literal with those escapes, quotes included.
void AppendEscapedString(std::string& out, const std::string& text);

}  // namespace ShopJson
