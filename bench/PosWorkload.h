#pragma once
// The POS sale workload of the benchmark, shared with the test that checks the
// pipeline still writes the same rows: an HQ database and one database per
// branch (each branch with its own code and its own server process, as two
// processes share one HQ), sale triggers of cash, account and return types
// with stock lines and kits, daily statistics at the branch, size, serial, bin
// and signature rows on some documents, re-sent documents, and account sales
// to debtors that have history over several periods.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "db/ConnectString.h"
#include "db/DbConnection.h"
#include "db/SqliteDriver.h"
#include "platform/Formats.h"
#include "shell/DataUMod.h"
#include "shell/SvrContext.h"
#include "server/SysControl.h"
#include "server/SysLoadParams.h"

namespace qbench {

struct WorkloadSize {
  int branches = 2;
  int sales = 150;  // documents per branch; every tenth is sent a second time as well
  int lines = 4;
  int items = 400;
  int debtors = 50;
  bool accountOnly = false;  // every sale an account sale on a debtor
};

// Fixed dates: the benchmark's clock is set to the sales day.
inline constexpr const char* kSaleDate = "2024/03/07";
inline constexpr int kSaleAP = 100;
inline constexpr int kKits = 20;

inline std::string BranchCode(int b) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%03d", b);
  return buf;
}
inline std::string BranchFile(int b) { return "branch" + BranchCode(b) + ".db"; }

inline std::string Item(int i) {
  char b[16];
  std::snprintf(b, sizeof b, "ITM%04d", i);
  return b;
}

inline std::unique_ptr<qdb::DbConnection> OpenSqlite(const std::string& path) {
  auto c = std::make_unique<qdb::DbConnection>("bench");
  c->SetConnectString("Database=" + qdb::ConnectValue(path) + ";", "SQLITE");
  c->Connect();
  return c;
}

// One trigger of the queue: a document, or a document sent again.
struct SaleTrigger {
  int doc = 0;  // 1-based document number within its branch
  bool resent = false;
};

inline const char* SaleType(int doc) {
  static const char* const types[] = {"POSCSH", "POSASL", "POSCSH", "POSCSR", "POSART"};
  return types[doc % 5];
}
inline const char* SaleType(int doc, const WorkloadSize& w) { return w.accountOnly ? "POSASL" : SaleType(doc); }
inline bool IsAccountType(const std::string& txTp) { return txTp == "POSASL" || txTp == "POSART"; }
inline std::string SaleAccount(int doc, const WorkloadSize& w) {
  // Account types always on a debtor; cash types on the cash account or a debtor.
  if (!IsAccountType(SaleType(doc, w)) && doc % 3 == 0) return "CASH";
  return "D" + std::to_string(1 + doc % w.debtors);
}
inline std::string DocNo(int branch, int doc) { return std::to_string(branch * 100000 + doc); }

// The queue of one branch: every document once, and every tenth document's
// trigger followed by a second trigger for the document five before it.
inline std::vector<SaleTrigger> Queue(const WorkloadSize& w) {
  std::vector<SaleTrigger> q;
  for (int d = 1; d <= w.sales; ++d) {
    q.push_back({d, false});
    if (d % 10 == 0) q.push_back({d - 5, true});
  }
  return q;
}

// A document sent again after it was posted to a debtor is refused (Status
// "5", already posted); on the cash account it is replaced and ends "9".
inline int ExpectedRefusals(const WorkloadSize& w) {
  int n = 0;
  for (const auto& t : Queue(w))
    if (t.resent && SaleAccount(t.doc, w) != "CASH") ++n;
  return n * w.branches;
}

