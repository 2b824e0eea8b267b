#pragma once
// The connection set of the server: six named connections, and on SQL Server a
// seventh session to HQ that only holds the served pair's application lock.
#include "db/DbConnection.h"

namespace qdb {

struct TvData {
  DbConnection Quenlor{"Quenlor"};          // HQ
  DbConnection QuenlorTILL{"QuenlorTILL"};  // local work database of the ledger posting
  DbConnection Branch{"Branch"};            // the branch being processed
  DbConnection HQVPN{"HQVPN"};              // HQ serial-PIN database
  DbConnection QuenlorCommon{"QuenlorCommon"};
  DbConnection BrVPN{"BrVPN"};              // branch serial-PIN database
  // Open for the life of the process: the HQ connection itself is closed after
  // every tick, and the lock would go with it.
  DbConnection QuenlorLock{"QuenlorLock"};

  // Relative SQLite paths are taken from the configuration folder.
  void SetBaseDir(const std::string& dir) {
    for (DbConnection* c : {&Quenlor, &QuenlorTILL, &Branch, &HQVPN, &QuenlorCommon, &BrVPN, &QuenlorLock})
      c->SetBaseDir(dir);
  }
};

}  // namespace qdb
