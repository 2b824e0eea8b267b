#pragma once
// What the program needs besides the HQ and branch databases: a Common database
// with the service settings of the served pair and the configuration file.
#include <string>

#include "support/TempDir.h"

namespace qtest {

// In dir: "common.db" with the vcServices row of server "HQSVR", company "01",
// branch "001" (provider "SQLITE", HQ database "hq.db", run window
// 00:00:00-23:59:59, the given interval in seconds, HQ password "Hq-Pass-9")
// and the vcSettings row of "hq.db"; "MSHelp16.cnf" naming it with provider
// "SQLITE" (password "Common-Pass-7"). Returns the Common database's path.
std::string MakeCommonAndConfig(const TempDir& dir, int runInterval0 = 30);

}  // namespace qtest