inline void SeedHq(const std::string& path, const WorkloadSize& w) {
  using qplat::Q;
  auto c = OpenSqlite(path);
  std::string sql;
  sql += "INSERT INTO SysBranch (CO, Branch, BRName, TradingBranch, BranchCategory) VALUES ('01','000','Head Office','Y','H');";
  for (int b = 1; b <= w.branches; ++b) {
    const std::string code = BranchCode(b);
    sql += "INSERT INTO SVRControl (CO, Branch, Status, DBServer, DBName) VALUES ('01'," + Q(code) + ",'A','local'," +
           Q(BranchFile(b)) + ");"
           "INSERT INTO SysBrShare (CO, BRANCH, SHSTK, SHCRD, SHDEB, SHGLG, SHPUR, SHVIP) VALUES ('01'," + Q(code) +
           ",'001','001','001','001','001','001');"
           "INSERT INTO SysBranch (CO, Branch, BRName, TradingBranch, BranchCategory) VALUES ('01'," + Q(code) +
           ",'Branch " + code + "','Y','B');";
  }
  sql +=
      "INSERT INTO SYSUser (UserCode, DefAccount) VALUES ('SYSTEM','CASH');"
      "INSERT INTO SYSParameter (CO, Branch, ModCode, UserCode, ParamNo, ParamValue) VALUES "
      "('01','','','',20,'Y'),('01','','GLG','',7,'4100'),('01','','GLG','',2,'2210');"
      "INSERT INTO SysTxTp (TxTp, TxTpDesc, ModCode, DrCr) VALUES ('POSASL','POS Account Sale','DEB','D'),"
      "('POSART','POS Account Return','DEB','C');"
      "INSERT INTO GLGAccMaster (CO, GLAccNo, Description) VALUES ('01',1000,'Debtors'),"
      "('01',4000,'Sales'),('01',2200,'VAT'),('01',4100,'Discount'),('01',2210,'Disc VAT');"
      "INSERT INTO GLGTxTpLinks (CO, TxTp, GLAccNo, DrCr, AmountType) VALUES "
      "('01','POSASL',1000,'D','I'),('01','POSASL',4000,'C','E'),('01','POSASL',2200,'C','T'),"
      "('01','POSART',1000,'C','I'),('01','POSART',4000,'D','E'),('01','POSART',2200,'D','T');"
      "INSERT INTO SysNumbers (CO, Branch, ModCode, TxTp, Number) VALUES ('01','','GLG','GLGTRC',1);"
      "INSERT INTO DEBMaster (CO, Branch, Account, Name, DebtorType) VALUES ('01','001','CASH','Cash','C');";
  // Six periods of history for every debtor, so the aged balances have work.
  static const char* const periods[][3] = {{"95", "2023/10/01", "2023/10/31"}, {"96", "2023/11/01", "2023/11/30"},
                                           {"97", "2023/12/01", "2023/12/31"}, {"98", "2024/01/01", "2024/01/31"},
                                           {"99", "2024/02/01", "2024/02/29"}, {"100", "2024/03/01", "2024/03/31"}};
  for (const auto& p : periods)
    sql += std::string("INSERT INTO SysAP (CO, AP, FromDate, ToDate) VALUES ('01',") + p[0] + ",'" + p[1] + "','" +
           p[2] + "');";
  for (int d = 1; d <= w.debtors; ++d) {
    const std::string acc = "D" + std::to_string(d);
    sql += "INSERT INTO DEBMaster (CO, Branch, Account, Name, DebtorType) VALUES ('01','001'," + Q(acc) +
           ",'Debtor','D');";
    for (int p = 0; p < 5; ++p) {
      const double amount = 100.0 + d + 10 * p;
      sql += "INSERT INTO DEBTxan (CO, Branch, Account, SourceBranch, TranDate, AP, DocType, DocNo, TxTp, Details, "
             "Amount, DrCr, Balance) VALUES ('01','001'," + Q(acc) + ",'001'," + Q(periods[p][1]) + "," +
             periods[p][0] + ",'I'," + Q("H" + std::to_string(d * 10 + p)) + ",'DEBINV','History'," +
             qplat::QF(amount) + "," + Q(p == 2 ? "C" : "D") + "," + qplat::QF(p == 4 ? amount : 0) + ");";
    }
  }
  for (int i = 1; i <= w.items; ++i)
    sql += "INSERT INTO STKMaster (CO, Branch, StockCode, LinkCode, LastCostExcl, AvgCostExcl) VALUES ('01','001'," +
           Q(Item(i)) + ",'','10','10');";
  c->ExecuteBatch(sql);
}

