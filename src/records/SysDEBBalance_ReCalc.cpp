/*
 * Recomputes the aged open-item balances of one debtor account from period AP onward. A
 * qrec::AgedDriver carries the SQL and callbacks to qrec::RecalcAgedBalances, in the same shape as
 * the creditor recalculation. The keep callback stores the AP row's DebtorType and PDC in the
 * per-call Recalc. The calculate callback builds a fresh local work table of the periods from the
 * run's MinAP to P, loads the debit and credit sums, ages them, adds eight balance figures and
 * upserts the DEBBalance row. Debits count as positive here.
 */
#include "records/SysDEBBalance_ReCalc.h"

#include "db/DbError.h"
#include "platform/Formats.h"
#include "records/AgedBalance.h"
#include "records/Upsert.h"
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
  qrec::AgedRun run;
  // What the first period's row keeps through its rewrite.
  std::string KeptDebtorType = "D";
  double KeptPDC = 0;
};

using qrec::AgedOutcome;

void ShowSqlError(Recalc& s, const std::string& errorNo, const std::string& table, const qdb::DbError& e,
                  const std::string& routine) {
  qrec::ShowAgedSqlError(s.ctx, kUnit, errorNo, table, e, routine);
}

// One bracketed key serves the kept read, the delete and the upsert alike.
std::string Key(const Recalc& s, int64_t ap) {
  return " WHERE [CO] = " + Q(s.ctx.CO) + " AND [Branch] = " + Q(s.ctx.SHDEB) + " AND [Account] = " +
         Q(s.Account) + " AND [AP] = " + QI(ap);
}

// One balance figure: the open amounts of period P (Mode "N") or of every
// period before it.
double dbal_Calc_Balance_By_Period(Recalc& s, int64_t P, const std::string& Mode) {
  // Debits are positive and every other DrCr is negated, rounded to 2 places. Mode "N" picks
  // period P alone; any other value picks every period before P. No row gives 0.
  const std::string sql = std::string("SELECT ROUND(SUM(CASE WHEN [DrCr]=") + Q("D") +
                          " THEN [Balance] ELSE [Balance]*-1 END),2) AS Balance " + " FROM DEBTxan WITH (NOLOCK) " +
                          " WHERE [CO] = " + Q(s.ctx.CO) + " AND [Branch] = " + Q(s.ctx.SHDEB) +
                          " AND [Account] = " + Q(s.Account) + (Mode == "N" ? " AND [AP] = " : " AND [AP] < ") + QI(P);
  try {
    const qdb::ResultSet rs = s.ctx.vData.Quenlor.Query(sql);
    return rs.Eof() ? 0 : rs.FieldByName("Balance").AsFloat();
  } catch (const qdb::DbConnectionError&) {
    throw;
  } catch (const qdb::DbError& e) {
    // Any error other than a lost connection is shown as DBAL-03, and the figure becomes 0, so the
    // period is still written.
    ShowSqlError(s, "DBAL-03", "DEBTxan", e, "dbal_Calc_Balance_By_Period");
    return 0;
  }
}

