#include "posting/AgedBalance.h"

#include <algorithm>
#include <vector>

#include "db/DbConnection.h"
#include "platform/Formats.h"
#include "shell/ProcessorKit.h"
#include "shell/SysGen.h"
#include "shell/SysLoadData.h"

namespace qpost {

using qplat::Q;
using qplat::QF;
using qplat::QI;
using qshell::WorkGridTable;

WorkGridTable NewAgedWorkTable() { return WorkGridTable({"AP", "Age", "Debits", "Credits", "Balance"}, 2); }

void AddAgedPeriod(WorkGridTable& grid, int64_t ap) {
  if (grid.RowCount() < 2) grid.SetRowCount(2);
  if (grid.Int(kAgedAP, 1) > 0) grid.AddRow();
  const int row = grid.RowCount() - 1;
  grid.SetInt(kAgedAP, row, ap);
  grid.SetInt(kAgedAge, row, 0);
  grid.SetFloat(kAgedDebits, row, 0);
  grid.SetFloat(kAgedCredits, row, 0);
  grid.SetFloat(kAgedBalance, row, 0);
}

void CopyPeriodSums(WorkGridTable& grid, qdb::ResultSet sums, bool withBalance) {
  for (sums.First(); !sums.Eof(); sums.Next()) {
    const int64_t ap = sums.FieldByName("AP").AsInteger();
    const double debits = sums.FieldByName("Debits").AsFloat();
    const double credits = sums.FieldByName("Credits").AsFloat();
    for (int row = 1; row < grid.RowCount(); ++row) {
      if (grid.Int(kAgedAP, row) != ap) continue;
      grid.SetInt(kAgedAge, row, 0);
      grid.SetFloat(kAgedDebits, row, debits);
      grid.SetFloat(kAgedCredits, row, credits);
      if (withBalance) grid.SetFloat(kAgedBalance, row, 0);
    }
  }
}

std::array<double, 8> AgeOpenItems(WorkGridTable& grid, AgedColumn agedColumn, AgedColumn appliedColumn) {
  const int last = grid.RowCount() - 1;
  double carry = grid.ColumnSum(appliedColumn, 1, last);

  int64_t age = 1;
  for (int row = last; row >= 1; --row) {
    grid.SetInt(kAgedAge, row, age);
    if (age < 8) ++age;
  }

  std::array<double, 8> bucket{};
  for (int row = last; row >= 1; --row) {
    const int64_t a = grid.Int(kAgedAge, row);
    if (a >= 8)
      bucket[7] += grid.Float(agedColumn, row);
    else
      bucket[static_cast<size_t>(a - 1)] = grid.Float(agedColumn, row);
  }

  std::array<double, 8> aged{};
  for (size_t k = 8; k-- > 0;) {
    const double x = carry + bucket[k];
    if (x < 0) {
      aged[k] = 0;
      carry = x;
    } else {
      aged[k] = x;
      carry = 0;
    }
  }
  aged[0] += carry;  // more applied than there was to apply it to
  return aged;
}

AgedStamp AgedStampNow(qshell::SvrContext& ctx) {
  return AgedStamp{qshell::sg_Date(ctx), qshell::sg_Time(), ctx.SvrUser, ctx.MacID};
}

std::string AgedAssignments(const AgedFigures& f, const AgedStamp& s) {
  static const char* const kAged[] = {"[DCurr] = ", "[D030] = ", "[D060] = ", "[D090] = ",
                                      "[D120] = ",  "[D150] = ", "[D180] = ", "[Dover] = "};
  static const char* const kBalances[] = {"[BCurr] = ", "[B030] = ", "[B060] = ", "[B090] = ",
                                          "[B120] = ",  "[B150] = ", "[B180] = ", "[BOver] = "};
  std::string out;
  for (size_t i = 0; i < 8; ++i) out += kAged[i] + QF(qshell::sg_Round(2, f.aged[i])) + ",";
  for (size_t i = 0; i < 8; ++i) out += kBalances[i] + QF(qshell::sg_Round(2, f.balances[i])) + ",";
  out += "[DTODate] = " + Q(s.date) + ",";
  out += "[DTOTime] = " + Q(s.time) + ",";
  out += "[DTOUser] = " + Q(s.user) + ",";
  out += "[DTOMacID] = " + Q(s.macId);
  return out;
}

std::string AgedValues(const std::array<double, 8>& amounts) {
  std::string out;
  for (size_t i = 0; i < amounts.size(); ++i) {
    if (i) out += ",";
    out += QF(qshell::sg_Round(2, amounts[i]));
  }
  return out;
}

std::string AgedStampValues(const AgedStamp& s) {
  return Q(s.date) + "," + Q(s.time) + "," + Q(s.user) + "," + Q(s.macId);
}

void ShowAgedSqlError(qshell::SvrContext& ctx, const std::string& unit, const std::string& errorNo,
                      const std::string& table, const qdb::DbError& e, const std::string& routine) {
  qshell::pk_ShowTableError(ctx, table, e.what(), unit, routine, errorNo);
}

void WriteAgedPeriod(qshell::SvrContext& ctx, AgedRun& run, int64_t P, const std::string& upsert) {
  if (run.Rewrites(P)) {
    qshell::sg_AddSQL(ctx, run.PendingDelete, "NEW");
    qshell::sg_AddSQL(ctx, upsert);
    run.PendingDelete.clear();
  } else {
    qshell::sg_AddSQL(ctx, upsert, "NEW");
  }
  // A failure is reported there; the next period goes on.
  if (!qshell::sg_ExecSQL(ctx)) run.WriteFailed = true;
}

namespace {

// One balance figure: the open amounts of period P or of every period before it.
double CalcBalanceByPeriod(qshell::SvrContext& ctx, int64_t P, bool before, const AgedDriver& d) {
  try {
    const qdb::ResultSet rs = ctx.vData.Quenlor.Query(d.balanceSql(P, before));
    return rs.Eof() ? 0 : rs.FieldByName("Balance").AsFloat();
  } catch (const qdb::DbError& e) {
    ShowAgedSqlError(ctx, d.unit, "DBAL-03", d.txTable, e, d.stepPrefix + "Calc_Balance_By_Period");
    return 0;
  }
}

AgedOutcome CalcPeriodBalances(qshell::SvrContext& ctx, AgedRun& run, qshell::WorkGridTable& grid, int64_t P,
                               const AgedDriver& d) {
  // P, P1 .. P6; 0 where the calendar has no such period, and every one
  // after it too.
  std::array<int64_t, 7> prev{P};
  for (size_t i = 1; i < prev.size() && prev[i - 1] != 0; ++i) prev[i] = qshell::sld_GetPrevAP(ctx, prev[i - 1], 1);
  try {
    CopyPeriodSums(grid, ctx.vData.Quenlor.Query(d.sumsSql(P)), d.sumsClearBalance);
  } catch (const qdb::DbError& e) {
    ShowAgedSqlError(ctx, d.unit, d.sumsErrorNo, d.txTable, e, d.stepPrefix + "Calc_Period_Balances");
    return AgedOutcome::ReadFailed;
  }

  AgedFigures f;
  f.aged = AgeOpenItems(grid, d.aged, d.applied);
  // A column whose period does not exist stays 0: asked for "period 0" it
  // would count the transactions of no period once per missing column. The
  // last column then takes everything older than the oldest column that has
  // a period, so each transaction counts once across the row.
  size_t oldest = 0;
  f.balances[0] = CalcBalanceByPeriod(ctx, prev[0], false, d);
  for (size_t i = 1; i < 7 && prev[i] != 0; ++i) {
    f.balances[i] = CalcBalanceByPeriod(ctx, prev[i], false, d);
    oldest = i;
  }
  f.balances[7] = CalcBalanceByPeriod(ctx, prev[oldest], true, d);

  const AgedStamp stamp = AgedStampNow(ctx);
  WriteAgedPeriod(ctx, run, P, d.upsertSql(P, f, stamp, run.Rewrites(P)));
  return AgedOutcome::Written;
}

// The work table of the periods from the account's first up to P, then P's row.
AgedOutcome CalculateBalance(qshell::SvrContext& ctx, AgedRun& run, int64_t P, const AgedDriver& d) {
  std::vector<int64_t> periods;
  try {
    for (qdb::ResultSet rs = ctx.vData.Quenlor.Query(d.periodsSql(run.MinAP, P)); !rs.Eof(); rs.Next())
      periods.push_back(rs.FieldByName("AP").AsInteger());
  } catch (const qdb::DbError& e) {
    ShowAgedSqlError(ctx, d.unit, d.periodsErrorNo, d.periodsTable, e, d.stepPrefix + "Calculate_Balance");
    return AgedOutcome::ReadFailed;
  }
  qshell::WorkGridTable own;
  if (d.sharedGrid)
    qshell::sg_ResetGrid(ctx.WorkGrid, false, 0);
  else
    own = NewAgedWorkTable();
  if (periods.empty()) return AgedOutcome::NotComputed;
  qshell::WorkGridTable& grid = d.sharedGrid ? ctx.WorkGrid : own;
  for (const int64_t ap : periods) AddAgedPeriod(grid, ap);
  return CalcPeriodBalances(ctx, run, grid, P, d);
}

bool RecalcAccount(qshell::SvrContext& ctx, AgedRun& run, int64_t AP, const AgedDriver& d) {
  try {
    const qdb::ResultSet rs = ctx.vData.Quenlor.Query(d.minApSql);
    run.MinAP = rs.Eof() ? 0 : rs.FieldByName("MinAP").AsInteger();
  } catch (const qdb::DbError& e) {
    ShowAgedSqlError(ctx, d.unit, "999999", d.minApTable, e, d.routine);
    return false;
  }
  // What the row keeps through its rewrite is read before it goes.
  try {
    const qdb::ResultSet rs = ctx.vData.Quenlor.Query(d.keptSql);
    if (!rs.Eof()) d.keep(rs);
  } catch (const qdb::DbError& e) {
    ShowAgedSqlError(ctx, d.unit, "999999", d.keptTable, e, d.routine);
    return false;
  }

  // A posting dated in a later period than the current one writes that
  // period's row; from then on every recalculation of the account runs up to
  // the latest period holding a row, so no row keeps older figures.
  int64_t lastRowAP = 0;
  try {
    const qdb::ResultSet rs = ctx.vData.Quenlor.Query(d.lastRowSql);
    lastRowAP = rs.Eof() ? 0 : rs.FieldByName("MaxAP").AsInteger();
  } catch (const qdb::DbError& e) {
    ShowAgedSqlError(ctx, d.unit, "999999", d.keptTable, e, d.routine);
    return false;
  }

  run.FirstAP = AP;
  run.PendingDelete = d.deleteSql;
  // A period before the account's first transaction has nothing to write:
  // its row just goes. A period that could not be read keeps its row.
  if (CalculateBalance(ctx, run, AP, d) == AgedOutcome::NotComputed) {
    qshell::sg_AddSQL(ctx, run.PendingDelete, "NEW");
    if (!qshell::sg_ExecSQL(ctx)) run.WriteFailed = true;
  }
  run.PendingDelete.clear();
  const int64_t lastAP = std::max(ctx.CurAP, lastRowAP);
  if (AP >= lastAP) return !run.WriteFailed;

  const int64_t N = qshell::sld_GetNextAP(ctx, AP);
  std::vector<int64_t> later;
  try {
    // Read whole before any of them is computed: the per-period steps
    // have cursors of their own.
    for (qdb::ResultSet rs = ctx.vData.Quenlor.Query(std::string("SELECT [AP] FROM SysAP") +
                                                     "\r\n WHERE [CO] = " + Q(ctx.CO) + "\r\n AND [AP] >= " + QI(N) +
                                                     "\r\n AND [AP] <= " + QI(lastAP) + "\r\n ORDER BY [AP] ");
         !rs.Eof(); rs.Next())
      later.push_back(rs.FieldByName("AP").AsInteger());
  } catch (const qdb::DbError& e) {
    ShowAgedSqlError(ctx, d.unit, "999999", d.periodsTable, e, d.routine);
    return false;
  }
  for (const int64_t P : later) CalculateBalance(ctx, run, P, d);
  return !run.WriteFailed;
}

}  // namespace

std::string AgedAccountLockSQL(const std::string& accountKey, int timeoutMs) {
  return "DECLARE @LockResult INT ; EXEC @LockResult = sp_getapplock @Resource = " + Q("QHO aged " + accountKey) +
         ", @LockMode = 'Exclusive', @LockOwner = 'Transaction', @LockTimeout = " + std::to_string(timeoutMs) +
         " ; SELECT @LockResult AS LockResult";
}

bool RecalcAgedBalances(qshell::SvrContext& ctx, AgedRun& run, int64_t AP, const AgedDriver& d) {
  qshell::pk_RequireEmptyBatch(ctx, d.routine);
  qdb::DbConnection& hq = ctx.vData.Quenlor;
  // A transaction the caller holds already keeps the account to itself.
  if (hq.InTransaction()) return RecalcAccount(ctx, run, AP, d);

  // Other server processes post to the same shared accounts and recalculate
  // them. Reading the transactions and writing the rows in one write
  // transaction makes every recalculation of an account wait for the one
  // before it, so the last to run has read every posting committed before it
  // and no older figures overwrite newer ones. SQLite's write lock is taken
  // before the first read; SQL Server's reads take no such lock, so an
  // application lock per account, held to the commit, stands in for it.
  qshell::HqTransaction tx(ctx);
  if (hq.RawDriver()->IsSqlServer()) {
    const qdb::ResultSet rs = hq.Query(AgedAccountLockSQL(d.accountKey, kAgedLockTimeoutMs));
    const int64_t granted = rs.Eof() ? -999 : rs.FieldByName("LockResult").AsInteger();
    if (granted < 0)
      throw qdb::DbConnectionError("The aged balance of " + d.accountKey +
                                   " is still locked by another server (sp_getapplock " + std::to_string(granted) + ")");
  }
  const bool ok = RecalcAccount(ctx, run, AP, d);
  // A failed write was reported where it failed; leaving without the commit
  // leaves none of the account's rows changed rather than some of them.
  if (run.WriteFailed) return false;
  if (tx.Commit()) return ok;
  qshell::sg_ReportHQSQLError(ctx, "COMMIT", ctx.LastBatchError);
  return false;
}

}  // namespace qpost
