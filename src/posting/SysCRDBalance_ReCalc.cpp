/*
 * Recalculates one creditor account's aged balances in CRDBalances under the creditor-sharing
 * branch ctx.SHCRD. It fills a qpost::AgedDriver with the creditor ledger's statements and hands
 * it to RecalcAgedBalances. Credits are the aged side and debits are applied oldest first. The
 * Recalc state and the local account copy are captured by reference in the driver's callbacks, so
 * they must outlive the RecalcAgedBalances call, which they do as locals of Calc_OI_Aged_Balance.
 * The keep callback fills the kept figures before any upsert reads them.
 */
#include "posting/SysCRDBalance_ReCalc.h"

#include "db/DbError.h"
#include "platform/Formats.h"
#include "posting/AgedBalance.h"
#include "records/TableColumns.h"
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
  // Holds the run's progress and the figures kept from the first period's row, shared by the keep
  // and upsert callbacks.
  Recalc(SvrContext& c, std::string account) : ctx(c), Account(std::move(account)) {}
  SvrContext& ctx;
  std::string Account;
  qpost::AgedRun run;
  // What the first period's row keeps through its rewrite.
  double KeptPDC = 0;
  double KeptDeliveryBalance = 0;
};

// The delete's key, as the debtor twin writes it.
std::string BracketedKey(const Recalc& s, int64_t ap) {
  return " WHERE [CO] = " + Q(s.ctx.CO) + " AND [Branch] = " + Q(s.ctx.SHCRD) + " AND [Account] = " +
         Q(s.Account) + " AND [AP] = " + QI(ap);
}

// The upsert's key.
std::string Key(const Recalc& s, int64_t ap) {
  return " WHERE CO = " + Q(s.ctx.CO) + " AND Branch = " + Q(s.ctx.SHCRD) + " AND Account = " + Q(s.Account) +
         " AND AP = " + QI(ap);
}

// P's upsert; the first period's rewrite keeps the row's PDC and DeliveryBalance.
std::string cbal_Upsert(const Recalc& s, int64_t P, const qpost::AgedFigures& f, const qpost::AgedStamp& stamp,
                        bool first) {
  const SvrContext& ctx = s.ctx;
  // The UPDATE sets only the aged, balance and stamp columns, so an existing row's PDC and
  // DeliveryBalance stay. Only the INSERT writes them. The first period's row was deleted just
  // before, so it gets the kept figures back, while any other new row starts at 0.
  const double pdc = first ? s.KeptPDC : 0;
  const double delivery = first ? s.KeptDeliveryBalance : 0;
  // The whole row, with the blanks the statement has always had.
  static const std::string names =
      qrec::BracketedNames(qrec::CRDBalancesColumns(), {{"D120", 2}, {"DTOTime", 2}, {"B150", 2}}) + "   ";
  // The INSERT values run key, eight aged amounts, PDC, DeliveryBalance, stamp, eight balances;
  // the column names must be in that same order.
  return qrec::UpsertSQL("SELECT RECID FROM CRDBalances " + Key(s, P),
                         "UPDATE CRDBalances SET " + qpost::AgedAssignments(f, stamp) + Key(s, P),
                         "INSERT INTO CRDBalances ( " + names + " ) VALUES ( " + Q(ctx.CO) + "," + Q(ctx.SHCRD) +
                             "," + Q(s.Account) + "," + QI(P) + "," + qpost::AgedValues(f.aged) + "," + QF(pdc) + "," +
                             QF(delivery) + "," + qpost::AgedStampValues(stamp) + "," + qpost::AgedValues(f.balances) +
                             ")");
}

}  // namespace

