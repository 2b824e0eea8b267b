#include "shopclient/ShopJson.h"

#include <cstdio>
#include <limits>

#include <nlohmann/json.hpp>

namespace ShopJson {

namespace {

using json = nlohmann::json;

// Builds the tree from the parser's events. Containers under construction are
// held by pointer; a container's own children may move its younger siblings,
// never an open ancestor.
class TreeBuilder : public nlohmann::json_sax<json> {
 public:
  // The finished tree, meaningful only after sax_parse returned true, because a refused event
  // leaves it half built.
  JNode root;

  bool null() override { return Add(JNode{}); }
  bool boolean(bool value) override {
    JNode node;
    node.kind = JNode::Kind::Boolean;
    node.boolean = value;
    return Add(std::move(node));
  }
  bool number_integer(number_integer_t value) override {
    JNode node;
    node.kind = JNode::Kind::Integer;
    node.negative = value < 0;
    // Negating value+1 keeps INT64_MIN in range: for -9223372036854775808 it gives
    // 9223372036854775807, and adding one after the cast yields magnitude 9223372036854775808.
    node.magnitude = value < 0 ? static_cast<uint64_t>(-(value + 1)) + 1 : static_cast<uint64_t>(value);
    node.text = std::to_string(value);
    return Add(std::move(node));
  }
  bool number_unsigned(number_unsigned_t value) override {
    JNode node;
    node.kind = JNode::Kind::Integer;
    node.magnitude = value;
    node.text = std::to_string(value);
    return Add(std::move(node));
  }
  // The parsed double is dropped and the text as written is kept, so "12.50" is never reprinted as
  // 12.5.
  bool number_float(number_float_t, const string_t& text) override {
    JNode node;
    node.kind = JNode::Kind::Float;
    node.text = text;
    return Add(std::move(node));
  }
  bool string(string_t& value) override {
    JNode node;
    node.kind = JNode::Kind::String;
    node.text = std::move(value);
    return Add(std::move(node));
  }
  bool binary(binary_t&) override { return false; }
  bool start_object(std::size_t) override { return Open(JNode::Kind::Object); }
  bool key(string_t& value) override {
    key_ = std::move(value);
    return true;
  }
  bool end_object() override { return Close(); }
  bool start_array(std::size_t) override { return Open(JNode::Kind::Array); }
  bool end_array() override { return Close(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

 private:
  // Places a finished value: the root, an array element or an object member.
  JNode* Place(JNode&& node) {
    // A second top-level value is refused with null, which aborts the parse through Add or Open.
    if (open_.empty()) {
      if (placedRoot_) return nullptr;
      placedRoot_ = true;
      root = std::move(node);
      return &root;
    }
    // The pointer returned for a child lies inside its parent's vector. It stays valid because
    // that vector grows only when the next sibling arrives, and the parser sends that only after
    // this child, if a container, has been closed and popped from open_.
    JNode* parent = open_.back();
    if (parent->IsArray()) {
      parent->items.push_back(std::move(node));
      return &parent->items.back();
    }
    parent->members.emplace_back(std::move(key_), std::move(node));
    return &parent->members.back().second;
  }
  bool Add(JNode&& node) { return Place(std::move(node)) != nullptr; }
  bool Open(JNode::Kind kind) {
    // Opening a level beyond kMaxDepth is refused, so at most 512 containers nest and
    // AppendCompact's recursion stays bounded.
    if (static_cast<int>(open_.size()) >= kMaxDepth) return false;
    JNode node;
    node.kind = kind;
    JNode* placed = Place(std::move(node));
    if (!placed) return false;
    open_.push_back(placed);
    return true;
  }
  bool Close() {
    if (open_.empty()) return false;
    open_.pop_back();
    return true;
  }

  std::vector<JNode*> open_;
  std::string key_;
  bool placedRoot_ = false;
};

void AppendEscaped(std::string& out, uint32_t unit) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(unit & 0xFFFF));
  out += buf;
}

// Decodes one UTF-8 sequence at text[i]; an invalid byte reads as U+FFFD.
uint32_t NextCodePoint(const std::string& text, size_t& i) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char c = byte(i);
  size_t length = 0;
  uint32_t cp = 0;
  if (c < 0x80) {
    ++i;
    return c;
  } else if ((c & 0xE0) == 0xC0) {
    length = 2;
    cp = c & 0x1F;
  } else if ((c & 0xF0) == 0xE0) {
    length = 3;
    cp = c & 0x0F;
  } else if ((c & 0xF8) == 0xF0) {
    length = 4;
    cp = c & 0x07;
  } else {
    ++i;
    return 0xFFFD;
  }
  // A truncated or broken sequence consumes only its lead byte, so the bytes after it are decoded
  // afresh.
  if (i + length > text.size()) {
    ++i;
    return 0xFFFD;
  }
  // Example: bytes C3 A9 give length 2 and cp 0x03, then (0x03 << 6) | 0x29 = 0xE9.
  for (size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) {
      ++i;
      return 0xFFFD;
    }
    cp = (cp << 6) | (byte(i + k) & 0x3F);
  }
  i += length;
  return cp;
}

