/*
 * Reports installation facts: the configuration folder from the environment, the running
 * executable's path, and the version fixed at build time.
 */
#include "platform/Environment.h"

#include <cstdlib>
#include <filesystem>

#ifndef QUENLOR_VERSION
#error "QUENLOR_VERSION must be defined by the build"
#endif

namespace qplat {

std::string ConfigFolder() {
  const char* env = std::getenv("QUENLOR_CONFIG_DIR");
  // An unset or empty variable both select the default.
  std::string dir = env && *env ? env : "/etc/quenlor";
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return dir;
}

std::string ExecutablePath(const std::string& fallback) {
  std::error_code ec;
  const auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec || p.empty()) return fallback;
  return p.string();
}

std::string CompiledVersion() { return QUENLOR_VERSION; }

}  // namespace qplat
