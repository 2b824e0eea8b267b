#pragma once
// The ageing core and the driver that the debtor and creditor aged-balance
// recalculations share. A work table (the WorkGrid layout: "AP", "Age",
// "Debits", "Credits", "Balance"; row 0 the header) holds one data row per
// period from the account's first period up to the period being computed; the
// open side of the ledger is aged by the period it arose in and the other side
// is applied to the oldest amounts first.
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "db/DbError.h"
#include "db/ResultSet.h"
#include "shell/SvrContext.h"

namespace qpost {

enum AgedColumn { kAgedAP = 0, kAgedAge = 1, kAgedDebits = 2, kAgedCredits = 3, kAgedBalance = 4 };

// A fresh work table of the WorkGrid layout: the header and one empty data row.
qshell::WorkGridTable NewAgedWorkTable();

// One period into the work table: the empty first data row takes it, later
// periods get rows of their own; the amounts start at 0.
void AddAgedPeriod(qshell::WorkGridTable& grid, int64_t ap);

// The per-period sums ([AP], [Debits], [Credits]) into the rows of the same
// period; periods the table does not hold are ignored. withBalance also zeroes
// "Balance" of a matched row.
void CopyPeriodSums(qshell::WorkGridTable& grid, qdb::ResultSet sums, bool withBalance);

// Ages the data rows (the last row 1, the one before it 2, ..., never above
// 8), takes the amounts of agedColumn into eight buckets (age 8 summing every
// older period) and applies the total of appliedColumn (negative) oldest
// first. What is left of it after the current bucket stays on the current
// one. Returns the aged amounts of ages 1 to 8.
std::array<double, 8> AgeOpenItems(qshell::WorkGridTable& grid, AgedColumn agedColumn, AgedColumn appliedColumn);

// The amounts of one period as the upserts write them.
struct AgedFigures {
  std::array<double, 8> aged{};     // DCurr, D030 .. D180, Dover
  std::array<double, 8> balances{};  // BCurr, B030 .. B180, BOver
};
struct AgedStamp {
  std::string date, time, user, macId;
};

// The HQ date, the local time, the server user and the machine id.
AgedStamp AgedStampNow(qshell::SvrContext& ctx);
// "[DCurr] = '..',[D030] = .. ,[BOver] = '..',[DTODate] = .. ,[DTOMacID] = '..'",
// every amount rounded to 2 decimals.
std::string AgedAssignments(const AgedFigures& f, const AgedStamp& s);
// Eight amounts, rounded to 2 decimals, quoted and joined by ",".
std::string AgedValues(const std::array<double, 8>& amounts);
// The four stamp values quoted and joined by ",".
std::string AgedStampValues(const AgedStamp& s);

// ---- The driver both recalculations share ---------------------------------

// How one period's recalculation ended.
enum class AgedOutcome { Written, NotComputed, ReadFailed };

// A call's progress. The first period's row is deleted and written again in
// one transaction, with the figures it keeps through the rewrite.
struct AgedRun {
  int64_t MinAP = 0;  // the account's first period
  int64_t FirstAP = 0;
  std::string PendingDelete;
  // Some period's write did not commit: the balances are not what they should be.
  bool WriteFailed = false;
  // Whether period P is the first period's rewrite, whose row keeps what it had.
  bool Rewrites(int64_t P) const { return P == FirstAP && !PendingDelete.empty(); }
};

// What sets one recalculation apart: its statements (each spelt as its ledger
// has always sent it), the names and error numbers its messages give, which
// side of the ledger is aged, and what the rewritten row keeps.
struct AgedDriver {
  std::string unit, routine;         // the messages' program and routine
  std::string accountKey;            // the table and the account's key: what one recalculation holds to itself
  std::string minApSql, minApTable;  // the account's first period, as "MinAP"
  std::string keptSql, keptTable;    // what the first period's row keeps; keptTable names the rows' table
  std::string lastRowSql;            // the latest period holding a row of the account, as "MaxAP"
  std::function<void(const qdb::ResultSet&)> keep;  // given that row when there is one
  std::string deleteSql;             // the first period's row
  std::string periodsTable;          // SysAP as the messages spell it

  // One period's computation.
  std::string stepPrefix;                   // "dbal_": the per-period routines' names in messages
  std::string txTable;                      // the transactions as the messages name them
  std::string periodsErrorNo, sumsErrorNo;  // the period list's and the sums' errors ("DBAL-03" the balances')
  AgedColumn aged = kAgedDebits, applied = kAgedCredits;  // the side aged, the side applied oldest first
  bool sumsClearBalance = false;                          // CopyPeriodSums' withBalance
  bool sharedGrid = false;  // ctx.WorkGrid (reset once the periods are read) or a table of its own
  std::function<std::string(int64_t minAP, int64_t P)> periodsSql;  // [AP] from the first period to P
  std::function<std::string(int64_t P)> sumsSql;                    // [AP], Debits, Credits per period up to P
  std::function<std::string(int64_t P, bool before)> balanceSql;    // P's open amounts, or every earlier period's
  // P's upsert; first: P is the first period's rewrite, which keeps what the row had.
  std::function<std::string(int64_t P, const AgedFigures& f, const AgedStamp& stamp, bool first)> upsertSql;
};

// Period AP and every later one up to ctx.CurAP, or up to the latest period
// holding a row of the account when that is later (a posting dated ahead),
// each written through WriteAgedPeriod, all of it (reads included) in one HQ
// write transaction of its own, or in the one the caller holds: another
// process's recalculation of the same account waits for it. False when the
// first period, what its row keeps, the account's latest row or the list of
// later periods cannot be read (reported as "999999"), or
// when some period's write failed or the whole did not commit; then none of
// the account's rows change. A period before the account's first transaction
// loses its row; one that cannot be read keeps it. Not getting the account
// (SQLite's write lock or, on SQL Server, the account's application lock)
// within the busy timeout raises as a locked database does.
bool RecalcAgedBalances(qshell::SvrContext& ctx, AgedRun& run, int64_t AP, const AgedDriver& d);

// How long a recalculation waits for another process's recalculation of the
// same account on SQL Server, as SQLite's busy timeout waits for its write lock.
constexpr int kAgedLockTimeoutMs = 10000;
// SQL Server: the application lock on accountKey, owned by the transaction,
// and sp_getapplock's answer as "LockResult" (0 or 1 granted, below 0 not).
std::string AgedAccountLockSQL(const std::string& accountKey, int timeoutMs);

// Period P's upsert as a batch, after the pending delete when P is the first
// period's rewrite. A failure is reported by the batch and marks the run; the
// later periods are still computed and their failures reported.
void WriteAgedPeriod(qshell::SvrContext& ctx, AgedRun& run, int64_t P, const std::string& upsert);

// "SQL Error on Table: <table> :-" and the database's text, for unit's routine.
void ShowAgedSqlError(qshell::SvrContext& ctx, const std::string& unit, const std::string& errorNo,
                      const std::string& table, const qdb::DbError& e, const std::string& routine);

}  // namespace qpost
