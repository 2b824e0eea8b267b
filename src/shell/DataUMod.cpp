/*
 * Builds SQL Server connect strings from the context's host, database and credential fields, and
 * opens each connection of ctx.vData through one shared step that drops any open session first and
 * turns a refused connect into qdb::DbConnectionError naming the routine and database. The work
 * connection is opened in memory from the work schema's DDL instead. The machine identity is read
 * from the file system: the MAC address from an interface's address file under the net directory,
 * and the serial from the machine-id file.
 */
#include "shell/DataUMod.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

#include "db/ConnectString.h"
#include "db/DbError.h"
#include "db/SqliteDriver.h"
#include "platform/Formats.h"
#include "shell/WorkSchema.h"

namespace qshell {

std::string sg_ConnectString(const std::string& server, const std::string& database, const std::string& user,
                             const std::string& password, const std::string& provider, bool encrypt) {
  using qdb::ConnectValue;
  std::string s = "Provider Name=SQL Server;Server=" + ConnectValue(server) + ";" + "Database=" +
                  ConnectValue(database) + ";" + "User ID=" + ConnectValue(user) + ";" + "Password=" +
                  ConnectValue(password) + ";" + "Login Prompt=False;";
  // The encrypt options are appended only when asked for; every call in this file passes false.
  if (encrypt) s += "Encrypt=True;TrustServerCertificate=False;MultiSubnetFailover=True;Authentication=SqlPassword;";
  return s;
}

namespace {

// Disconnecting first makes a reconnect start a new session with the connect string just set. Any
// std::exception from Connect becomes DbConnectionError. The result is the connection's state
// afterwards, so a Connect that returns without error but leaves it closed gives false.
bool DoConnect(qdb::DbConnection& conn, const std::string& routine, const std::string& dbShown) {
  if (conn.Connected()) conn.Disconnect();
  try {
    conn.Connect();
  } catch (const std::exception& e) {
    throw qdb::DbConnectionError("DataUMod." + routine + " - Failed to connect to database [" + dbShown +
                                 "]. Reason: " + e.what());
  }
  return conn.Connected();
}

}  // namespace

bool QuenlorConnect(SvrContext& ctx) {
  auto& c = ctx.vData.Quenlor;
  // Built from the same LocDB fields as QuenlorConnect, so the lock is held on a second session to
  // the same database.
  c.SetConnectString(sg_ConnectString(ctx.LocDBHost, ctx.LocDBDBase, ctx.LocDBUser, ctx.LocDBPswd, ctx.RemDBConnector,
                                      false),
                     ctx.RemDBConnector);
  return DoConnect(c, "QuenlorConnect", ctx.LocDBDBase);
}

bool QuenlorLockConnect(SvrContext& ctx) {
  auto& c = ctx.vData.QuenlorLock;
  c.SetConnectString(sg_ConnectString(ctx.LocDBHost, ctx.LocDBDBase, ctx.LocDBUser, ctx.LocDBPswd, ctx.RemDBConnector,
                                      false),
                     ctx.RemDBConnector);
  return DoConnect(c, "QuenlorLockConnect", ctx.LocDBDBase);
}

bool CommonConnect(SvrContext& ctx) {
  auto& c = ctx.vData.QuenlorCommon;
  // The provider falls back to LocDBConnector when CommonProvider is empty; BrVPN and HQVPN fall
  // back to RemDBConnector the same way.
  c.SetConnectString(sg_ConnectString(ctx.CommonHost, ctx.CommonDBName, ctx.CommonUser, ctx.CommonPswd,
                                      ctx.LocDBConnector, false),
                     ctx.CommonProvider.empty() ? ctx.LocDBConnector : ctx.CommonProvider);
  return DoConnect(c, "CommonConnect", ctx.CommonDBName);
}

bool BranchConnect(SvrContext& ctx, const std::string& xConnectionString) {
  auto& c = ctx.vData.Branch;
  // The caller supplies the whole string; the database named in an error is read back from the
  // connection after setting it.
  c.SetConnectString(xConnectionString, ctx.RemDBConnector);
  return DoConnect(c, "BranchConnect", c.Database());
}

bool BrVPNConnect(SvrContext& ctx) {
  auto& c = ctx.vData.BrVPN;
  c.SetConnectString(
      sg_ConnectString(ctx.BrVPNHost, ctx.BrVPNDBName, ctx.BrVPNUser, ctx.BrVPNPswd, ctx.RemDBConnector, false),
      ctx.BrVPNProvider.empty() ? ctx.RemDBConnector : ctx.BrVPNProvider);
  return DoConnect(c, "BrVPNConnect", ctx.BrVPNDBName);
}

bool HQVPNConnect(SvrContext& ctx) {
  auto& c = ctx.vData.HQVPN;
  c.SetConnectString(
      sg_ConnectString(ctx.HQVPNHost, ctx.HQVPNDBName, ctx.HQVPNUser, ctx.HQVPNPswd, ctx.RemDBConnector, false),
      ctx.HQVPNProvider.empty() ? ctx.RemDBConnector : ctx.HQVPNProvider);
  return DoConnect(c, "HQVPNConnect", ctx.HQVPNDBName);
}

bool QuenlorTILLConnect(SvrContext& ctx) {
  auto& c = ctx.vData.QuenlorTILL;
  // "QuenlorTILL" is only the name shown in an error; the connection gets the schema's DDL, not a
  // server address.
  c.SetInMemory(WorkSchemaDDL());
  return DoConnect(c, "QuenlorTILLConnect", "QuenlorTILL");
}

namespace {

// Every entry except "lo" counts, sorted by name so index 0 is the alphabetically first interface.
// The error_code overload makes a missing directory give an empty list rather than an exception.
std::vector<std::string> Interfaces(const std::string& sysNetDir) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(sysNetDir, ec)) {
    const std::string n = e.path().filename().string();
    if (n == "lo") continue;
    names.push_back(n);
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

std::string sdm_GetMacAddress(const std::string& sysNetDir) {
  // Two not-found texts differ: this one means no interface at all, while "Mac NOT Found" means a
  // bad index or an unreadable or malformed address.
  if (Interfaces(sysNetDir).empty()) return "MACAddress Not Found";
  return sdm_GetLanaMacAddress(0, sysNetDir);
}

std::string sdm_GetLanaMacAddress(int lana, const std::string& sysNetDir) {
  const auto names = Interfaces(sysNetDir);
  if (lana < 0 || static_cast<size_t>(lana) >= names.size()) return "Mac NOT Found";
  std::ifstream in(sysNetDir + "/" + names[static_cast<size_t>(lana)] + "/address");
  std::string addr;
  if (!(in >> addr)) return "Mac NOT Found";
  std::string out;
  int bytes = 0;
  // Colons are skipped and hex digits taken in pairs; for example "aa:bb:cc:dd:ee:ff" becomes
  // "AA-BB-CC-DD-EE-FF". An odd digit, a non-hex character or a count other than six pairs gives
  // "Mac NOT Found".
  for (size_t i = 0; i < addr.size(); ++i) {
    if (addr[i] == ':') continue;
    if (i + 1 >= addr.size() || !std::isxdigit(static_cast<unsigned char>(addr[i])) ||
        !std::isxdigit(static_cast<unsigned char>(addr[i + 1])))
      return "Mac NOT Found";
    if (bytes) out += "-";
    out += qplat::UpperCase(addr.substr(i, 2));
    ++bytes;
    ++i;
  }
  return bytes == 6 ? out : "Mac NOT Found";
}

std::string sdm_GetVolumeSerial(const std::string& machineIdFile) {
  std::ifstream in(machineIdFile);
  std::string id;
  // Extraction stops at whitespace. Fewer than eight characters, or a non-hex one among the first
  // eight, returns ""; "0a1b2c3d9f..." returns "0A1B2C3D".
  if (!(in >> id) || id.size() < 8) return "";
  id = qplat::UpperCase(id.substr(0, 8));
  for (char c : id)
    if (!std::isxdigit(static_cast<unsigned char>(c))) return "";
  return id;
}

}  // namespace qshell