inline void SeedBranch(const std::string& path, int b, const WorkloadSize& w) {
  using qplat::Q;
  using qplat::QF;
  const std::string br = BranchCode(b);
  auto c = OpenSqlite(path);
  std::string sql;
  for (int i = 1; i <= w.items; ++i)
    sql += "INSERT INTO STKBalance (CO, Branch, StockCode, LinkCode, AP, WH, Onhand) VALUES ('01'," + Q(br) + "," +
           Q(Item(i)) + ",''," + std::to_string(kSaleAP) + ",'01',50);"
           "INSERT INTO STKDailyStats (CO, Branch, StockCode, LinkCode, Period, DayNo, SaleQty, SaleExcl, Onhand, Units) "
           "VALUES ('01'," + Q(br) + "," + Q(Item(i)) + ",'',202403,7," + std::to_string(i % 7) + "," +
           QF(10.0 * (i % 7)) + ",50,1);";
  for (int k = 1; k <= kKits; ++k) {
    const std::string kit = "KIT" + std::to_string(k);
    sql += "INSERT INTO STKKITMaster (CO, Branch, StockCode, KitStockCode, KitLinkCode, KitFixedCost) VALUES "
           "('01','001'," + Q(kit) + "," + Q(Item(k)) + ",'','N'),('01','001'," + Q(kit) + "," + Q(Item(k + 1)) +
           ",'','N');"
           "INSERT INTO STKKitSales (CO, Branch, StockCode, Period, DayNo, SaleQty) VALUES ('01','001'," + Q(kit) +
           ",202403,7," + std::to_string(k) + ");";
  }
  c->ExecuteBatch(sql);
  for (int d = 1; d <= w.sales; ++d) {
    sql.clear();
    const std::string txTp = SaleType(d, w);
    const std::string docNo = DocNo(b, d);
    const std::string account = SaleAccount(d, w);
    const bool credit = txTp == "POSCSR" || txTp == "POSART";
    const std::string drCr = credit ? "C" : "D";
    const double incl = 115.0 * w.lines;
    const std::string keyCols = "('01'," + Q(br) + "," + Q(txTp) + ",'T1'," + Q(docNo) + "," + Q(account) + "," +
                                Q(kSaleDate);
    sql += "INSERT INTO DOCHeader (CO, Branch, TxTp, TillNo, DocNo, Account, TranDate, AP, SourceBranch, DrCr, Details, "
           "TotalIncl, TotalExcl, TotalVAT, Balance) VALUES " + keyCols + "," + std::to_string(kSaleAP) + "," + Q(br) +
           "," + Q(drCr) + ",'Sale " + docNo + "'," + QF(incl) + "," + QF(incl / 1.15) + "," +
           QF(incl - incl / 1.15) + "," + QF(IsAccountType(txTp) ? incl : 0) + ");";
    for (int l = 1; l <= w.lines; ++l) {
      const bool kit = (d + l) % 10 == 0;
      const std::string code = kit ? "KIT" + std::to_string(1 + (d + l) % kKits) : Item(1 + (d * 7 + l) % w.items);
      sql += "INSERT INTO DOCDetails (CO, Branch, TxTp, TillNo, DocNo, Account, TranDate, LineNo, StockCode, LinkCode, "
             "StockType, Wh, Quantity, PriceIncl, Units, SourceBranch) VALUES " + keyCols + "," + std::to_string(l) +
             "," + Q(code) + ",''," + Q(kit ? "K" : "S") + ",'01','1','115',1," + Q(br) + ");";
      if (!kit)
        sql += "INSERT INTO STKTxan (CO, Branch, StockCode, LinkCode, TxTp, TranDate, AP, DocNo, Qty, Amount, DrCr, WH, "
               "LastCostExcl, Onhand, Units, LineNo) VALUES ('01'," + Q(br) + "," + Q(code) + ",''," + Q(txTp) + "," +
               Q(kSaleDate) + "," + std::to_string(kSaleAP) + "," + Q(docNo) + ",'1','115'," + Q(credit ? "D" : "C") +
               ",'01','10','49',1," + std::to_string(l) + ");";
    }
    if (d % 4 == 1) {
      // Sizes, serials and bins are kept under the debtor-sharing branch, the
      // signature under the branch that made the sale.
      const std::string sub = "('01','001'," + Q(txTp) + ",'T1'," + Q(docNo) + "," + Q(account) + "," +
                              Q(kSaleDate) + ",1," + Q(Item(1 + (d * 7 + 1) % w.items)) + ",";
      const std::string cols = "CO, Branch, TxTp, TillNo, DocNo, Account, TranDate, LineNo, StockCode, ";
      sql += "INSERT INTO DOCSizes (" + cols + "SizeCode, Quantity) VALUES " + sub + "'M',1);" +
             "INSERT INTO DOCSerials (" + cols + "SerialNo) VALUES " + sub + Q("SN" + docNo) + ");" +
             "INSERT INTO DOCBins (" + cols + "BinLoc, Quantity) VALUES " + sub + "'A1',1);" +
             "INSERT INTO DOCSignatures (CO, Branch, SourceBranch, TxTp, DocNo, Account, SignImage) VALUES ('01'," +
             Q(br) + "," + Q(br) + "," + Q(txTp) + "," + Q(docNo) + "," + Q(account) + "," +
             Q(std::string(40, 'S')) + ");";
    }
    sql += "INSERT INTO DOCPayments (CO, Branch, TxTp, TillNo, DocNo, Account, TranDate, PayCode, Amount, SourceBranch) "
           "VALUES " + keyCols + ",'CSH'," + QF(incl) + "," + Q(br) + ");";
    c->ExecuteBatch(sql);
  }
  sql.clear();
  for (const auto& t : Queue(w))
    sql += "INSERT INTO SvrTrig (Status, CO, Branch, TxTp, DocNo, Account, CreateDate, CreateTime, CreateUser, "
           "CreateMacID) VALUES ('0','01'," + Q(br) + "," + Q(SaleType(t.doc, w)) + "," + Q(DocNo(b, t.doc)) + "," +
           Q(SaleAccount(t.doc, w)) + "," + Q(kSaleDate) + ",'09:00:00','TILL','MAC');";
  c->ExecuteBatch(sql);
}

