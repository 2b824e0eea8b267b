/*
 * Fills the context from the configuration file's Common, Local, Till, HQVPN and BrVPN sections,
 * and checks that the compiled-in program version has the form major.minor.release. The setting of
 * ConfigDir, and with it the database base directory, happens before any check, so it takes effect
 * even when reading fails.
 */
#include "server/SysConfig.h"

#include <filesystem>

#include "platform/Environment.h"
#include "platform/Formats.h"
#include "platform/IniFile.h"
#include "shell/SysGen.h"

namespace qserver {

bool sg_ReadConfig(SvrContext& ctx) { return sg_ReadConfigFrom(ctx, qplat::ConfigFolder()); }

bool sg_ReadConfigFrom(SvrContext& ctx, const std::string& folder) {
  // Appends a trailing slash when it is missing: "/etc/quenlor" gives "/etc/quenlor/", and an
  // empty folder stays empty.
  ctx.ConfigDir = folder.empty() || folder.back() == '/' ? folder : folder + "/";
  ctx.vData.SetBaseDir(ctx.ConfigDir);
  // A whitespace-only folder fails here, after ConfigDir has already been set.
  if (qplat::Trim(folder).empty()) return false;
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec)) return false;
  const std::string path = ctx.ConfigDir + kConfigFileName;
  if (!std::filesystem::is_regular_file(path, ec)) return false;
  const auto ini = qplat::IniFile::Load(path);
  // The file exists but could not be loaded as an INI file.
  if (!ini) return false;

  ctx.CommonHost = ini->Read("Common", "Host");
  ctx.CommonUser = ini->Read("Common", "User");
  ctx.CommonPswd = ini->Read("Common", "Pswd");
  ctx.CommonDBName = ini->Read("Common", "DBName");
  ctx.CommonProvider = ini->Read("Common", "Provider");
  ctx.LocalHost = ini->Read("Local", "Host");
  ctx.LocalUser = ini->Read("Local", "User");
  ctx.LocalPswd = ini->Read("Local", "Pswd");
  ctx.LocalDBName = ini->Read("Local", "DBName");
  ctx.TillHost = ini->Read("Till", "Host");
  ctx.TillUser = ini->Read("Till", "User");
  ctx.TillPswd = ini->Read("Till", "Pswd");
  ctx.TillDBName = ini->Read("Till", "DBName");
  // The serial-PIN databases have no other source.
  ctx.HQVPNHost = ini->Read("HQVPN", "Host");
  ctx.HQVPNUser = ini->Read("HQVPN", "User");
  ctx.HQVPNPswd = ini->Read("HQVPN", "Pswd");
  ctx.HQVPNDBName = ini->Read("HQVPN", "DBName");
  ctx.HQVPNProvider = ini->Read("HQVPN", "Provider");
  ctx.BrVPNHost = ini->Read("BrVPN", "Host");
  ctx.BrVPNUser = ini->Read("BrVPN", "User");
  ctx.BrVPNPswd = ini->Read("BrVPN", "Pswd");
  ctx.BrVPNDBName = ini->Read("BrVPN", "DBName");
  ctx.BrVPNProvider = ini->Read("BrVPN", "Provider");
  return true;
}

namespace {

// Accepts exactly three non-empty digit groups. "1.2.3" passes; "1.2", "1..3", "1.2.3." and ""
// fail, because an empty group or a missing final digit leaves digit false.
bool IsVersion(const std::string& v) {
  int parts = 1;
  bool digit = false;
  for (char c : v) {
    if (c == '.') {
      if (!digit) return false;
      ++parts;
      digit = false;
    } else if (c >= '0' && c <= '9') {
      digit = true;
    } else {
      return false;
    }
  }
  return digit && parts == 3;
}

}  // namespace

std::string sm_Version(SvrContext& ctx) {
  const std::string v = qplat::CompiledVersion();
  if (!IsVersion(v)) {
    sg_ShowError(ctx, "900001", "Get Program Version FAILED", "SysGen", "sm_Version");
    // The version placeholder that the start-up shows when the check fails.
    return "0.0.0";
  }
  return v;
}

}  // namespace qserver
