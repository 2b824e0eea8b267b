// The POS sale pipeline under load: an HQ and N branch SQLite databases with M
// pending sale triggers each, cycles run until every trigger is done.
//
//   pipeline_bench [branches=2] [triggers=150] [lines=4]
//
// Prints one figure a line: triggers per second, statements and transactions
// per trigger, peak memory, and the floor: the same HQ rows written with the
// same number of transactions through prepared statements.
#include <sqlite3.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "db/ConnectString.h"
#include "db/DbConnection.h"
#include "db/SqliteDriver.h"
#include "platform/Clock.h"
#include "platform/Formats.h"
#include "shell/DataUMod.h"
#include "shell/SysControl.h"
#include "shell/SysLoadParams.h"

using qplat::Q;

namespace {

class QuietUi : public qshell::UiSink {
 public:
  void AppendLog(const std::string&) override {}
  void ShowSystemError(const std::string& no, const std::string& msg, const std::string&, const std::string&) override {
    std::cerr << "error " << no << ": " << msg << "\n";
  }
  void ShowSqlError(const std::string& msg) override { std::cerr << msg << "\n"; }
  void ShowDefaultError(const std::string& msg) override { std::cerr << msg << "\n"; }
};

std::unique_ptr<qdb::DbConnection> Open(const std::string& path) {
  auto c = std::make_unique<qdb::DbConnection>("bench");
  c->SetConnectString("Database=" + qdb::ConnectValue(path) + ";", "SQLITE");
  c->Connect();
  return c;
}

constexpr int kItems = 400;
constexpr int kKits = 20;
constexpr int kDebtors = 50;

std::string Item(int i) {
  char b[16];
  std::snprintf(b, sizeof b, "ITM%04d", i);
  return b;
}

void SeedHq(const std::string& path, int branches) {
  auto c = Open(path);
  std::string sql;
  for (int b = 1; b <= branches; ++b)
    sql += "INSERT INTO SVRControl (CO, Branch, Status, DBServer, DBName) VALUES ('01','001','A','local','branch" +
           std::to_string(b) + ".db');";
  sql +=
      "INSERT INTO SysBrShare (CO, BRANCH, SHSTK, SHCRD, SHDEB, SHGLG, SHPUR, SHVIP) "
      "VALUES ('01','001','001','001','001','001','001','001');"
      "INSERT INTO SysBranch (CO, Branch, BRName, TradingBranch, BranchCategory) VALUES "
      "('01','000','Head Office','Y','H'),('01','001','Main','Y','B'),('01','002','North','Y','B'),"
      "('01','003','South','Y','B');"
      "INSERT INTO SYSUser (UserCode, DefAccount) VALUES ('SYSTEM','CASH');"
      "INSERT INTO SysAP (CO, AP, FromDate, ToDate) VALUES ('01',100,'2024/03/01','2024/03/31');"
      "INSERT INTO SYSParameter (CO, Branch, ModCode, UserCode, ParamNo, ParamValue) VALUES "
      "('01','','','',20,'Y'),('01','','GLG','',7,'4100'),('01','','GLG','',2,'2210');"
      "INSERT INTO SysTxTp (TxTp, TxTpDesc, ModCode, DrCr) VALUES ('POSASL','POS Account Sale','DEB','D');"
      "INSERT INTO GLGAccMaster (CO, GLAccNo, Description) VALUES ('01',1000,'Debtors'),"
      "('01',4000,'Sales'),('01',2200,'VAT'),('01',4100,'Discount'),('01',2210,'Disc VAT');"
      "INSERT INTO GLGTxTpLinks (CO, TxTp, GLAccNo, DrCr, AmountType) VALUES "
      "('01','POSASL',1000,'D','I'),('01','POSASL',4000,'C','E'),('01','POSASL',2200,'C','T');"
      "INSERT INTO SysNumbers (CO, Branch, ModCode, TxTp, Number) VALUES ('01','','GLG','GLGTRC',1);"
      "INSERT INTO DEBMaster (CO, Branch, Account, Name, DebtorType) VALUES ('01','001','CASH','Cash','C');";
  for (int d = 1; d <= kDebtors; ++d)
    sql += "INSERT INTO DEBMaster (CO, Branch, Account, Name, DebtorType) VALUES ('01','001','D" + std::to_string(d) +
           "','Debtor','D');";
  for (int i = 1; i <= kItems; ++i)
    sql += "INSERT INTO STKMaster (CO, Branch, StockCode, LinkCode, LastCostExcl, AvgCostExcl) VALUES ('01','001'," +
           Q(Item(i)) + ",'','10','10');";
  c->ExecuteBatch(sql);
}

void SeedBranch(const std::string& path, int branchNo, int triggers, int lines) {
  auto c = Open(path);
  std::string sql;
  for (int i = 1; i <= kItems; ++i)
    sql += "INSERT INTO STKBalance (CO, Branch, StockCode, LinkCode, AP, WH, Onhand) VALUES ('01','001'," + Q(Item(i)) +
           ",'',100,'01',50);";
  for (int k = 1; k <= kKits; ++k) {
    const std::string kit = "KIT" + std::to_string(k);
    sql += "INSERT INTO STKKITMaster (CO, Branch, StockCode, KitStockCode, KitLinkCode, KitFixedCost) VALUES "
           "('01','001'," + Q(kit) + "," + Q(Item(k)) + ",'','N'),('01','001'," + Q(kit) + "," + Q(Item(k + 1)) +
           ",'','N');"
           "INSERT INTO STKKitSales (CO, Branch, StockCode, Period, DayNo, SaleQty) VALUES ('01','001'," + Q(kit) +
           ",202403,7,1);";
  }
  c->ExecuteBatch(sql);
  const char* types[] = {"POSCSH", "POSCSH", "POSASL", "POSCSR"};
  for (int t = 1; t <= triggers; ++t) {
    sql.clear();
    const std::string txTp = types[t % 4];
    const std::string docNo = std::to_string(branchNo * 100000 + t);
    const std::string account = (t % 2 == 0) ? "CASH" : "D" + std::to_string(1 + t % kDebtors);
    const std::string drCr = txTp == "POSCSR" ? "C" : "D";
    const double incl = 115.0 * lines;
    sql += "INSERT INTO DOCHeader (CO, Branch, TxTp, TillNo, DocNo, Account, TranDate, AP, SourceBranch, DrCr, Details, "
           "TotalIncl, TotalExcl, TotalVAT, Balance) VALUES ('01','001'," + Q(txTp) + ",'T1'," + Q(docNo) + "," +
           Q(account) + ",'2024/03/07',100,'001'," + Q(drCr) + ",'Sale'," + qplat::QF(incl) + "," +
           qplat::QF(incl / 1.15) + "," + qplat::QF(incl - incl / 1.15) + "," + qplat::QF(incl) + ");";
    for (int l = 1; l <= lines; ++l) {
      const bool kit = (t + l) % 10 == 0;
      const std::string code = kit ? "KIT" + std::to_string(1 + (t + l) % kKits) : Item(1 + (t * 7 + l) % kItems);
      sql += "INSERT INTO DOCDetails (CO, Branch, TxTp, TillNo, DocNo, Account, TranDate, LineNo, StockCode, LinkCode, "
             "StockType, Wh, Quantity, PriceIncl, Units, SourceBranch) VALUES ('01','001'," + Q(txTp) + ",'T1'," +
             Q(docNo) + "," + Q(account) + ",'2024/03/07'," + std::to_string(l) + "," + Q(code) + ",''," +
             Q(kit ? "K" : "S") + ",'01','1','115',1,'001');";
      if (!kit)
        sql += "INSERT INTO STKTxan (CO, Branch, StockCode, LinkCode, TxTp, TranDate, AP, DocNo, Qty, Amount, DrCr, WH, "
               "LastCostExcl, Onhand, Units, LineNo) VALUES ('01','001'," + Q(code) + ",''," + Q(txTp) +
               ",'2024/03/07',100," + Q(docNo) + ",'1','115','C','01','10','49',1," + std::to_string(l) + ");";
    }
    sql += "INSERT INTO DOCPayments (CO, Branch, TxTp, TillNo, DocNo, Account, TranDate, PayCode, Amount, SourceBranch) "
           "VALUES ('01','001'," + Q(txTp) + ",'T1'," + Q(docNo) + "," + Q(account) + ",'2024/03/07','CSH'," +
           qplat::QF(incl) + ",'001');"
           "INSERT INTO SvrTrig (Status, CO, Branch, TxTp, DocNo, Account, CreateUser, CreateMacID) VALUES ('0','01','001'," +
           Q(txTp) + "," + Q(docNo) + "," + Q(account) + ",'TILL','MAC');";
    c->ExecuteBatch(sql);
  }
}

int64_t Pending(const std::vector<std::string>& branches) {
  int64_t n = 0;
  for (const auto& b : branches) n += Open(b)->Query("SELECT COUNT(*) AS N FROM SvrTrig WHERE Status = '0'")["N"].AsInteger();
  return n;
}

// Writes every row the run left in the HQ tables into a fresh database through
// prepared statements, in as many transactions as the server used.
double PreparedFloor(const std::string& hqPath, const std::string& dir, int64_t transactions) {
  const std::string floorPath = dir + "/floor.db";
  qdb::SqliteDriver::CreateDatabase(floorPath, qdb::SchemaText("quenlor.sql"));
  auto src = Open(hqPath);
  std::vector<std::pair<std::string, qdb::ResultSet>> tables;
  for (const char* t : {"DOCHeader", "DOCDetails", "DOCPayments", "STKBalance", "STKDAILYSTATS", "STKTxan", "STKKitSales",
                        "DEBTxan", "GLGAccTxans", "SvrTrig", "DEBBalance"})
    tables.emplace_back(t, src->Query(std::string("SELECT * FROM ") + t));
  int64_t rows = 0;
  for (auto& [n, rs] : tables) rows += static_cast<int64_t>(rs.RecordCount());
  sqlite3* db = nullptr;
  sqlite3_open(floorPath.c_str(), &db);
  qdb::SqliteDriver::RegisterExtensions(db);
  sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;", nullptr, nullptr, nullptr);
  const int64_t perTx = transactions > 0 ? std::max<int64_t>(1, rows / transactions) : rows;
  const auto start = std::chrono::steady_clock::now();
  int64_t inTx = 0;
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  for (auto& [name, rs] : tables) {
    const auto& cols = rs.Columns();
    std::string sql = "INSERT INTO " + name + " (";
    std::string marks;
    for (size_t i = 1; i < cols.size(); ++i) {  // RecID is numbered by the table
      sql += std::string(i > 1 ? "," : "") + "[" + cols[i] + "]";
      marks += std::string(i > 1 ? "," : "") + "?";
    }
    sql += ") VALUES (" + marks + ")";
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
    for (const auto& row : rs.Rows()) {
      for (size_t i = 1; i < cols.size(); ++i) {
        const auto& v = row[i].v;
        const int idx = static_cast<int>(i);
        if (const auto* s = std::get_if<std::string>(&v)) sqlite3_bind_text(st, idx, s->c_str(), -1, SQLITE_TRANSIENT);
        else if (const auto* d = std::get_if<double>(&v)) sqlite3_bind_double(st, idx, *d);
        else if (const auto* l = std::get_if<int64_t>(&v)) sqlite3_bind_int64(st, idx, *l);
        else sqlite3_bind_null(st, idx);
      }
      sqlite3_step(st);
      sqlite3_reset(st);
      if (++inTx >= perTx) {
        sqlite3_exec(db, "COMMIT; BEGIN", nullptr, nullptr, nullptr);
        inTx = 0;
      }
    }
    sqlite3_finalize(st);
  }
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  sqlite3_close(db);
  return secs;
}

}  // namespace