AgedOutcome dbal_Calc_Period_Balances(Recalc& s, qshell::WorkGridTable& grid, int64_t P) {
  SvrContext& ctx = s.ctx;
  // The initialiser sets only prev[0] to P. Each later entry is one period before the previous one
  // as sld_GetPrevAP finds it.
  std::array<int64_t, 7> prev{P};  // P, P1 .. P6
  for (size_t i = 1; i < prev.size(); ++i) prev[i] = qshell::sld_GetPrevAP(ctx, prev[i - 1], 1);

  // D amounts become Debits and all other amounts are negated into Credits, both rounded to 3
  // places and grouped per AP. CopyPeriodSums gets false here, where the creditor recalculation
  // passes true.
  const std::string sql = std::string("SELECT [Account], [AP], ") + " ROUND(SUM(CASE WHEN [DrCr]=" + Q("D") +
                          " THEN [Amount] ELSE 0 END),3) AS Debits, " + " ROUND(SUM(CASE WHEN [DrCr]=" + Q("D") +
                          " THEN 0 ELSE [Amount]*-1 END),3) AS Credits " + " FROM DEBTxan WITH (NOLOCK) " +
                          " WHERE [CO] = " + Q(ctx.CO) + " AND [Branch] = " + Q(ctx.SHDEB) + " AND [Account] = " +
                          Q(s.Account) + " AND [AP] <= " + QI(P) + " GROUP BY [Account], [AP] " + " ORDER BY [AP] ";
  try {
    qrec::CopyPeriodSums(grid, ctx.vData.Quenlor.Query(sql), false);
  } catch (const qdb::DbConnectionError&) {
    throw;
  } catch (const qdb::DbError& e) {
    ShowSqlError(s, "DBAL-02", "DEBTxan", e, "dbal_Calc_Period_Balances");
    return AgedOutcome::ReadFailed;
  }

  qrec::AgedFigures f;
  // Debits are passed first, the reverse of the creditor call.
  f.aged = qrec::AgeOpenItems(grid, qrec::kAgedDebits, qrec::kAgedCredits);
  // balances[0] to balances[6] are the periods P to P6, each on its own. balances[7] is every
  // period before P6.
  for (size_t i = 0; i < 7; ++i) f.balances[i] = dbal_Calc_Balance_By_Period(s, prev[i], "N");
  f.balances[7] = dbal_Calc_Balance_By_Period(s, prev[6], "Y");

  const qrec::AgedStamp stamp = qrec::AgedStampNow(ctx);
  const bool first = s.run.Rewrites(P);
  // The rewritten period keeps its DebtorType and PDC; any other new row gets "D" and 0.
  const std::string debtorType = first ? s.KeptDebtorType : "D";
  const double pdc = first ? s.KeptPDC : 0;
  // This INSERT puts DebtorType after Branch and has no DeliveryBalance. Its values therefore run:
  // key, debtor type, aged figures, PDC, stamp, balances, and the two lists must change together.
  const std::string upsert = qrec::UpsertSQL(
      "SELECT [RecID] FROM DEBBalance" + Key(s, P),
      "UPDATE DEBBalance SET " + qrec::AgedAssignments(f, stamp) + Key(s, P),
      std::string("INSERT INTO DEBBalance ( ") +
          "[CO], [Branch], [DebtorType], [Account], [AP], [DCurr], [D030], [D060], [D090],  " +
          "[D120], [D150], [D180], [Dover], [PDC], [DTODate], [DTOTime], [DTOUser], [DTOMacID],  " +
          "[BCurr], [B030], [B060], [B090], [B120], [B150], [B180], [BOver]   " + " ) VALUES ( " + Q(ctx.CO) + "," +
          Q(ctx.SHDEB) + "," + Q(debtorType) + "," + Q(s.Account) + "," + QI(P) + "," + qrec::AgedValues(f.aged) + "," +
          QF(pdc) + "," + qrec::AgedStampValues(stamp) + "," + qrec::AgedValues(f.balances) + ")");
  qrec::WriteAgedPeriod(ctx, s.run, P, upsert);
  return AgedOutcome::Written;
}

// The work table of the periods from the debtor's first up to P, then P's row.
AgedOutcome dbal_Calculate_Balance(Recalc& s, int64_t P) {
  SvrContext& ctx = s.ctx;
  // A fresh table is made on each call, so no rows carry over between periods and ctx.WorkGrid is
  // left untouched.
  qshell::WorkGridTable grid = qrec::NewAgedWorkTable();
  qdb::ResultSet periods;
  try {
    periods = ctx.vData.Quenlor.Query(std::string("SELECT [AP] FROM SysAP WITH (NOLOCK)") + "\r\n WHERE [CO] = " +
                                      Q(ctx.CO) + "\r\n AND [AP] >= " + QI(s.run.MinAP) + "\r\n AND [AP] <= " + QI(P) +
                                      "\r\n ORDER BY [AP] ");
    // No SysAP period in range means there is nothing to write for P.
    if (periods.Eof()) return AgedOutcome::NotComputed;
    for (; !periods.Eof(); periods.Next()) qrec::AddAgedPeriod(grid, periods.FieldByName("AP").AsInteger());
  } catch (const qdb::DbConnectionError&) {
    throw;
  } catch (const qdb::DbError& e) {
    ShowSqlError(s, "DBAL-01", "SysAP", e, "dbal_Calculate_Balance");
    return AgedOutcome::ReadFailed;
  }
  return dbal_Calc_Period_Balances(s, grid, P);
}

}  // namespace

// AP is both the first period recomputed and the key of the row whose values are kept and then
// deleted.
bool deb_Calc_OI_Aged_Balance(SvrContext& ctx, const std::string& Account, int64_t AP) {
  Recalc s(ctx, Account);
  qrec::AgedDriver d;
  d.unit = kUnit;
  d.routine = "deb_Calc_OI_Aged_Balance";
  d.minApSql = std::string("SELECT MIN([AP]) AS MinAP ") + "\r\n FROM DebTxan WITH (NOLOCK)" + "\r\n WHERE [CO] = " +
               Q(ctx.CO) + "\r\n AND [Branch] = " + Q(ctx.SHDEB) + "\r\n AND [Account] = " + Q(Account);
  d.minApTable = "DebTxan";
  d.keptSql = "SELECT [DebtorType], [PDC] FROM DEBBalance WITH (NOLOCK) " + Key(s, AP);
  d.keptTable = "DEBBalance";
  // Captures s by reference, so it is valid only while this call runs.
  d.keep = [&s](const qdb::ResultSet& rs) {
    s.KeptDebtorType = rs.FieldByName("DebtorType").AsString();
    s.KeptPDC = rs.FieldByName("PDC").AsFloat();
  };
  d.deleteSql = "DELETE FROM DEBBalance " + Key(s, AP);
  d.periodsTable = "SysAP";
  d.calculate = [&s](int64_t P) { return dbal_Calculate_Balance(s, P); };
  return qrec::RecalcAgedBalances(ctx, s.run, AP, d);
}

}  // namespace SysDEBBalance_ReCalc