// Builds hq.db and one database per branch in dir from the schema.
inline void BuildWorkload(const std::string& dir, const WorkloadSize& w) {
  const std::string ddl = qdb::SchemaText("quenlor.sql");
  qdb::SqliteDriver::CreateDatabase(dir + "/hq.db", ddl);
  SeedHq(dir + "/hq.db", w);
  for (int b = 1; b <= w.branches; ++b) {
    qdb::SqliteDriver::CreateDatabase(dir + "/" + BranchFile(b), ddl);
    SeedBranch(dir + "/" + BranchFile(b), b, w);
  }
}

class QuietUi : public qshell::UiSink {
 public:
  void AppendLog(const std::string&) override {}
  void ShowSystemError(const std::string& no, const std::string& msg, const std::string&, const std::string&) override {
    errors.push_back(no + ": " + msg);
  }
  void ShowSqlError(const std::string& msg) override { errors.push_back(msg); }
  void ShowDefaultError(const std::string& msg) override { errors.push_back(msg); }
  std::vector<std::string> errors;
};

// One server process: company "01" and one branch code, on the shared HQ.
struct ServerProcess {
  ServerProcess(const std::string& dir, int branch) {
    ctx.Ui = &ui;
    ctx.ExeDir = dir + "/";
    ctx.CurrentDir = ctx.ExeDir;
    ctx.ConfigDir = ctx.ExeDir;
    ctx.vData.SetBaseDir(dir);
    ctx.SvrUser = "HQSVR";
    ctx.MacID = "BENCH" + BranchCode(branch);
    ctx.PrgVersion = "1.0.0";
    ctx.RemDBConnector = "SQLITE";
    ctx.LocDBDBase = "hq.db";
    ctx.con_DefCO = "01";
    ctx.con_DefBranch = BranchCode(branch);
    qshell::QuenlorConnect(ctx);
    qserver::par_LoadParameters(ctx, "01", ctx.con_DefBranch);
  }
  // One tick's work: the branch loop.
  void Cycle() {
    if (qserver::GetSystemUser(ctx)) qserver::sc_ProcessBranches(ctx);
  }
  QuietUi ui;
  qshell::SvrContext ctx;
};

