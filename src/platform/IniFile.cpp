/*
 * Parses INI text into an ordered list of sections, each holding key and value pairs. Lookups scan
 * these in order with case-insensitive matching, so the first section and key of a given name win.
 */
#include "platform/IniFile.h"

#include <fstream>
#include <sstream>

#include "platform/Formats.h"

namespace qplat {

namespace {

std::string TrimBlanks(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
  return std::string(s.substr(b, e - b));
}

std::string Unquote(std::string v) {
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
    return v.substr(1, v.size() - 2);
  return v;
}

}  // namespace

IniFile IniFile::Parse(std::string_view text) {
  IniFile ini;
  // A leading UTF-8 byte order mark is skipped so that it does not become part of the first line.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  Section* current = nullptr;
  size_t pos = 0;
  // Using <= lets the last line be read even when no newline ends it. Setting pos to end + 1 past
  // the text then ends the loop.
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view raw = text.substr(pos, end - pos);
    pos = end + 1;
    // A CR before the newline is dropped, so files with CRLF line endings read the same as LF
    // files.
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    const std::string line = TrimBlanks(raw);
    if (line.empty() || line[0] == ';') continue;
    if (line[0] == '[') {
      const size_t close = line.find(']');
      // The name runs up to the first ']', or to the end of the line if there is none.
      ini.sections_.push_back({TrimBlanks(std::string_view(line).substr(1, close == std::string::npos
                                                                               ? std::string::npos
                                                                               : close - 1)),
                               {}});
      current = &ini.sections_.back();
      continue;
    }
    const size_t eq = line.find('=');
    // Key lines before any section header, and lines without '=', are ignored.
    if (!current || eq == std::string::npos) continue;
    // Duplicate keys are all kept, but Read returns the first.
    current->entries.emplace_back(TrimBlanks(std::string_view(line).substr(0, eq)),
                                  Unquote(TrimBlanks(std::string_view(line).substr(eq + 1))));
  }
  return ini;
}

std::optional<IniFile> IniFile::Load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream buf;
  buf << in.rdbuf();
  // Stream contents are read as bytes. Only a hard read error fails; an empty file yields an INI
  // with no sections.
  if (in.bad()) return std::nullopt;
  return Parse(buf.str());
}

const IniFile::Section* IniFile::Find(std::string_view section) const {
  for (const auto& s : sections_)
    if (SameText(s.name, section)) return &s;
  return nullptr;
}

bool IniFile::HasSection(std::string_view section) const { return Find(section) != nullptr; }

std::string IniFile::Read(std::string_view section, std::string_view key) const {
  const Section* s = Find(section);
  if (!s) return "";
  for (const auto& [k, v] : s->entries)
    if (SameText(k, key)) return v;
  return "";
}

}  // namespace qplat