int main(int argc, char** argv) {
  const int branches = argc > 1 ? std::atoi(argv[1]) : 2;
  const int triggers = argc > 2 ? std::atoi(argv[2]) : 150;
  const int lines = argc > 3 ? std::atoi(argv[3]) : 4;
  qplat::Clock::Instance().SetFixed("2024/03/07", "10:00:00");

  std::string tmpl = (std::filesystem::temp_directory_path() / "quenlor-bench-XXXXXX").string();
  if (!mkdtemp(tmpl.data())) return 1;
  const std::string dir = tmpl;
  const std::string hq = dir + "/hq.db";
  qdb::SqliteDriver::CreateDatabase(hq, qdb::SchemaText("quenlor.sql"));
  SeedHq(hq, branches);
  std::vector<std::string> branchPaths;
  for (int b = 1; b <= branches; ++b) {
    branchPaths.push_back(dir + "/branch" + std::to_string(b) + ".db");
    qdb::SqliteDriver::CreateDatabase(branchPaths.back(), qdb::SchemaText("quenlor.sql"));
    SeedBranch(branchPaths.back(), b, triggers, lines);
  }

  QuietUi ui;
  qshell::SvrContext ctx;
  ctx.Ui = &ui;
  ctx.ExeDir = dir + "/";
  ctx.CurrentDir = ctx.ExeDir;
  ctx.ConfigDir = ctx.ExeDir;
  ctx.vData.SetBaseDir(dir);
  ctx.SvrUser = "HQSVR";
  ctx.MacID = "BENCH001";
  ctx.PrgVersion = QUENLOR_VERSION;
  ctx.RemDBConnector = "SQLITE";
  ctx.LocDBDBase = "hq.db";
  ctx.con_DefCO = "01";
  ctx.con_DefBranch = "001";
  qshell::QuenlorConnect(ctx);
  qshell::par_LoadParameters(ctx, "01", "001");

  const auto before = qdb::SqliteDriver::Counters();
  const auto start = std::chrono::steady_clock::now();
  int cycles = 0;
  while (Pending(branchPaths) > 0 && cycles < 1000) {
    if (qshell::GetSystemUser(ctx)) qshell::sc_ProcessBranches(ctx);
    ++cycles;
  }
  const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const auto after = qdb::SqliteDriver::Counters();
  const double total = static_cast<double>(branches) * triggers;
  const int64_t failed = [&] {
    int64_t n = 0;
    for (const auto& b : branchPaths)
      n += Open(b)->Query("SELECT COUNT(*) AS N FROM SvrTrig WHERE Status <> '9'")["N"].AsInteger();
    return n;
  }();
  const int64_t transactions = after.transactions - before.transactions;
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);

  std::printf("triggers: %.0f in %d cycles, %lld not ending 9\n", total, cycles, static_cast<long long>(failed));
  std::printf("triggers per second: %.1f\n", total / secs);
  std::printf("statements per trigger: %.1f\n", static_cast<double>(after.statements - before.statements) / total);
  std::printf("transactions per trigger: %.1f\n", static_cast<double>(transactions) / total);
  std::printf("peak memory: %.1f MiB\n", static_cast<double>(ru.ru_maxrss) / 1024.0);
  ctx.vData.Quenlor.Disconnect();
  const double floor = PreparedFloor(hq, dir, transactions);
  std::printf("pipeline time: %.2f s\n", secs);
  std::printf("prepared-statement floor, same rows and transactions: %.2f s\n", floor);
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  return failed == 0 ? 0 : 2;
}
