/*
 * Fills a qpost::AgedDriver with the debtor-side SQL, table names, error numbers and callbacks,
 * and hands it to qpost::RecalcAgedBalances, which drives the recalculation. Recalc carries the
 * account, the run state the driver works in, and the DebtorType and PDC that the keep callback
 * reads from the first period's row. dbal_Upsert writes those kept values only for the first
 * period. The lambdas capture ctx, Account and the local Recalc by reference, so the driver must
 * not keep them past this call.
 */
#include "posting/SysDEBBalance_ReCalc.h"

#include "db/DbError.h"
#include "platform/Formats.h"
#include "posting/AgedBalance.h"
#include "records/TableColumns.h"
#include "records/Upsert.h"
#include "records/vtDebBalance.h"
#include "shell/SysGen.h"
#include "shell/SysLoadData.h"

namespace SysDEBBalance_ReCalc {

using qplat::Q;
using qplat::QF;
using qplat::QI;
using qshell::SvrContext;

namespace {

constexpr const char* kUnit = "SysDEBBalance_ReCalc";

// One call's state.
struct Recalc {
  Recalc(SvrContext& c, std::string account) : ctx(c), Account(std::move(account)) {}
  SvrContext& ctx;
  std::string Account;
  qpost::AgedRun run;
  // What the first period's row keeps through its rewrite.
  std::string KeptDebtorType = "D";
  double KeptPDC = 0;
};

// Selects exactly one balance row by company, debtor-sharing branch (SHDEB), account and period.
// The kept read, the delete and both halves of the upsert use it. It starts with a space so it can
// follow a table name directly.
std::string Key(const Recalc& s, int64_t ap) {
  return " WHERE [CO] = " + Q(s.ctx.CO) + " AND [Branch] = " + Q(s.ctx.SHDEB) + " AND [Account] = " +
         Q(s.Account) + " AND [AP] = " + QI(ap);
}

// P's upsert; the first period's rewrite keeps the row's DebtorType and PDC.
std::string dbal_Upsert(const Recalc& s, int64_t P, const qpost::AgedFigures& f, const qpost::AgedStamp& stamp,
                        bool first) {
  const SvrContext& ctx = s.ctx;
  // Only the first period's row takes the kept values. Every later period is written with
  // DebtorType "D" and PDC 0.
  const std::string debtorType = first ? s.KeptDebtorType : "D";
  const double pdc = first ? s.KeptPDC : 0;
  // The whole row of the balance record, the period balances too, with the
  // blanks the statement has always had.
  static const std::string names =
      qrec::BracketedNames(qrec::AllColumnsOf<qrec::TDebBalance>(), {{"D090", 2}, {"DTOMacID", 2}}) + "   ";
  // The UPDATE sets only the aged columns and the stamp, so an existing row's DebtorType and PDC
  // stay as they are. Only the INSERT writes the whole row.
  return qrec::UpsertSQL("SELECT [RecID] FROM DEBBalance" + Key(s, P),
                         "UPDATE DEBBalance SET " + qpost::AgedAssignments(f, stamp) + Key(s, P),
                         "INSERT INTO DEBBalance ( " + names + " ) VALUES ( " + Q(ctx.CO) + "," + Q(ctx.SHDEB) + "," +
                             Q(debtorType) + "," + Q(s.Account) + "," + QI(P) + "," + qpost::AgedValues(f.aged) + "," +
                             QF(pdc) + "," + qpost::AgedStampValues(stamp) + "," + qpost::AgedValues(f.balances) + ")");
}

}  // namespace

bool deb_Calc_OI_Aged_Balance(SvrContext& ctx, const std::string& Account, int64_t AP) {
  Recalc s(ctx, Account);
  qpost::AgedDriver d;
  d.unit = kUnit;
  d.accountKey = "DEBBalance " + ctx.CO + "/" + ctx.SHDEB + "/" + Account;
  d.routine = "deb_Calc_OI_Aged_Balance";
  // The earliest period of the debtor's transactions. periodsSql later receives it as minAP, the
  // lower bound of the periods to build.
  d.minApSql = std::string("SELECT MIN([AP]) AS MinAP ") + "\r\n FROM DebTxan" + "\r\n WHERE [CO] = " +
               Q(ctx.CO) + "\r\n AND [Branch] = " + Q(ctx.SHDEB) + "\r\n AND [Account] = " + Q(Account);
  d.minApTable = "DebTxan";
  // Read so that the row's DebtorType and PDC can outlive the delete of the same row below.
  d.keptSql = "SELECT [DebtorType], [PDC] FROM DEBBalance " + Key(s, AP);
  d.keptTable = "DEBBalance";
  d.lastRowSql = std::string("SELECT MAX([AP]) AS MaxAP ") + "\r\n FROM DEBBalance" + "\r\n WHERE [CO] = " +
                 Q(ctx.CO) + "\r\n AND [Branch] = " + Q(ctx.SHDEB) + "\r\n AND [Account] = " + Q(Account);
  d.keep = [&s](const qdb::ResultSet& rs) {
    s.KeptDebtorType = rs.FieldByName("DebtorType").AsString();
    s.KeptPDC = rs.FieldByName("PDC").AsFloat();
  };
  d.deleteSql = "DELETE FROM DEBBalance " + Key(s, AP);
  d.periodsTable = "SysAP";
  d.stepPrefix = "dbal_";
  d.txTable = "DEBTxan";
  d.periodsErrorNo = "DBAL-01";
  d.sumsErrorNo = "DBAL-02";
  // On the debtor side, debits are the open items aged by period, and credits are applied against
  // them, oldest first.
  d.aged = qpost::kAgedDebits;
  d.applied = qpost::kAgedCredits;
  d.sumsClearBalance = false;
  d.sharedGrid = false;
  // SysAP is filtered by company only, not by branch. It yields every period from the account's
  // first period up to P, in ascending order.
  d.periodsSql = [&ctx](int64_t minAP, int64_t P) {
    return std::string("SELECT [AP] FROM SysAP") + "\r\n WHERE [CO] = " + Q(ctx.CO) +
           "\r\n AND [AP] >= " + QI(minAP) + "\r\n AND [AP] <= " + QI(P) + "\r\n ORDER BY [AP] ";
  };
  // For each period up to P: Debits is the sum of the "D" amounts and Credits is the negated sum
  // of every other amount, each rounded to 3 decimals. For example, a period with a 100 debit and
  // a 40 credit gives Debits 100 and Credits -40. Credits therefore arrive negative.
  d.sumsSql = [&ctx, &Account](int64_t P) {
    return std::string("SELECT [Account], [AP], ") + " ROUND(SUM(CASE WHEN [DrCr]=" + Q("D") +
           " THEN [Amount] ELSE 0 END),3) AS Debits, " + " ROUND(SUM(CASE WHEN [DrCr]=" + Q("D") +
           " THEN 0 ELSE [Amount]*-1 END),3) AS Credits " + " FROM DEBTxan " +
           " WHERE [CO] = " + Q(ctx.CO) + " AND [Branch] = " + Q(ctx.SHDEB) + " AND [Account] = " + Q(Account) +
           " AND [AP] <= " + QI(P) + " GROUP BY [Account], [AP] " + " ORDER BY [AP] ";
  };
  // The net open balance, with debit rows positive and all others negative, rounded to 2 decimals.
  // When before is true it covers every period earlier than P; otherwise it covers period P alone.
  d.balanceSql = [&ctx, &Account](int64_t P, bool before) {
    return std::string("SELECT ROUND(SUM(CASE WHEN [DrCr]=") + Q("D") +
           " THEN [Balance] ELSE [Balance]*-1 END),2) AS Balance " + " FROM DEBTxan " +
           " WHERE [CO] = " + Q(ctx.CO) + " AND [Branch] = " + Q(ctx.SHDEB) + " AND [Account] = " + Q(Account) +
           (before ? " AND [AP] < " : " AND [AP] = ") + QI(P);
  };
  d.upsertSql = [&s](int64_t P, const qpost::AgedFigures& f, const qpost::AgedStamp& stamp, bool first) {
    return dbal_Upsert(s, P, f, stamp, first);
  };
  // The result is the driver's own.
  return qpost::RecalcAgedBalances(ctx, s.run, AP, d);
}

}  // namespace SysDEBBalance_ReCalc
