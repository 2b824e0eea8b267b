#pragma once
// The configuration file's INI reader, with the semantics of the Windows
// profile routines the configuration files were written for: section and key
// names match without regard to letter case, the first section of a name and
// the first key within it count, a value loses its surrounding blanks and one
// pair of surrounding quotes, nothing after a value is a comment, lines have
// no length limit, and a missing key reads as "".
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qplat {

class IniFile {
 public:
  static IniFile Parse(std::string_view text);
  // nullopt when the file cannot be opened for reading.
  static std::optional<IniFile> Load(const std::string& path);

  std::string Read(std::string_view section, std::string_view key) const;
  bool HasSection(std::string_view section) const;

 private:
  struct Section {
    std::string name;
    std::vector<std::pair<std::string, std::string>> entries;
  };
  const Section* Find(std::string_view section) const;
  std::vector<Section> sections_;
};

}  // namespace qplat
