#pragma once
// Connect routines of the connection set, and the machine identity stamped on rows.
#include <string>

#include "shell/SvrContext.h"

namespace qshell {

// "Provider Name=SQL Server;Server=...;Database=...;User ID=...;Password=...;Login Prompt=False;"
// Values holding ";", "{", "}" or outer blanks are brace-quoted so they cannot add options.
std::string sg_ConnectString(const std::string& server, const std::string& database, const std::string& user,
                             const std::string& password, const std::string& provider, bool encrypt);

// Each raises qdb::DbConnectionError "DataUMod.<routine> - Failed to connect to
// database [<db>]. Reason: <text>" when the database refuses; returns whether
// the connection is now connected.
bool QuenlorConnect(SvrContext& ctx);
bool CommonConnect(SvrContext& ctx);
bool BranchConnect(SvrContext& ctx, const std::string& xConnectionString);
bool BrVPNConnect(SvrContext& ctx);
bool HQVPNConnect(SvrContext& ctx);
// The session that holds the served pair's application lock, with the HQ
// connection's settings.
bool QuenlorLockConnect(SvrContext& ctx);
// The in-memory work database of the ledger posting's split lines.
bool QuenlorTILLConnect(SvrContext& ctx);

// First non-loopback network interface (in name order) as "AA-BB-CC-DD-EE-FF".
std::string sdm_GetMacAddress(const std::string& sysNetDir = "/sys/class/net");
std::string sdm_GetLanaMacAddress(int lana, const std::string& sysNetDir = "/sys/class/net");
// The machine id: the first 8 hexadecimal digits of the machine-id, upper case.
std::string sdm_GetVolumeSerial(const std::string& machineIdFile = "/etc/machine-id");

}  // namespace qshell