inline int64_t CountTriggers(const std::string& dir, const WorkloadSize& w, const std::string& where) {
  int64_t n = 0;
  for (int b = 1; b <= w.branches; ++b)
    n += OpenSqlite(dir + "/" + BranchFile(b))->Query("SELECT COUNT(*) AS N FROM SvrTrig WHERE " + where)["N"].AsInteger();
  return n;
}

// Every branch's process runs one cycle a round until no trigger is pending;
// returns the rounds run.
inline int RunToEnd(const std::string& dir, const WorkloadSize& w, int maxRounds = 1000) {
  std::vector<std::unique_ptr<ServerProcess>> procs;
  for (int b = 1; b <= w.branches; ++b) procs.push_back(std::make_unique<ServerProcess>(dir, b));
  int rounds = 0;
  while (rounds < maxRounds && CountTriggers(dir, w, "Status = '0'") > 0) {
    for (auto& p : procs) p->Cycle();
    ++rounds;
  }
  return rounds;
}

// Columns whose values are the moment a row was written, not what it says.
inline bool IsStamp(const std::string& column) {
  static const char* const stamps[] = {"RecID",       "DTODate",    "DTOTime",    "ProcessDate",
                                       "ProcessTime", "CreateDate", "CreateTime", "PostDate",
                                       "PostTime",    "PostingDate"};
  return std::any_of(std::begin(stamps), std::end(stamps),
                     [&](const char* s) { return qplat::SameText(column, s); });
}

// Every row of every table of a database, one line a row ("Table|Col=value|..."),
// sorted; record numbers and stamps aside, and cells that hold the column's
// empty value (NULL, '' or 0) left out, so columns added later do not show.
inline std::vector<std::string> RowListing(const std::string& path) {
  auto c = OpenSqlite(path);
  auto tables = c->Query("SELECT name FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite%' ORDER BY name");
  std::vector<std::string> out;
  for (; !tables.Eof(); tables.Next()) {
    const std::string table = tables["name"].AsString();
    auto rs = c->Query("SELECT * FROM [" + table + "]");
    const auto& cols = rs.Columns();
    for (; !rs.Eof(); rs.Next()) {
      std::string line = table;
      for (int i = 0; i < static_cast<int>(cols.size()); ++i) {
        if (IsStamp(cols[static_cast<size_t>(i)])) continue;
        const auto& v = rs.FieldAt(i).Raw();
        const std::string text = v.AsString();
        if (v.IsNull() || text.empty() || text == "0") continue;
        line += "|" + cols[static_cast<size_t>(i)] + "=" + text;
      }
      out.push_back(std::move(line));
    }
  }
  std::sort(out.begin(), out.end());
  return out;
}

// The listing of the HQ database and of every branch database, each headed
// "== <file>".
inline std::vector<std::string> WorkloadListing(const std::string& dir, const WorkloadSize& w) {
  std::vector<std::string> out{"== hq.db"};
  for (auto& l : RowListing(dir + "/hq.db")) out.push_back(std::move(l));
  for (int b = 1; b <= w.branches; ++b) {
    out.push_back("== " + BranchFile(b));
    for (auto& l : RowListing(dir + "/" + BranchFile(b))) out.push_back(std::move(l));
  }
  return out;
}

// The small workload whose rows the test compares.
inline WorkloadSize ListingSize() {
  WorkloadSize w;
  w.branches = 2;
  w.sales = 20;
  w.lines = 3;
  w.items = 30;
  w.debtors = 6;
  return w;
}

}  // namespace qbench
