#pragma once
// "Key=Value;" connection strings. A value holding ";", "{", "}" or outer blanks
// is written in braces with "}" doubled, so it cannot add options; the parser
// honours braces.
#include <map>
#include <string>

namespace qdb {

std::string ConnectValue(const std::string& value);

// Keys are returned upper-cased; later duplicates override earlier ones.
std::map<std::string, std::string> ParseConnectString(const std::string& text);

}  // namespace qdb