void AppendCompact(std::string& out, const JNode& value) {
  switch (value.kind) {
    case JNode::Kind::Object: {
      out.push_back('{');
      bool first = true;
      for (const auto& [key, item] : value.members) {
        if (!first) out.push_back(',');
        first = false;
        AppendEscapedString(out, key);
        out.push_back(':');
        AppendCompact(out, item);
      }
      out.push_back('}');
      break;
    }
    case JNode::Kind::Array: {
      out.push_back('[');
      bool first = true;
      for (const JNode& item : value.items) {
        if (!first) out.push_back(',');
        first = false;
        AppendCompact(out, item);
      }
      out.push_back(']');
      break;
    }
    case JNode::Kind::String: AppendEscapedString(out, value.text); break;
    case JNode::Kind::Integer:
    case JNode::Kind::Float: out += value.text; break;
    case JNode::Kind::Boolean: out += value.boolean ? "true" : "false"; break;
    case JNode::Kind::Null: out += "null"; break;
  }
}

}  // namespace

const JNode* JNode::Find(const std::string& name) const {
  if (kind != Kind::Object) return nullptr;
  for (auto it = members.rbegin(); it != members.rend(); ++it)
    if (it->first == name) return &it->second;
  return nullptr;
}

std::optional<JNode> Parse(const std::string& text) {
  TreeBuilder builder;
  bool ok = false;
  try {
    // strict=true makes any text after the value a failure, and the catch turns an exception
    // thrown while parsing into failure as well.
    ok = json::sax_parse(text, &builder, json::input_format_t::json, true);
  } catch (const std::exception&) {
    ok = false;
  }
  if (!ok) return std::nullopt;
  return std::move(builder.root);
}

bool ValueText(const JNode& value, std::string& text) {
  switch (value.kind) {
    case JNode::Kind::String:
    case JNode::Kind::Integer:
    case JNode::Kind::Float: text = value.text; return true;
    case JNode::Kind::Boolean: text = value.boolean ? "true" : "false"; return true;
    default: return false;
  }
}

bool IntegerValue(const JNode& value, int64_t& number) {
  if (value.kind != JNode::Kind::Integer) return false;
  constexpr uint64_t kMax = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
  if (!value.negative) {
    if (value.magnitude > kMax) return false;
    number = static_cast<int64_t>(value.magnitude);
  } else {
    if (value.magnitude > kMax + 1) return false;
    // A negative magnitude may reach kMax+1, which only INT64_MIN represents, so that case is set
    // directly rather than negated.
    number = value.magnitude == kMax + 1 ? std::numeric_limits<int64_t>::min() : -static_cast<int64_t>(value.magnitude);
  }
  return true;
}

void ReadText(const JNode& object, const char* name, std::string& field) {
  // Emptied before the lookup, so a missing, null, object or array member leaves the field empty.
  field.clear();
  if (const JNode* member = object.Find(name)) {
    std::string text;
    if (ValueText(*member, text)) field = std::move(text);
  }
}

void ReadInteger(const JNode& object, const char* name, int64_t& field) {
  // IntegerValue writes only on success, so the field keeps its value when the member is absent,
  // not an integer, or outside int64.
  if (const JNode* member = object.Find(name)) IntegerValue(*member, field);
}

void ReadInteger(const JNode& object, const char* name, int32_t& field) {
  int64_t number = 0;
  // Example: 3000000000 passes IntegerValue but exceeds INT32_MAX, so the field is left unchanged.
  if (const JNode* member = object.Find(name); member && IntegerValue(*member, number) &&
                                                number >= std::numeric_limits<int32_t>::min() &&
                                                number <= std::numeric_limits<int32_t>::max())
    field = static_cast<int32_t>(number);
}

void ReadFlag(const JNode& object, const char* name, bool& field) {
  const JNode* member = object.Find(name);
  // Only a JSON boolean counts; 0, 1 or "true" leave the field as it was.
  if (member && member->kind == JNode::Kind::Boolean) field = member->boolean;
}

const JNode* ObjectMember(const JNode& object, const char* name) {
  const JNode* member = object.Find(name);
  return member && member->IsObject() ? member : nullptr;
}

void AppendEscapedString(std::string& out, const std::string& text) {
  out.push_back('"');
  for (size_t i = 0; i < text.size();) {
    const uint32_t cp = NextCodePoint(text, i);
    if (cp == '"') {
      out += "\\\"";
    } else if (cp == '\\') {
      out += "\\\\";
    } else if (cp < 0x20 || cp == 0x7F) {
      AppendEscaped(out, cp);
    } else if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp <= 0xFFFF) {
      AppendEscaped(out, cp);
    } else {
      // Above U+FFFF a surrogate pair is written: U+1F600 gives v = 0xF600, high unit 0xD83D, low
      // unit 0xDE00.
      const uint32_t v = cp - 0x10000;
      AppendEscaped(out, 0xD800 + (v >> 10));
      AppendEscaped(out, 0xDC00 + (v & 0x3FF));
    }
  }
  out.push_back('"');
}

std::string CompactEscaped(const JNode& value) {
  std::string out;
  AppendCompact(out, value);
  return out;
}

}  // namespace ShopJson
