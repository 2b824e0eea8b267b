#pragma once
// The ageing core that the debtor and creditor aged-balance recalculations
// share. A work table (the WorkGrid layout: "AP", "Age", "Debits", "Credits",
// "Balance"; row 0 the header) holds one data row per period from the
// account's first period up to the period being computed; the open side of
// the ledger is aged by the period it arose in and the other side is applied
// to the oldest amounts first.
#include <array>
#include <cstdint>
#include <string>

#include "db/ResultSet.h"
#include "shell/SvrContext.h"

namespace qrec {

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

}  // namespace qrec
