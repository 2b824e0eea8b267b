/*
 * Builds the Common database and the configuration file that the program reads before it connects.
 * common.db gets one vcServices row and one vcSettings row, and MSHelp16.cnf gets a [Common]
 * section naming that database.
 */
#include "support/ProgramFiles.h"

#include <fstream>

#include "support/TestDb.h"

namespace qtest {

std::string MakeCommonAndConfig(const TempDir& dir, int runInterval0) {
  const std::string common = MakeDb(dir, "common.db", "common.sql");
  Exec(common,
       "INSERT INTO vcServices (SvrName, DefCO, DefBranch, RemDBConnector, LocDBConnector, LocDBHost, LocDBDBase, "
       "LocDBUser, LocDBPswd, StartTime, EndTime, RunInterval0, AppType, AppID, AppActive) VALUES "
       "('HQSVR','01','001','SQLITE','SQLITE','hqhost','hq.db','sa','Hq-Pass-9','00:00:00','23:59:59'," +
           std::to_string(runInterval0) +
           ",'WC',7,'N');"
           "INSERT INTO vcSettings (DBDBase) VALUES ('hq.db');");
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before the path is returned.
  std::ofstream(dir.File("MSHelp16.cnf"))
      << "[Common]\nHost=commonhost\nUser=cu\nPswd=Common-Pass-7\nDBName=common.db\nProvider=SQLITE\n";
  return common;
}

}  // namespace qtest
