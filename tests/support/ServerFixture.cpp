/*
 * Runs the server end to end against temporary SQLite files. The constructor seeds an HQ database
 * and a branch database, points the shared SvrContext at them and connects. Each RunCycle then
 * makes one pass over the branches. Seed rows and triggers go straight into the files through
 * fresh connections. The snapshot helpers render every table as sorted text rows, so a repeated
 * trigger run or a fresh balance recalculation can be compared row for row, with differences
 * reported as gtest failures.
 */
#include "support/ServerFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/Clock.h"
#include "platform/Formats.h"
#include "posting/SysCRDBalance_ReCalc.h"
#include "posting/SysDEBBalance_ReCalc.h"
#include "shell/DataUMod.h"
#include "server/SysControl.h"
#include "support/TestDb.h"

namespace qtest {

using qplat::Q;

ServerFixture::ServerFixture() : procs(qserver::DefaultProcessors()) {
  // The clock is fixed before anything is seeded or connected, so the dates and times that
  // processors stamp are predictable; the destructor releases it.
  qplat::Clock::Instance().SetFixed("2024/03/07", "09:05:03");
  hqPath = MakeDb(dir, "hq.db");
  branchPath = MakeDb(dir, "branch001.db");
  // Period 100 spans the month of the fixed clock date and period 99 the month before, so postings
  // made at the fixed date fall in period 100.
  Hq("INSERT INTO SVRControl (CO, Branch, Status, DBServer, DBName, DBUser, DBPass) "
     "VALUES ('01','001','A','localhost','branch001.db','sa','secret');"
     "INSERT INTO SysBrShare (CO, BRANCH, SHSTK, SHCRD, SHDEB, SHGLG, SHPUR, SHVIP) "
     "VALUES ('01','001','001','001','001','001','001','001');"
     "INSERT INTO SysBranch (CO, Branch, BRName, ShortName, TradingBranch, BranchCategory) VALUES "
     "('01','000','Head Office','HO','Y','H'),('01','001','Main Street','Main','Y','B'),"
     "('01','002','North Mall','North','Y','B'),('01','003','South Mall','South','Y','B');"
     "INSERT INTO SYSUser (UserCode, DefAccount) VALUES ('SYSTEM','CASH');"
     "INSERT INTO SysAP (CO, AP, FromDate, ToDate) VALUES ('01',99,'2024/02/01','2024/02/29'),"
     "('01',100,'2024/03/01','2024/03/31');");
  UseTempHq(ctx, dir, ui);
  ctx.Processors = &procs;
  ctx.PrgVersion = "1.0.0";
  ctx.con_DefCO = "01";
  ctx.con_DefBranch = "001";
  // Connecting is the last step, after the processors, version, company and branch are set in ctx.
  qshell::QuenlorConnect(ctx);
}

ServerFixture::~ServerFixture() { qplat::Clock::Instance().Release(); }

int64_t ServerFixture::AddTrigger(const std::string& txTp, const std::map<std::string, std::string>& fields) {
  // For example, {"DocNo","61"} gives the columns [Branch], [CO], [DocNo], [Status], [TxTp] in
  // that order, with the values in the same order.
  std::map<std::string, std::string> f = {{"Status", "0"}, {"CO", "01"}, {"Branch", "001"}, {"TxTp", txTp}};
  for (const auto& [k, v] : fields) f[k] = v;
  std::string cols, vals;
  for (const auto& [k, v] : f) {
    cols += (cols.empty() ? "" : ", ") + ("[" + k + "]");
    vals += (vals.empty() ? "" : ", ") + Q(v);
  }
  auto c = OpenDb(branchPath);
  c->ExecuteBatch("INSERT INTO SvrTrig (" + cols + ") VALUES (" + vals + ")");
  // The new RecID is read back as the table's largest, on the same connection as the insert.
  return c->Query("SELECT MAX(RecID) AS R FROM SvrTrig")["R"].AsInteger();
}

void ServerFixture::RunCycle() {
  // Reconnects only when the connection is down, so a test that disconnected between cycles still
  // gets a pass.
  if (!ctx.vData.Quenlor.Connected()) qshell::QuenlorConnect(ctx);
  // Branches are processed only when GetSystemUser succeeds; otherwise the cycle does nothing
  // more.
  if (qserver::GetSystemUser(ctx)) qserver::sc_ProcessBranches(ctx);
}

TriggerRow ServerFixture::Trigger(int64_t recId) const {
  auto c = OpenDb(branchPath);
  auto rs = c->Query("SELECT * FROM SvrTrig WHERE RecID = " + std::to_string(recId));
  TriggerRow t;
  // An unknown RecID yields a TriggerRow with every field empty.
  if (rs.Eof()) return t;
  t.Status = rs["Status"].AsString();
  t.ReturnMSG = rs["ReturnMSG"].AsString();
  t.ProcessUser = rs["ProcessUser"].AsString();
  t.ProcessMacID = rs["ProcessMacID"].AsString();
  t.ProcessDate = rs["ProcessDate"].AsString();
  t.ProcessTime = rs["ProcessTime"].AsString();
  return t;
}

void ServerFixture::Hq(const std::string& sql) const { Exec(hqPath, sql); }
void ServerFixture::Branch(const std::string& sql) const { Exec(branchPath, sql); }
std::string ServerFixture::HqScalar(const std::string& sql) const { return Scalar(hqPath, sql); }
std::string ServerFixture::BranchScalar(const std::string& sql) const { return Scalar(branchPath, sql); }

int64_t ServerFixture::UnbalancedTraces() const {
  // A trace counts when its debits minus its credits are off by more than 0.001, which absorbs
  // floating-point rounding: D 10.00 against C 9.995 leaves 0.005 and counts.
  return std::stoll(HqScalar("SELECT COUNT(*) FROM (SELECT GLTrace FROM GLGAccTxans GROUP BY GLTrace HAVING "
                             "abs(SUM(CASE DrCr WHEN 'D' THEN Amount ELSE -Amount END)) > 0.001)"));
}

int64_t ServerFixture::HqCount(const std::string& table, const std::string& where) const {
  return qplat::StrToInt(Scalar(hqPath, "SELECT COUNT(*) FROM " + table + (where.empty() ? "" : " WHERE " + where)));
}

using Snapshot = TableSnapshot;

Snapshot SnapshotTables(const std::string& path, const std::set<std::string>& skipTables,
              const std::set<std::string>& ignoredColumns) {
  Snapshot out;
  auto c = OpenDb(path);
  auto tables = c->Query("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'");
  for (; !tables.Eof(); tables.Next()) {
    const std::string table = tables.FieldAt(0).AsString();
    if (skipTables.count(table)) continue;
    auto rs = c->Query("SELECT * FROM [" + table + "]");
    // out[table] is created even for an empty table, so rows that appear later in that table are
    // still reported.
    auto& rows = out[table];
    for (; !rs.Eof(); rs.Next()) {
      std::string row;
      for (int i = 0; i < rs.FieldCount(); ++i) {
        const std::string name = rs.FieldAt(i).Name();
        if (ignoredColumns.count(name) || ignoredColumns.count(table + "." + name)) continue;
        row += (row.empty() ? "" : "|") + name + "=" + rs.FieldAt(i).AsString();
      }
      rows.push_back(std::move(row));
    }
    // Sorting gives each table one fixed order, which both the equality test and set_difference in
    // ExpectSameTables rely on.
    std::sort(rows.begin(), rows.end());
  }
  return out;
}

void ExpectSameTables(const std::string& db, const Snapshot& before, const Snapshot& after, const std::string& what) {
  for (const auto& [table, rows] : before) {
    const auto it = after.find(table);
    const std::vector<std::string> none;
    // A table missing from after compares as empty, so all its rows are reported gone; tables
    // found only in after are never checked.
    const auto& now = it == after.end() ? none : it->second;
    if (rows == now) continue;
    std::vector<std::string> gone, added;
    // Duplicates count: two identical rows before and one after report one row gone.
    std::set_difference(rows.begin(), rows.end(), now.begin(), now.end(), std::back_inserter(gone));
    std::set_difference(now.begin(), now.end(), rows.begin(), rows.end(), std::back_inserter(added));
    std::string text;
    for (const auto& r : gone) text += "\n  - " + r;
    for (const auto& r : added) text += "\n  + " + r;
    // ADD_FAILURE is nonfatal, so the loop goes on and every differing table is reported.
    ADD_FAILURE() << db << " table " << table << " " << what << " (" << rows.size() << " rows, now "
                  << now.size() << "):" << text;
  }
}

namespace {

Snapshot Take(const std::string& path, const std::set<std::string>& skipTables,
              const std::set<std::string>& ignoredColumns) {
  return SnapshotTables(path, skipTables, ignoredColumns);
}

void Compare(const std::string& db, const Snapshot& before, const Snapshot& after,
             const std::string& what = "changed when the trigger ran again") {
  ExpectSameTables(db, before, after, what);
}

}  // namespace

void ExpectRerunRebuildsBalances(ServerFixture& f, int64_t trigger, const std::string& balanceTable,
                                 std::set<std::string> ignoredColumns) {
  // The rebuilt rows are new rows: only their RecID may differ.
  ignoredColumns.insert(balanceTable + ".RecID");
  // Snapshots are taken after the first run and before the deletion; the branch's SvrTrig is
  // skipped because the rerun rewrites the trigger's own row.
  const Snapshot hq = Take(f.hqPath, {}, ignoredColumns);
  const Snapshot branch = Take(f.branchPath, {"SvrTrig"}, ignoredColumns);
  const auto balances = hq.find(balanceTable);
  // On failure ASSERT_TRUE returns from this function, so nothing is deleted when there were no
  // balance rows to rebuild.
  ASSERT_TRUE(balances != hq.end() && !balances->second.empty()) << "the first run left no " << balanceTable << " rows";
  const std::string key = " WHERE RecID = " + std::to_string(trigger);
  // Every row of the table is deleted, not only the rows of this trigger's accounts.
  Exec(f.hqPath, "DELETE FROM [" + balanceTable + "]");
  Exec(f.branchPath, "UPDATE SvrTrig SET Status = '0'" + key);
  f.RunCycle();
  EXPECT_NE(Scalar(f.branchPath, "SELECT Status FROM SvrTrig" + key), "0") << "not processed again";
  Compare("HQ", hq, Take(f.hqPath, {}, ignoredColumns));
  Compare("Branch", branch, Take(f.branchPath, {"SvrTrig"}, ignoredColumns));
}

void RecalculateBalances(ServerFixture& f, const std::string& balanceTable) {
  const bool debtors = balanceTable == "DEBBalance";
  ASSERT_TRUE(debtors || balanceTable == "CRDBalances") << balanceTable;
  const std::string txans = debtors ? "DEBTxan" : "CRDTxans";
  // Transactions are read under the sharing branch from ctx, not under ctx's own branch code.
  const std::string sharing = debtors ? f.ctx.SHDEB : f.ctx.SHCRD;
  // Each account comes with its earliest period: DEBTxan rows for account A in periods 99 and 100
  // give the single row (A, 99).
  const Rows accounts = f.HqRows("SELECT Account, MIN(AP) AS AP FROM [" + txans + "] WHERE CO = " + Q(f.ctx.CO) +
                                 " AND Branch = " + Q(sharing) + " GROUP BY Account");
  ASSERT_FALSE(accounts.empty()) << "no " << txans << " rows to recalculate from";
  const auto recalc = [&](const std::string& account, int64_t ap) {
    // The creditor recalculation takes the account and the period as one braced value.
    const bool ok = debtors ? SysDEBBalance_ReCalc::deb_Calc_OI_Aged_Balance(f.ctx, account, ap)
                            : SysCRDBalance_ReCalc::Calc_OI_Aged_Balance(f.ctx, {account, ap});
    EXPECT_TRUE(ok) << "recalculation of " << account << " from period " << ap << " failed";
  };
  for (const auto& row : accounts) {
    const std::string& account = row.at(0);
    recalc(account, qplat::StrToInt(row.at(1)));
    // A row of a period after the current one (a posting dated ahead) is
    // recalculated from its own period too, so it is checked whatever a
    // recalculation from the first period reaches.
    for (const auto& later : f.HqRows("SELECT DISTINCT AP FROM [" + balanceTable + "] WHERE CO = " + Q(f.ctx.CO) +
                                      " AND Branch = " + Q(sharing) + " AND Account = " + Q(account) +
                                      " AND AP > " + std::to_string(f.ctx.CurAP) + " ORDER BY AP"))
      recalc(account, qplat::StrToInt(later.at(0)));
  }
}

void ExpectBalancesAsRecalculated(ServerFixture& f, const std::string& balanceTable) {
  // Narrows a snapshot to balanceTable alone, with an empty row list when it is absent, so no
  // other table is compared.
  const auto only = [&](const Snapshot& all) {
    const auto it = all.find(balanceTable);
    return Snapshot{{balanceTable, it == all.end() ? std::vector<std::string>{} : it->second}};
  };
  const Snapshot before = only(Take(f.hqPath, {}, {"RecID"}));
  RecalculateBalances(f, balanceTable);
  Compare("HQ", before, only(Take(f.hqPath, {}, {"RecID"})), "differs from a fresh recalculation");
}

void ExpectRedeliveryChangesNothing(ServerFixture& f, int64_t trigger, const std::set<std::string>& ignoredColumns,
                                    const std::string& branchPath) {
  // An empty branchPath falls back to the fixture's own branch database, and the cycle is the
  // fixture's own.
  ExpectRedeliveryChangesNothingAt(f, trigger, ignoredColumns, branchPath.empty() ? f.branchPath : branchPath,
                                   [&f] { f.RunCycle(); });
}

void ExpectRedeliveryChangesNothingAt(ServerFixture& f, int64_t trigger, const std::set<std::string>& ignoredColumns,
                                      const std::string& branchDb, const std::function<void()>& runCycle) {
  const Snapshot hq = Take(f.hqPath, {}, ignoredColumns);
  const Snapshot branch = Take(branchDb, {"SvrTrig"}, ignoredColumns);
  const std::string key = " WHERE RecID = " + std::to_string(trigger);
  // Only Status is reset; ReturnMSG and the Process columns keep the first run's values until the
  // rerun writes them.
  Exec(branchDb, "UPDATE SvrTrig SET Status = '0'" + key);
  runCycle();
  EXPECT_NE(Scalar(branchDb, "SELECT Status FROM SvrTrig" + key), "0") << "not processed again";
  Compare("HQ", hq, Take(f.hqPath, {}, ignoredColumns));
  Compare("Branch", branch, Take(branchDb, {"SvrTrig"}, ignoredColumns));
}

}  // namespace qtest
