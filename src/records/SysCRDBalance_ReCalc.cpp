/*
 * Recomputes the aged open-item balances of one creditor account, period by period from StartAP,
 * by filling a qrec::AgedDriver with SQL and callbacks and passing it to qrec::RecalcAgedBalances.
 * The keep callback stores PDC and DeliveryBalance from the StartAP row in the per-call Recalc.
 * The calculate callback rebuilds one period P: it lists the SYSAP periods from the run's MinAP to
 * P into the shared ctx.WorkGrid, loads the credit and debit sums per period, ages them, adds
 * eight balance figures and writes the row through an upsert. The kept values go into the INSERT
 * only for the period that run.Rewrites names; other new rows get zero.
 */
#include "records/SysCRDBalance_ReCalc.h"

#include <vector>

#include "db/DbError.h"
#include "platform/Formats.h"
#include "records/AgedBalance.h"
#include "records/Upsert.h"
#include "shell/SysGen.h"
#include "shell/SysLoadData.h"

namespace SysCRDBalance_ReCalc {

using qplat::Q;
using qplat::QF;
using qplat::QI;
using qshell::SvrContext;

namespace {

constexpr const char* kUnit = "SysCRDBalance_ReCalc";

// One call's state.
struct Recalc {
  Recalc(SvrContext& c, std::string account) : ctx(c), Account(std::move(account)) {}
  SvrContext& ctx;
  std::string Account;
  // Passed both to RecalcAgedBalances and to WriteAgedPeriod. Its MinAP is the lower bound of the
  // period list, and Rewrites(P) picks the period that receives the kept figures.
  qrec::AgedRun run;
  // What the first period's row keeps through its rewrite.
  double KeptPDC = 0;
  double KeptDeliveryBalance = 0;
};

using qrec::AgedOutcome;

void ShowSqlError(Recalc& s, const std::string& errorNo, const std::string& table, const qdb::DbError& e,
                  const std::string& routine) {
  qrec::ShowAgedSqlError(s.ctx, kUnit, errorNo, table, e, routine);
}

// The delete's key, as the debtor twin writes it.
std::string BracketedKey(const Recalc& s, int64_t ap) {
  // Same filter as Key below but with bracketed column names. It serves the kept-values read and
  // the delete, while Key serves the upsert.
  return " WHERE [CO] = " + Q(s.ctx.CO) + " AND [Branch] = " + Q(s.ctx.SHCRD) + " AND [Account] = " +
         Q(s.Account) + " AND [AP] = " + QI(ap);
}

// The upsert's key.
std::string Key(const Recalc& s, int64_t ap) {
  return " WHERE CO = " + Q(s.ctx.CO) + " AND Branch = " + Q(s.ctx.SHCRD) + " AND Account = " + Q(s.Account) +
         " AND AP = " + QI(ap);
}

double cbal_Calc_Balance_By_Period(Recalc& s, int64_t P, const std::string& Mode) {
  // Sums the open Balance with credits positive and every other DrCr negative, rounded to 2
  // places. Mode "N" takes period P alone; any other Mode takes every period before P.
  const std::string sql = std::string("SELECT ROUND(SUM(CASE WHEN DrCr=") + Q("C") +
                          " THEN Balance ELSE -Balance END),2) AS Balance " + " FROM CRDTxans WITH (NOLOCK) " +
                          " WHERE CO = " + Q(s.ctx.CO) + " AND Branch = " + Q(s.ctx.SHCRD) + " AND Account = " +
                          Q(s.Account) + (Mode == "N" ? " AND AP = " : " AND AP < ") + QI(P);
  try {
    const qdb::ResultSet rs = s.ctx.vData.Quenlor.Query(sql);
    return rs.Eof() ? 0 : rs.FieldByName("Balance").AsFloat();
  } catch (const qdb::DbConnectionError&) {
    throw;
  } catch (const qdb::DbError& e) {
    ShowSqlError(s, "DBAL-03", "CRDTxans", e, "cbal_Calc_Balance_By_Period");
    return 0;
  }
}

AgedOutcome cbal_Calc_Period_Balances(Recalc& s, int64_t P) {
  SvrContext& ctx = s.ctx;
  qshell::WorkGridTable& grid = ctx.WorkGrid;
  // The initialiser sets only prev[0] to P. Each later entry is one period before the previous one
  // as sld_GetPrevAP finds it, so prev[6] is six periods back.
  std::array<int64_t, 7> prev{P};  // P, P1 .. P6
  for (size_t i = 1; i < prev.size(); ++i) prev[i] = qshell::sld_GetPrevAP(ctx, prev[i - 1], 1);

  // For each period up to P: C amounts become Credits and all other amounts are negated into
  // Debits, both rounded to 3 places, grouped and ordered by AP for CopyPeriodSums.
  const std::string sql = std::string("SELECT [Account], [AP], ") + " ROUND(SUM(CASE WHEN [DrCr] = " + Q("C") +
                          " THEN [Amount] ELSE 0 END),3) AS Credits, " + " ROUND(SUM(CASE WHEN [DrCr] = " + Q("C") +
                          " THEN 0 ELSE - [Amount] END),3) AS Debits " + " FROM CRDTxans WITH (NOLOCK) " +
                          " WHERE [CO] = " + Q(ctx.CO) + " AND [Branch] = " + Q(ctx.SHCRD) + " AND [Account] = " +
                          Q(s.Account) + " AND [AP] <= " + QI(P) + " GROUP BY [Account], [AP] " + " ORDER BY [AP] ";
  try {
    qrec::CopyPeriodSums(grid, ctx.vData.Quenlor.Query(sql), true);
  } catch (const qdb::DbConnectionError&) {
    throw;
  } catch (const qdb::DbError& e) {
    ShowSqlError(s, "999999", "CRDTxans", e, "cbal_Calc_Period_Balances");
    return AgedOutcome::ReadFailed;
  }

  qrec::AgedFigures f;
  // Credits are passed first. The debtor recalculation passes the two lists the other way round.
  f.aged = qrec::AgeOpenItems(grid, qrec::kAgedCredits, qrec::kAgedDebits);
  // balances[0] to balances[6] are the periods P to P6, each on its own. balances[7] is every
  // period before P6, so the eight figures cover the account's whole history up to P.
  for (size_t i = 0; i < 7; ++i) f.balances[i] = cbal_Calc_Balance_By_Period(s, prev[i], "N");
  f.balances[7] = cbal_Calc_Balance_By_Period(s, prev[6], "Y");

  const qrec::AgedStamp stamp = qrec::AgedStampNow(ctx);
  const bool first = s.run.Rewrites(P);
  // Only the period that Rewrites names gets the kept PDC and DeliveryBalance. Every other
  // inserted row starts both at 0.
  const double pdc = first ? s.KeptPDC : 0;
  const double delivery = first ? s.KeptDeliveryBalance : 0;
  // The INSERT column list must stay aligned with its values: the key, the aged figures, PDC,
  // DeliveryBalance, the stamp, then the balances. Reordering one side alone shifts every value
  // after it into the wrong column.
  const std::string upsert =
      qrec::UpsertSQL("SELECT RECID FROM CRDBalances " + Key(s, P),
                      "UPDATE CRDBalances SET " + qrec::AgedAssignments(f, stamp) + Key(s, P),
                      std::string("INSERT INTO CRDBalances ( ") +
                          "[CO], [Branch], [Account], [AP], [DCurr], [D030], [D060], [D090], [D120],  " +
                          "[D150], [D180], [DOver], [PDC], [DeliveryBalance], [DTODate], [DTOTime],  " +
                          "[DTOUser], [DTOMacID], [BCurr], [B030], [B060], [B090], [B120], [B150],  " +
                          "[B180], [BOver]   " + " ) VALUES ( " + Q(ctx.CO) + "," + Q(ctx.SHCRD) + "," + Q(s.Account) +
                          "," + QI(P) + "," + qrec::AgedValues(f.aged) + "," + QF(pdc) + "," + QF(delivery) + "," +
                          qrec::AgedStampValues(stamp) + "," + qrec::AgedValues(f.balances) + ")");
  qrec::WriteAgedPeriod(ctx, s.run, P, upsert);
  return AgedOutcome::Written;
}

// The shared work table of the periods from the creditor's first up to P,
// then P's row.
AgedOutcome cbal_Calculate_Balance(Recalc& s, int64_t P) {
  SvrContext& ctx = s.ctx;
  std::vector<int64_t> periods;
  try {
    for (qdb::ResultSet rs = ctx.vData.Quenlor.Query(std::string("SELECT [AP], [FromDate], [ToDate] ") +
                                                     "\r\n FROM SYSAP WITH (NOLOCK) " + "\r\n WHERE [CO] = " +
                                                     Q(ctx.CO) + "\r\n AND [AP] BETWEEN " + QI(s.run.MinAP) + "AND " +
                                                     QI(P) + "\r\n ORDER BY [AP] ");
         !rs.Eof(); rs.Next())
      periods.push_back(rs.FieldByName("AP").AsInteger());
  } catch (const qdb::DbConnectionError&) {
    throw;
  } catch (const qdb::DbError& e) {
    ShowSqlError(s, "999999", "SYSAP", e, "cbal_Calculate_Balance");
    return AgedOutcome::ReadFailed;
  }
  // The grid is cleared after the SYSAP read succeeds and before the empty check, so a NotComputed
  // result still leaves an empty grid behind.
  qshell::sg_ResetGrid(ctx.WorkGrid, false, 0);
  if (periods.empty()) return AgedOutcome::NotComputed;
  // Adds one grid row per period in AP order, ready for the sums that cbal_Calc_Period_Balances
  // loads.
  for (const int64_t ap : periods) qrec::AddAgedPeriod(ctx.WorkGrid, ap);
  return cbal_Calc_Period_Balances(s, P);
}

}  // namespace

bool Calc_OI_Aged_Balance(SvrContext& ctx, const CrdBalInputRec& CrdBalInput) {
  // A copy: the caller's record may be filled again while this runs.
  const std::string Account = CrdBalInput.Account;
  const int64_t StartAP = CrdBalInput.StartAP;
  Recalc s(ctx, Account);
  qrec::AgedDriver d;
  d.unit = kUnit;
  d.routine = "Calc_OI_Aged_Balance";
  d.minApSql = std::string("SELECT MIN([AP]) AS MinAP ") + "\r\n FROM CRDTxans WITH (NOLOCK) " + "\r\n WHERE [CO] = " +
               Q(ctx.CO) + "\r\n AND [Branch] = " + Q(ctx.SHCRD) + "\r\n AND [Account] = " + Q(Account);
  d.minApTable = "CRDTxans";
  // The kept values come from the StartAP row, the same row that deleteSql removes.
  d.keptSql = "SELECT [PDC], [DeliveryBalance] FROM CRDBalances WITH (NOLOCK) " + BracketedKey(s, StartAP);
  d.keptTable = "CRDBalances";
  // Both lambdas capture s by reference, so they are valid only while this call runs and must not
  // be kept past it.
  d.keep = [&s](const qdb::ResultSet& rs) {
    s.KeptPDC = rs.FieldByName("PDC").AsFloat();
    s.KeptDeliveryBalance = rs.FieldByName("DeliveryBalance").AsFloat();
  };
  d.deleteSql = "DELETE FROM CRDBalances " + BracketedKey(s, StartAP);
  d.periodsTable = "SYSAP";
  d.calculate = [&s](int64_t P) { return cbal_Calculate_Balance(s, P); };
  return qrec::RecalcAgedBalances(ctx, s.run, StartAP, d);
}

}  // namespace SysCRDBalance_ReCalc
