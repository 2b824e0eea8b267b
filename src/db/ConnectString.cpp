/*
 * Builds and reads "Key=Value;" connection strings. For example, ConnectValue("a}b") gives
 * "{a}}b}", and parsing "Pwd={a}}b};X=1" gives PWD "a}b" and X "1".
 */
#include "db/ConnectString.h"

#include "platform/Formats.h"

namespace qdb {

std::string ConnectValue(const std::string& value) {
  const bool needs = value.find_first_of(";{}") != std::string::npos ||
                     (!value.empty() && (value.front() == ' ' || value.back() == ' '));
  if (!needs) return value;
  std::string out = "{";
  for (char c : value) {
    out.push_back(c);
    if (c == '}') out.push_back('}');
  }
  out.push_back('}');
  return out;
}

std::map<std::string, std::string> ParseConnectString(const std::string& text) {
  std::map<std::string, std::string> out;
  size_t i = 0;
  const size_t n = text.size();
  while (i < n) {
    // key
    size_t eq = text.find('=', i);
    // A trailing piece with no "=" ends parsing and is dropped.
    if (eq == std::string::npos) break;
    std::string key = qplat::UpperCase(qplat::Trim(text.substr(i, eq - i)));
    i = eq + 1;
    std::string value;
    if (i < n && text[i] == '{') {
      ++i;
      while (i < n) {
        if (text[i] == '}') {
          if (i + 1 < n && text[i + 1] == '}') {
            value.push_back('}');
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        value.push_back(text[i++]);
      }
      // skip to the separator
      while (i < n && text[i] != ';') ++i;
      if (i < n) ++i;
    } else {
      size_t semi = text.find(';', i);
      if (semi == std::string::npos) semi = n;
      value = text.substr(i, semi - i);
      i = semi < n ? semi + 1 : n;
    }
    // Unbraced values keep their blanks. Pairs with an empty key are skipped.
    if (!key.empty()) out[key] = value;
  }
  return out;
}

}  // namespace qdb
