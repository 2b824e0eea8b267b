// The debtor and creditor aged-balance recalculations on an SQLite HQ
// database: the ageing with the figures of real ledgers, the periods they
// rewrite, and what each row keeps.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "db/DbError.h"
#include "platform/Clock.h"
#include "posting/AgedBalance.h"
#include "posting/SysCRDBalance_ReCalc.h"
#include "posting/SysDEBBalance_ReCalc.h"
#include "shell/DataUMod.h"
#include "support/TestDb.h"

using SysCRDBalance_ReCalc::Calc_OI_Aged_Balance;
using SysCRDBalance_ReCalc::CrdBalInputRec;
using SysDEBBalance_ReCalc::deb_Calc_OI_Aged_Balance;

namespace {

using Amounts = std::array<double, 8>;

struct BalanceRow {
  bool found = false;
  Amounts aged{}, balances{};
  std::string debtorType, dtoDate, dtoTime, dtoUser, dtoMacId;
  double pdc = 0, delivery = 0;
};

// Company 01 with periods 1 to 12, current period 10; debtors shared under
// branch 001, creditors under 003. Company 02 has periods of its own.
struct Ageing : qtest::HqContext {
  Ageing() {
    qplat::Clock::Instance().SetFixed("2024/03/07", "09:05:03");
    ctx.CO = "01";
    ctx.SHDEB = "001";
    ctx.SHCRD = "003";
    ctx.CurAP = 10;
    std::string periods = "INSERT INTO SysAP (CO, AP, FromDate, ToDate) VALUES ('02',11,'2023/01/01','2023/01/31')";
    for (int ap = 1; ap <= 12; ++ap) {
      char from[16], to[16];
      std::snprintf(from, sizeof from, "2023/%02d/01", ap);
      std::snprintf(to, sizeof to, "2023/%02d/28", ap);
      periods += std::string(",('01',") + std::to_string(ap) + ",'" + from + "','" + to + "')";
    }
    qtest::Exec(hqPath, periods);
  }
  ~Ageing() { qplat::Clock::Instance().Release(); }

  // Transactions as (period, side, amount, open balance); the same rows under
  // another account, branch and company must never count.
  void Txans(const std::string& table, const std::string& branch,
             std::initializer_list<std::tuple<int, const char*, double, double>> rows) {
    std::string sql = "INSERT INTO " + table + " (CO, Branch, Account, AP, DrCr, Amount, Balance) VALUES ";
    bool first = true;
    for (auto [ap, side, amount, balance] : rows) {
      for (const char* key : {"'01','@','A1'", "'01','@','A2'", "'01','999','A1'", "'02','@','A1'"}) {
        std::string k = key;
        if (const size_t at = k.find('@'); at != std::string::npos) k.replace(at, 1, branch);
        sql += std::string(first ? "" : ",") + "(" + k + "," + std::to_string(ap) + ",'" + side + "'," +
               std::to_string(amount) + "," + std::to_string(balance) + ")";
        first = false;
        // Only account A1 of branch and company 01 is recalculated; the
        // others get ten times the amounts, so a leak shows.
        amount *= 10;
        balance *= 10;
      }
    }
    qtest::Exec(hqPath, sql);
  }

  BalanceRow Read(const std::string& table, const std::string& branch, int ap) {
    BalanceRow r;
    auto rs = ctx.vData.Quenlor.Query("SELECT * FROM " + table + " WHERE CO = '01' AND Branch = '" + branch +
                                      "' AND Account = 'A1' AND AP = " + std::to_string(ap));
    if (rs.Eof()) return r;
    r.found = true;
    const char* aged[] = {"DCurr", "D030", "D060", "D090", "D120", "D150", "D180", "DOver"};
    const char* balances[] = {"BCurr", "B030", "B060", "B090", "B120", "B150", "B180", "BOver"};
    for (size_t i = 0; i < 8; ++i) {
      r.aged[i] = rs[aged[i]].AsFloat();
      r.balances[i] = rs[balances[i]].AsFloat();
    }
    if (rs.HasField("DebtorType")) r.debtorType = rs["DebtorType"].AsString();
    if (rs.HasField("DeliveryBalance")) r.delivery = rs["DeliveryBalance"].AsFloat();
    r.pdc = rs["PDC"].AsFloat();
    r.dtoDate = rs["DTODate"].AsString();
    r.dtoTime = rs["DTOTime"].AsString();
    r.dtoUser = rs["DTOUser"].AsString();
    r.dtoMacId = rs["DTOMacID"].AsString();
    return r;
  }
  int Rows(const std::string& table) { return std::stoi(qtest::Scalar(hqPath, "SELECT COUNT(*) FROM " + table)); }
};

}  // namespace

