#pragma once
// The end-to-end harness: an HQ database and the branch database of one served
// company and branch, built from schema/, with the control rows in place; a test
// seeds rows and triggers, runs one server cycle and asserts rows and outcomes.
//
//   qtest::ServerFixture f;
//   auto id = f.AddTrigger("POSCSH", {{"DocNo", "123"}});
//   f.RunCycle();
//   EXPECT_EQ(f.Status(id), "9");
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "server/Dispatch.h"
#include "shell/SvrContext.h"
#include "support/RecordingUi.h"
#include "support/TempDir.h"
#include "support/TestDb.h"

namespace qtest {

struct TriggerRow {
  std::string Status, ReturnMSG, ProcessUser, ProcessMacID, ProcessDate, ProcessTime;
};

class ServerFixture {
 public:
  // Company "01", branch "001" served; trading branches 001, 002, 003 and head
  // office 000 (category "H"); "SYSTEM" user with default cash account "CASH";
  // period 100 for the whole test month; clock fixed at 2024/03/07 09:05:03
  // until the fixture goes. Routines that start a new batch raise when
  // statements are pending (ctx.FailOnPendingSQL).
  ServerFixture();
  ~ServerFixture();
  ServerFixture(const ServerFixture&) = delete;
  ServerFixture& operator=(const ServerFixture&) = delete;

  TempDir dir;
  RecordingUi ui;
  qshell::SvrContext ctx;
  qserver::ProcessorRegistry procs;  // starts as the processors compiled in
  std::string hqPath, branchPath;

  // Inserts a pending trigger at the branch ("0", CO 01, Branch 001 unless given).
  int64_t AddTrigger(const std::string& txTp, const std::map<std::string, std::string>& fields = {});
  // GetSystemUser, then one pass over the branches (what a timer tick does).
  void RunCycle();
  TriggerRow Trigger(int64_t recId) const;
  std::string Status(int64_t recId) const { return Trigger(recId).Status; }
  std::string Message(int64_t recId) const { return Trigger(recId).ReturnMSG; }

  // Seeding and reading.
  void Hq(const std::string& sql) const;
  void Branch(const std::string& sql) const;
  std::string HqScalar(const std::string& sql) const;
  std::string BranchScalar(const std::string& sql) const;
  int64_t HqCount(const std::string& table, const std::string& where = "") const;
  // How many of HQ's ledger traces have lines that do not balance.
  int64_t UnbalancedTraces() const;
  Rows HqRows(const std::string& sql) const { return QueryRows(hqPath, sql); }
  Rows BranchRows(const std::string& sql) const { return QueryRows(branchPath, sql); }
  // One row by column name; returns its RecID.
  int64_t HqInsert(const std::string& table, const std::map<std::string, std::string>& values) const {
    return InsertRow(hqPath, table, values);
  }
  int64_t BranchInsert(const std::string& table, const std::map<std::string, std::string>& values) const {
    return InsertRow(branchPath, table, values);
  }
};

// Every table of a database file but skipTables, each as its rows
// "col=value|col=value..." without the ignored columns ("Column" in every
// table, "Table.Column" in one), sorted.
using TableSnapshot = std::map<std::string, std::vector<std::string>>;
TableSnapshot SnapshotTables(const std::string& path, const std::set<std::string>& skipTables,
                             const std::set<std::string>& ignoredColumns);
// A test failure for every table of before whose rows after does not hold
// exactly, naming the rows gone and added; db and what say where and why.
void ExpectSameTables(const std::string& db, const TableSnapshot& before, const TableSnapshot& after,
                      const std::string& what);

// The "safe to run twice" check of a processor whose trigger was processed:
// snapshots every HQ table and every branch table but SvrTrig, puts the
// trigger back to "0" (its write-back lost), runs one cycle and expects the
// trigger processed again and every table exactly as before: no row, posting,
// stock movement or follow-up trigger doubled or changed. The second outcome
// is the caller's to check (a processor may refuse a document it already
// posted). ignoredColumns are left
// out of the comparison in every table (e.g. "RecID" where a processor
// replaces rows whole), or in one table when written "Table.Column" (e.g.
// "DEBBalance.RecID": the aged-balance recalculation rewrites its first
// period's row). Rows compare as sets, in any order.
//
//   const auto id = f.AddTrigger("POSCQA", {...});
//   f.RunCycle();
//   ASSERT_EQ(f.Status(id), "9");
//   qtest::ExpectRedeliveryChangesNothing(f, id);
// branchPath names the trigger's branch database when it is not f's own.
void ExpectRedeliveryChangesNothing(ServerFixture& f, int64_t trigger, const std::set<std::string>& ignoredColumns = {},
                                    const std::string& branchPath = "");
// A posting that committed while its aged-balance recalculation never ran (the
// process died between the two, before the write-back): after the trigger's
// first run, deletes every row of balanceTable at HQ ("DEBBalance",
// "CRDBalances"), puts the trigger back to "0" and runs one cycle. Expects
// every table as after the first run: nothing doubled, and the balance rows
// rebuilt as they were (their RecID aside). The outcome is the caller's to check.
void ExpectRerunRebuildsBalances(ServerFixture& f, int64_t trigger, const std::string& balanceTable,
                                 std::set<std::string> ignoredColumns = {});
// The aged balances as they stand must be what a fresh recalculation from the
// transactions writes: snapshots every row of balanceTable ("DEBBalance" or
// "CRDBalances") at HQ, recalculates every account that has transactions
// ("DEBTxan" / "CRDTxans" under the served company and its debtor- or
// creditor-sharing branch) from its first period, and each row of a period
// after f.ctx.CurAP from its own period too, and expects the rows as they
// were, RecID aside. Call it after a cycle, with no statement pending.
void ExpectBalancesAsRecalculated(ServerFixture& f, const std::string& balanceTable);
// That fresh recalculation on its own: every account with transactions, from
// its first period and from each period after f.ctx.CurAP holding a row.
void RecalculateBalances(ServerFixture& f, const std::string& balanceTable);
// The same for a trigger of branchDb whose pass over that branch runCycle makes
// (a second served branch runs its own cycle).
void ExpectRedeliveryChangesNothingAt(ServerFixture& f, int64_t trigger, const std::set<std::string>& ignoredColumns,
                                      const std::string& branchDb, const std::function<void()>& runCycle);

}  // namespace qtest