bool Calc_OI_Aged_Balance(SvrContext& ctx, const CrdBalInputRec& CrdBalInput) {
  // A copy: the caller's record may be filled again while this runs.
  const std::string Account = CrdBalInput.Account;
  const int64_t StartAP = CrdBalInput.StartAP;
  Recalc s(ctx, Account);
  qpost::AgedDriver d;
  d.unit = kUnit;
  // Includes company and sharing branch, so the same account under another company or branch does
  // not wait on this one.
  d.accountKey = "CRDBalances " + ctx.CO + "/" + ctx.SHCRD + "/" + Account;
  d.routine = "Calc_OI_Aged_Balance";
  d.minApSql = std::string("SELECT MIN([AP]) AS MinAP ") + "\r\n FROM CRDTxans " + "\r\n WHERE [CO] = " +
               Q(ctx.CO) + "\r\n AND [Branch] = " + Q(ctx.SHCRD) + "\r\n AND [Account] = " + Q(Account);
  d.minApTable = "CRDTxans";
  d.keptSql = "SELECT [PDC], [DeliveryBalance] FROM CRDBalances " + BracketedKey(s, StartAP);
  d.keptTable = "CRDBalances";
  d.lastRowSql = std::string("SELECT MAX([AP]) AS MaxAP ") + "\r\n FROM CRDBalances " + "\r\n WHERE [CO] = " +
                 Q(ctx.CO) + "\r\n AND [Branch] = " + Q(ctx.SHCRD) + "\r\n AND [Account] = " + Q(Account);
  // Called only when StartAP's row exists; otherwise both kept figures stay 0 and the rewritten
  // row starts without them.
  d.keep = [&s](const qdb::ResultSet& rs) {
    s.KeptPDC = rs.FieldByName("PDC").AsFloat();
    s.KeptDeliveryBalance = rs.FieldByName("DeliveryBalance").AsFloat();
  };
  d.deleteSql = "DELETE FROM CRDBalances " + BracketedKey(s, StartAP);
  d.periodsTable = "SYSAP";
  d.stepPrefix = "cbal_";
  d.txTable = "CRDTxans";
  d.periodsErrorNo = "999999";
  d.sumsErrorNo = "999999";
  // Example: credits of 100 at age 3 and 30 at age 1, debits summing to -50. Age 3 becomes 50 and
  // carries 0, so age 1 keeps 30.
  d.aged = qpost::kAgedCredits;
  d.applied = qpost::kAgedDebits;
  d.sumsClearBalance = true;
  // ctx.WorkGrid is reset for each period's computation, so its earlier contents do not survive
  // this call.
  d.sharedGrid = true;
  d.periodsSql = [&ctx](int64_t minAP, int64_t P) {
    return std::string("SELECT [AP], [FromDate], [ToDate] ") + "\r\n FROM SYSAP " +
           "\r\n WHERE [CO] = " + Q(ctx.CO) + "\r\n AND [AP] BETWEEN " + QI(minAP) + "AND " + QI(P) +
           "\r\n ORDER BY [AP] ";
  };
  // Debits are summed negated, giving the negative applied total the ageing expects; rows not
  // marked "C" all count as debits.
  d.sumsSql = [&ctx, &Account](int64_t P) {
    return std::string("SELECT [Account], [AP], ") + " ROUND(SUM(CASE WHEN [DrCr] = " + Q("C") +
           " THEN [Amount] ELSE 0 END),3) AS Credits, " + " ROUND(SUM(CASE WHEN [DrCr] = " + Q("C") +
           " THEN 0 ELSE - [Amount] END),3) AS Debits " + " FROM CRDTxans " +
           " WHERE [CO] = " + Q(ctx.CO) + " AND [Branch] = " + Q(ctx.SHCRD) + " AND [Account] = " + Q(Account) +
           " AND [AP] <= " + QI(P) + " GROUP BY [Account], [AP] " + " ORDER BY [AP] ";
  };
  // Credits count positive and others negative. With before set, it sums every earlier period,
  // which fills the oldest balance column.
  d.balanceSql = [&ctx, &Account](int64_t P, bool before) {
    return std::string("SELECT ROUND(SUM(CASE WHEN DrCr=") + Q("C") +
           " THEN Balance ELSE -Balance END),2) AS Balance " + " FROM CRDTxans " +
           " WHERE CO = " + Q(ctx.CO) + " AND Branch = " + Q(ctx.SHCRD) + " AND Account = " + Q(Account) +
           (before ? " AND AP < " : " AND AP = ") + QI(P);
  };
  d.upsertSql = [&s](int64_t P, const qpost::AgedFigures& f, const qpost::AgedStamp& stamp, bool first) {
    return cbal_Upsert(s, P, f, stamp, first);
  };
  // False when a read or write failed or the transaction did not commit; failures are already
  // reported.
  return qpost::RecalcAgedBalances(ctx, s.run, StartAP, d);
}

}  // namespace SysCRDBalance_ReCalc