// The same ledger seen from both sides: a debtor's debits are a creditor's
// credits.
TEST(AgedBalance, AgeingWithRealFigures) {
  const struct {
    const char* name;
    std::vector<std::tuple<int, char, double, double>> owed;  // period, 'O' owed / 'S' settled, amount, open
    int period;
    Amounts aged, balances;
  } cases[] = {
      // Periods A to D are 3 to 6: 100, 50, 0 and 30 owed, 70 settled in B
      // and 50 in D. The 120 settled clears A's 100 and 20 of B's 50.
      {"owed in A, B and D, settled in B and D",
       {{3, 'O', 100, 100}, {4, 'O', 50, 50}, {4, 'S', 70, 70}, {6, 'O', 30, 30}, {6, 'S', 50, 50}},
       6,
       {30, 0, 30, 0, 0, 0, 0, 0},
       {-20, 0, -20, 100, 0, 0, 0, 0}},
      {"more settled than was ever owed",
       {{5, 'O', 40, 40}, {6, 'S', 100, 100}},
       6,
       {-60, 0, 0, 0, 0, 0, 0, 0},
       {-100, 40, 0, 0, 0, 0, 0, 0}},
      // Ten periods of 10 each: the eighth and older fold into the last bucket,
      // and their open amounts into the last balance.
      {"more than eight periods",
       {{1, 'O', 10, 10},
        {2, 'O', 10, 10},
        {3, 'O', 10, 10},
        {4, 'O', 10, 10},
        {5, 'O', 10, 10},
        {6, 'O', 10, 10},
        {7, 'O', 10, 10},
        {8, 'O', 10, 10},
        {9, 'O', 10, 10},
        {10, 'O', 10, 10}},
       10,
       {10, 10, 10, 10, 10, 10, 10, 30},
       {10, 10, 10, 10, 10, 10, 10, 30}},
      // A period the calendar does not know takes part in no bucket; its open
      // amount counts only among the oldest balances.
      {"a period missing from the calendar",
       {{0, 'O', 500, 500}, {9, 'O', 20, 20}, {10, 'S', 5, 5}},
       10,
       {0, 15, 0, 0, 0, 0, 0, 0},
       {-5, 20, 0, 0, 0, 0, 0, 500}},
      // Period 0 is no period: the first period has no earlier column to
      // show it in, so it counts once, among the oldest balances.
      {"a period-0 credit below the first period",
       {{0, 'S', 44, 44}, {1, 'O', 100, 100}},
       1,
       {100, 0, 0, 0, 0, 0, 0, 0},
       {100, 0, 0, 0, 0, 0, 0, -44}},
      {"period 0 with two earlier periods",
       {{0, 'O', 500, 500}, {1, 'O', 10, 10}, {3, 'O', 20, 20}},
       3,
       {20, 0, 10, 0, 0, 0, 0, 0},
       {20, 0, 10, 0, 0, 0, 0, 500}},
      // A tie: the aged amounts round half to even, the balance query as the
      // database rounds, half away from zero.
      {"half a cent", {{10, 'O', 0.125, 0.125}}, 10, {0.12, 0, 0, 0, 0, 0, 0, 0}, {0.13, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Ageing t;
    t.ctx.CurAP = c.period;
    for (const auto& [ap, kind, amount, open] : c.owed) {
      t.Txans("DEBTxan", "001", {{ap, kind == 'O' ? "D" : "C", amount, open}});
      t.Txans("CRDTXANS", "003", {{ap, kind == 'O' ? "C" : "D", amount, open}});
    }
    ASSERT_TRUE(deb_Calc_OI_Aged_Balance(t.ctx, "A1", c.period));
    ASSERT_TRUE(Calc_OI_Aged_Balance(t.ctx, CrdBalInputRec{"A1", c.period}));
    EXPECT_TRUE(t.ui.errors.empty());
    for (const char* table : {"DEBBalance", "CRDBalances"}) {
      SCOPED_TRACE(table);
      const BalanceRow r = t.Read(table, table[0] == 'D' ? "001" : "003", c.period);
      ASSERT_TRUE(r.found);
      EXPECT_EQ(r.aged, c.aged);
      EXPECT_EQ(r.balances, c.balances);
      EXPECT_EQ(t.Rows(table), 1);
      // Each transaction counts once across the row's balances: they add up
      // to what the account has open.
      double open = 0, shown = 0;
      for (const auto& [ap, kind, amount, left] : c.owed) open += kind == 'O' ? left : -left;
      for (const double b : r.balances) shown += b;
      EXPECT_NEAR(shown, open, 0.006);  // a half cent rounds
    }
  }
}

TEST(AgedBalance, DebtorPeriodsUpToTheCurrentOneAreRewrittenKeepingTheirOwnFigures) {
  Ageing t;
  t.Txans("DEBTxan", "001", {{3, "D", 100, 100}, {8, "C", 30, 30}});
  qtest::Exec(t.hqPath,
              "INSERT INTO DEBBalance (CO, Branch, DebtorType, Account, AP, DCurr, PDC) VALUES "
              " ('01','001','S','A1',6,999,1), ('01','001','S','A1',7,999,7.25), ('01','001','X','A1',9,999,12.5),"
              " ('01','001','S','A2',7,999,2)");
  ASSERT_TRUE(deb_Calc_OI_Aged_Balance(t.ctx, "A1", 7));
  // Period 6 is before the one asked for.
  EXPECT_EQ(t.Read("DEBBalance", "001", 6).aged[0], 999);
  // 7 to 10: the debt of period 3 grows older; the 30 of period 8 settles part of it.
  const struct {
    int ap;
    Amounts aged;
    const char* type;
    double pdc;
  } expected[] = {{7, {0, 0, 0, 0, 100, 0, 0, 0}, "S", 7.25},
                  {8, {0, 0, 0, 0, 0, 70, 0, 0}, "D", 0},
                  {9, {0, 0, 0, 0, 0, 0, 70, 0}, "X", 12.5},
                  {10, {0, 0, 0, 0, 0, 0, 0, 70}, "D", 0}};
  for (const auto& e : expected) {
    SCOPED_TRACE(e.ap);
    const BalanceRow r = t.Read("DEBBalance", "001", e.ap);
    ASSERT_TRUE(r.found);
    EXPECT_EQ(r.aged, e.aged);
    EXPECT_EQ(r.debtorType, e.type);
    EXPECT_EQ(r.pdc, e.pdc);
    EXPECT_EQ(r.dtoDate, "2024/03/07");
    EXPECT_EQ(r.dtoTime, "09:05:03");
    EXPECT_EQ(r.dtoUser, "HQSVR");
    EXPECT_EQ(r.dtoMacId, "1A2B3C4D");
  }
  EXPECT_FALSE(t.Read("DEBBalance", "001", 11).found);
  EXPECT_EQ(t.Rows("DEBBalance"), 6);
  // Run again: the same rows, updated in place.
  ASSERT_TRUE(deb_Calc_OI_Aged_Balance(t.ctx, "A1", 7));
  EXPECT_EQ(t.Rows("DEBBalance"), 6);
  EXPECT_EQ(t.Read("DEBBalance", "001", 7).pdc, 7.25);
  EXPECT_TRUE(t.ctx.SQLBatch.Empty());
}

TEST(AgedBalance, DebtorEdgePeriods) {
  {
    // The current period alone: no later period is written.
    Ageing t;
    t.ctx.CurAP = 7;
    t.Txans("DEBTxan", "001", {{3, "D", 100, 100}});
    ASSERT_TRUE(deb_Calc_OI_Aged_Balance(t.ctx, "A1", 7));
    EXPECT_EQ(t.Rows("DEBBalance"), 1);
  }
  {
    // A debtor without transactions: zeros from the period asked for on.
    Ageing t;
    ASSERT_TRUE(deb_Calc_OI_Aged_Balance(t.ctx, "A1", 9));
    EXPECT_EQ(t.Rows("DEBBalance"), 2);
    EXPECT_EQ(t.Read("DEBBalance", "001", 10).aged, Amounts{});
    EXPECT_EQ(t.Read("DEBBalance", "001", 10).debtorType, "D");
  }
  {
    // A period before the debtor's first transaction has no row.
    Ageing t;
    t.ctx.CurAP = 7;
    t.Txans("DEBTxan", "001", {{8, "D", 100, 100}});
    qtest::Exec(t.hqPath, "INSERT INTO DEBBalance (CO, Branch, Account, AP, DCurr) VALUES ('01','001','A1',7,5)");
    ASSERT_TRUE(deb_Calc_OI_Aged_Balance(t.ctx, "A1", 7));
    EXPECT_FALSE(t.Read("DEBBalance", "001", 7).found);
  }
}

// A posting dated ahead leaves a row of a period after the current one; any
// later recalculation of the account, from an earlier period, rewrites it
// too, keeping the row's own figures, and fills the periods between.
TEST(AgedBalance, RowsOfPeriodsAfterTheCurrentOneFollowTheirAccount) {
  const struct {
    const char* table;
    const char* txans;
    const char* branch;
    const char* owed;
    const char* settled;
  } ledgers[] = {{"DEBBalance", "DEBTxan", "001", "D", "C"}, {"CRDBalances", "CRDTXANS", "003", "C", "D"}};
  for (const auto& l : ledgers) {
    SCOPED_TRACE(l.table);
    Ageing t;
    const bool debtors = l.table[0] == 'D';
    const auto recalc = [&](int ap) {
      return debtors ? deb_Calc_OI_Aged_Balance(t.ctx, "A1", ap)
                     : Calc_OI_Aged_Balance(t.ctx, CrdBalInputRec{"A1", ap});
    };
    // 100 owed in period 3, 30 settled in 12 (dated ahead: the current period is 10).
    t.Txans(l.txans, l.branch, {{3, l.owed, 100, 100}, {12, l.settled, 30, 30}});
    ASSERT_TRUE(recalc(12));
    EXPECT_EQ(t.Rows(l.table), 1);  // the posting's own period, no other
    EXPECT_EQ(t.Read(l.table, l.branch, 12).aged, (Amounts{0, 0, 0, 0, 0, 0, 0, 70}));
    qtest::Exec(t.hqPath, std::string("UPDATE ") + l.table + " SET PDC = 4 WHERE AP = 12");

    // 40 more owed in period 9, posted today.
    qtest::Exec(t.hqPath, std::string("INSERT INTO ") + l.txans +
                              " (CO, Branch, Account, AP, DrCr, Amount, Balance) VALUES ('01','" + l.branch +
                              "','A1',9,'" + l.owed + "',40,40)");
    ASSERT_TRUE(recalc(9));
    EXPECT_EQ(t.Rows(l.table), 4);  // 9 to 12
    const struct {
      int ap;
      Amounts aged, balances;
      double pdc;
    } expected[] = {{10, {0, 40, 0, 0, 0, 0, 0, 100}, {0, 40, 0, 0, 0, 0, 0, 100}, 0},
                    {11, {0, 0, 40, 0, 0, 0, 0, 100}, {0, 0, 40, 0, 0, 0, 0, 100}, 0},
                    // the 30 settled goes to the oldest debt first
                    {12, {0, 0, 0, 40, 0, 0, 0, 70}, {-30, 0, 0, 40, 0, 0, 0, 100}, 4}};
    for (const auto& e : expected) {
      SCOPED_TRACE(e.ap);
      const BalanceRow r = t.Read(l.table, l.branch, e.ap);
      ASSERT_TRUE(r.found);
      EXPECT_EQ(r.aged, e.aged);
      EXPECT_EQ(r.balances, e.balances);
      EXPECT_EQ(r.pdc, e.pdc);
    }
    EXPECT_TRUE(t.ui.errors.empty());
  }
}

TEST(AgedBalance, ARowWhosePeriodCannotBeReadStaysAsItWas) {
  Ageing t;
  t.Txans("DEBTxan", "001", {{3, "D", 100, 100}});
  qtest::Exec(t.hqPath,
              "INSERT INTO DEBBalance (CO, Branch, DebtorType, Account, AP, DCurr, PDC) VALUES "
              " ('01','001','S','A1',7,999,7.25);"
              "DROP TABLE SysAP;");
  EXPECT_FALSE(deb_Calc_OI_Aged_Balance(t.ctx, "A1", 7));
  const BalanceRow r = t.Read("DEBBalance", "001", 7);
  ASSERT_TRUE(r.found);
  EXPECT_EQ(r.aged[0], 999);
  EXPECT_EQ(r.pdc, 7.25);
  ASSERT_EQ(t.ui.errors.size(), 2u);
  EXPECT_EQ(t.ui.errors[0].errorNo, "DBAL-01");
  EXPECT_EQ(t.ui.errors[0].message.rfind("SQL Error on Table: SysAP :-\r", 0), 0u);
  EXPECT_EQ(t.ui.errors[0].prgName, "SysDEBBalance_ReCalc");
  EXPECT_EQ(t.ui.errors[0].routine, "dbal_Calculate_Balance");
  EXPECT_EQ(t.ui.errors[1].errorNo, "999999");
  EXPECT_EQ(t.ui.errors[1].routine, "deb_Calc_OI_Aged_Balance");

  // The creditor twin: its first read fails, nothing is touched.
  qtest::Exec(t.hqPath,
              "INSERT INTO CRDBalances (CO, Branch, Account, AP, DCurr) VALUES ('01','003','A1',7,999);"
              "DROP TABLE CRDTXANS;");
  EXPECT_FALSE(Calc_OI_Aged_Balance(t.ctx, CrdBalInputRec{"A1", 7}));
  EXPECT_EQ(t.Read("CRDBalances", "003", 7).aged[0], 999);
  ASSERT_EQ(t.ui.errors.size(), 3u);
  EXPECT_EQ(t.ui.errors[2].errorNo, "999999");
  EXPECT_EQ(t.ui.errors[2].message.rfind("SQL Error on Table: CRDTxans :-\r", 0), 0u);
  EXPECT_EQ(t.ui.errors[2].prgName, "SysCRDBalance_ReCalc");
  EXPECT_EQ(t.ui.errors[2].routine, "Calc_OI_Aged_Balance");
}

TEST(AgedBalance, CreditorRowsKeepTheirDeliveryBalance) {
  Ageing t;
  t.Txans("CRDTXANS", "003", {{3, "C", 100, 100}, {8, "D", 30, 30}});
  qtest::Exec(t.hqPath,
              "INSERT INTO CRDBalances (CO, Branch, Account, AP, DCurr, PDC, DeliveryBalance) VALUES "
              " ('01','003','A1',7,999,3,55.5), ('01','003','A1',9,999,4,66)");
  ASSERT_TRUE(Calc_OI_Aged_Balance(t.ctx, CrdBalInputRec{"A1", 7}));
  const struct {
    int ap;
    Amounts aged;
    double pdc, delivery;
  } expected[] = {{7, {0, 0, 0, 0, 100, 0, 0, 0}, 3, 55.5},
                  {8, {0, 0, 0, 0, 0, 70, 0, 0}, 0, 0},
                  {9, {0, 0, 0, 0, 0, 0, 70, 0}, 4, 66},
                  {10, {0, 0, 0, 0, 0, 0, 0, 70}, 0, 0}};
  for (const auto& e : expected) {
    SCOPED_TRACE(e.ap);
    const BalanceRow r = t.Read("CRDBalances", "003", e.ap);
    ASSERT_TRUE(r.found);
    EXPECT_EQ(r.aged, e.aged);
    EXPECT_EQ(r.pdc, e.pdc);
    EXPECT_EQ(r.delivery, e.delivery);
  }
  // New rows are found again under the creditor-sharing branch.
  ASSERT_TRUE(Calc_OI_Aged_Balance(t.ctx, CrdBalInputRec{"A1", 8}));
  EXPECT_EQ(t.Rows("CRDBalances"), 4);
  // The shared work table holds the last period's list: 3 to 10.
  EXPECT_EQ(t.ctx.WorkGrid.RowCount(), 9);
  EXPECT_EQ(t.ctx.WorkGrid.Int(0, 1), 3);
  EXPECT_EQ(t.ctx.WorkGrid.Int(0, 8), 10);
}

// Two server processes on one HQ. Process A recalculates an account; between
// A's reads and its write, process B posts to the account and recalculates
// it. Whatever the order the database lets them run in, the rows left must be
// what B's posting makes them: A may not write figures older than B's.
TEST(AgedBalance, ARecalculationHoldsItsAccountFromItsFirstReadToItsWrite) {
  const struct {
    const char* table;
    const char* txans;
    const char* branch;
    const char* owedSide;
  } ledgers[] = {{"DEBBalance", "DEBTxan", "001", "D"}, {"CRDBalances", "CRDTXANS", "003", "C"}};
  for (const auto& l : ledgers) {
    SCOPED_TRACE(l.table);
    Ageing a;
    const bool debtors = l.table[0] == 'D';
    const auto recalc = [&](qshell::SvrContext& ctx) {
      return debtors ? deb_Calc_OI_Aged_Balance(ctx, "A1", 10) : Calc_OI_Aged_Balance(ctx, CrdBalInputRec{"A1", 10});
    };
    a.Txans(l.txans, l.branch, {{9, l.owedSide, 100, 100}});

    // Process B: its own connection to the same HQ file.
    qtest::RecordingUi uiB;
    qshell::SvrContext b;
    qtest::UseTempHq(b, a.dir, uiB);
    ASSERT_TRUE(qshell::QuenlorConnect(b));
    b.CO = a.ctx.CO;
    b.SHDEB = a.ctx.SHDEB;
    b.SHCRD = a.ctx.SHCRD;
    b.CurAP = a.ctx.CurAP;
    const std::string posting = std::string("INSERT INTO ") + l.txans +
                                " (CO, Branch, Account, AP, DrCr, Amount, Balance) VALUES ('01','" + l.branch +
                                "','A1',10,'" + l.owedSide + "',50,50)";
    bool bAsked = false, bWaited = false;
    a.ctx.BeforeHqBatch = [&](const std::string&) {
      if (bAsked) return;
      bAsked = true;
      // B asks once without waiting: a process that holds the account makes
      // it wait, and B goes on once A has committed.
      auto conn = qtest::OpenDb(a.hqPath);
      conn->ExecuteDirect("PRAGMA busy_timeout = 0");
      try {
        conn->ExecuteBatch(posting);
      } catch (const qdb::DbFailure&) {
        bWaited = true;
        return;
      }
      EXPECT_TRUE(recalc(b));
    };
    ASSERT_TRUE(recalc(a.ctx));
    ASSERT_TRUE(bAsked);
    if (bWaited) {
      qtest::Exec(a.hqPath, posting);
      EXPECT_TRUE(recalc(b));
    }
    // Period 10 holds both amounts: 100 owed since period 9, 50 of its own.
    const BalanceRow r = a.Read(l.table, l.branch, 10);
    ASSERT_TRUE(r.found);
    EXPECT_EQ(r.aged, (Amounts{50, 100, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(r.balances, (Amounts{50, 100, 0, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(a.ui.errors.empty());
    EXPECT_TRUE(uiB.errors.empty());
  }
}

// What SQL Server is sent to keep an account's recalculation to one process:
// a lock owned by the recalculation's transaction, so it goes with the commit.
TEST(AgedBalance, SqlServerAccountLockText) {
  EXPECT_EQ(qpost::AgedAccountLockSQL("DEBBalance 01/001/O'NEIL", 10000),
            "DECLARE @LockResult INT ; EXEC @LockResult = sp_getapplock @Resource = 'QHO aged DEBBalance "
            "01/001/O''NEIL', @LockMode = 'Exclusive', @LockOwner = 'Transaction', @LockTimeout = 10000 ; "
            "SELECT @LockResult AS LockResult");
}

// A period whose write the database refuses is reported as a failed batch,
// and none of the account's periods change: the rows stay as they were rather
// than some rewritten and some not.
TEST(AgedBalance, ARefusedWriteLeavesEveryPeriodAsItWas) {
  Ageing t;
  t.Txans("DEBTxan", "001", {{3, "D", 100, 100}});
  qtest::Exec(t.hqPath, "INSERT INTO DEBBalance (CO, Branch, DebtorType, Account, AP, DCurr) VALUES "
                        "('01','001','D','A1',9,999)");
  qtest::ExecRaw(t.hqPath,
                 "CREATE TRIGGER RefuseTen BEFORE INSERT ON DEBBalance WHEN NEW.AP = 10 "
                 "BEGIN SELECT RAISE(ABORT, 'period 10 refused'); END;");
  EXPECT_FALSE(deb_Calc_OI_Aged_Balance(t.ctx, "A1", 9));
  EXPECT_EQ(t.Read("DEBBalance", "001", 9).aged[0], 999);
  EXPECT_EQ(t.Rows("DEBBalance"), 1);
  ASSERT_EQ(t.ui.sqlErrors.size(), 1u);
  EXPECT_NE(t.ui.sqlErrors[0].find("period 10 refused"), std::string::npos) << t.ui.sqlErrors[0];
  EXPECT_FALSE(t.ctx.vData.Quenlor.InTransaction());
}
