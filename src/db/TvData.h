#pragma once
// The connection set of the server: six named connections.
#include "db/DbConnection.h"

namespace qdb {

struct TvData {
  DbConnection Quenlor{"Quenlor"};          // HQ
  DbConnection QuenlorTILL{"QuenlorTILL"};  // local work database of the ledger posting
  DbConnection Branch{"Branch"};            // the branch being processed
  DbConnection HQVPN{"HQVPN"};              // HQ serial-PIN database
  DbConnection QuenlorCommon{"QuenlorCommon"};
  DbConnection BrVPN{"BrVPN"};              // branch serial-PIN database

  // Relative SQLite paths are taken from the configuration folder.
  void SetBaseDir(const std::string& dir) {
    for (DbConnection* c : {&Quenlor, &QuenlorTILL, &Branch, &HQVPN, &QuenlorCommon, &BrVPN}) c->SetBaseDir(dir);
  }
};

}  // namespace qdb
