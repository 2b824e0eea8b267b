#pragma once
// A server killed between two commits of one trigger, then the trigger
// delivered again: what the first run committed plus what the second run
// adds must be what one clean run leaves.
//
// For a scenario of N commits (counted in a clean run: every commit on any
// database file of the fixture's folder, HQ, branches and serial-PIN
// databases alike), each kill point k = 1..N gets databases of its own, made
// by the scenario afresh. A child process runs the trigger's cycle and ends
// with _exit, no clean-up of any kind, as soon as its k-th commit is durable
// (SQLite's WAL hook, which runs once a transaction has committed); the
// parent then puts the trigger back to "0" (its write-back never came),
// delivers it again in a cycle of its own, which opens every connection
// anew as a restarted server does, and compares every HQ and branch table
// but the branches' trigger queues with the clean run's.
//
//   qtest::ExpectCompleteAfterACrashAtEveryCommit([](qtest::ServerFixture& f) {
//     SeedTransfer(f);
//     return qtest::CrashRun::OwnBranch(f, f.AddTrigger("STKIBI", {{"DocNo", "61"}}));
//   });
//
// Left out of the comparison: every RecID (a copy replaced is a new row),
// the counters of SysNumbers and the ledger trace numbers drawn from them
// (a killed run has used its numbers up), and ignoredColumns ("Column" in
// every table, "Table.Column" in one).
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "support/ServerFixture.h"

namespace qtest {

// The trigger a scenario leaves pending and the server that serves it.
struct CrashRun {
  std::string branchDb;  // the database whose SvrTrig holds the trigger
  int64_t trigger = 0;
  std::function<void()> runCycle;  // one cycle of that branch's server
  std::string cleanStatus = "9";   // how a clean run ends it

  // A trigger of the fixture's own branch, run by the fixture's cycle.
  static CrashRun OwnBranch(ServerFixture& f, int64_t trigger);
};

using CrashScenario = std::function<CrashRun(ServerFixture&)>;

void ExpectCompleteAfterACrashAtEveryCommit(const CrashScenario& scenario,
                                            const std::set<std::string>& ignoredColumns = {});

}  // namespace qtest
