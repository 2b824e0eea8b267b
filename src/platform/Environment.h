#pragma once
// What the program learns about its machine and installation: where its
// configuration file lives, where its own file is, and its version.
#include <string>

namespace qplat {

// $QUENLOR_CONFIG_DIR when set and not empty, else "/etc/quenlor"; no trailing "/".
std::string ConfigFolder();
// The running program's file ("/proc/self/exe"); fallback when unreadable.
std::string ExecutablePath(const std::string& fallback);
// The version the build compiled in: "major.minor.release".
std::string CompiledVersion();

}  // namespace qplat
