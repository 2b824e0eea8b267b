/*
 * Creates a uniquely named folder under the system temp directory and deletes it, with its
 * contents, on destruction.
 */
#include "support/TempDir.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace qtest {

TempDir::TempDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "quenlor-test-XXXXXX").string();
  // mkdtemp fills in the XXXXXX in place.
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  path_ = tmpl;
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace qtest
