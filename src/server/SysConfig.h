#pragma once
// The configuration file that says how to reach the Common database, and the
// program's own version.
#include <string>

#include "shell/SvrContext.h"

namespace qserver {

using qshell::SvrContext;

// The configuration file's name inside the configuration folder.
inline constexpr const char* kConfigFileName = "MSHelp16.cnf";

// Reads the configuration file from the configuration folder
// ($QUENLOR_CONFIG_DIR, else /etc/quenlor) into the context; false when the
// folder or the file is missing or unreadable. Sets ConfigDir (and with it the
// folder relative SQLite database paths are taken from) either way.
bool sg_ReadConfig(SvrContext& ctx);
// The same from a given folder.
bool sg_ReadConfigFrom(SvrContext& ctx, const std::string& folder);

// "major.minor.release" of the build; "0.0.0" with the "900001" dialog when the
// compiled-in text is not such a version.
std::string sm_Version(SvrContext& ctx);

}  // namespace qserver
