// The POS sale pipeline under load (the workload is described in PosWorkload.h).
//
//   pipeline_bench [branches=2] [sales=150] [lines=4] [--dir DIR] [--items N] [--no-shm]
//                  [--server BIN]... [--no-server] [--rounds N]
//   pipeline_bench [branches] [sales] [lines] --history ROWS [--server BIN]... [--rounds N]
//   pipeline_bench --stkbal ROWS[,ROWS...] [--server BIN]... [--rounds N]
//   pipeline_bench --rows FILE
//
// Runs the workload on DIR (default: the temporary folder) and again on the
// memory file system /dev/shm when there is one, and prints for each: the
// file system and its measured fsync latency, per-cycle and overall wall and
// CPU time per sale, statements, compiles and transactions per sale, and the
// floor: the same reads and HQ rows through prepared statements, committed in
// exactly as many transactions as the pipeline used.
//
// Then the whole server as deployed, on a fresh copy of the same workload: the
// program BIN (default: quenlor-hq beside this benchmark; --server may be given
// more than once, e.g. an older build beside today's) started headless with
// AUTO, one process a branch, each stopped with SIGTERM once its branch has no
// trigger pending; the CPU time of the processes, start-up and idle ticks
// included, per sale beside the processors' figure above, and what one
// start-up alone costs (the program without AUTO, which headless ends after
// it), the share a server running for days does not pay per sale. --rounds N runs the
// processors and every program N times in turn (a busy machine inflates CPU
// time unevenly) and adds the least and the median figure of each.
//
// --history ROWS runs only the account-sale workload (every sale on a debtor,
// each queuing a follow-up trigger after looking for a pending twin) with ROWS
// rows of outbound history in HQ's SvrTrig and with none, and prints the CPU
// time per account sale of each and their ratio: the processors of this build,
// then each program on an HQ without the look-up's index as an older build
// left it (a build that adds it at start-up does so in the start-up measured
// apart). --stkbal ROWS,... prints each program's peak memory (ru_maxrss) for
// one STKBAL trigger over a branch's ROWS stock balances, above the same
// program idle, per 1,000 rows. Both run on /dev/shm when there is one;
// bench/build_revision.sh builds an older revision's program to set beside.
//
// --rows FILE runs the small workload of the rows test under a fixed clock and
// writes its row listing to FILE.
#include <fcntl.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/statfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "PosWorkload.h"
#include "platform/Clock.h"
#include "platform/Formats.h"

namespace {

using Clock = std::chrono::steady_clock;

double CpuSeconds() {
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  return static_cast<double>(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
         static_cast<double>(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
}

// The file system holding a folder, as /proc/mounts names it (the longest
// mount point that contains the folder).
std::string FileSystemOf(const std::string& dir) {
  std::error_code ec;
  const std::string path = std::filesystem::canonical(dir, ec).string();
  std::ifstream in("/proc/mounts");
  std::string device, mount, type, rest, best, bestMount;
  while (in >> device >> mount >> type && std::getline(in, rest)) {
    const bool contains = path == mount || mount == "/" || path.rfind(mount + "/", 0) == 0;
    if (contains && mount.size() >= bestMount.size()) {
      bestMount = mount;
      best = type + " on " + mount + " (" + device + ")";
    }
  }
  if (!best.empty()) return best;
  struct statfs fs {};
  if (statfs(dir.c_str(), &fs) != 0) return "unknown";
  char b[32];
  std::snprintf(b, sizeof b, "type 0x%lx", static_cast<unsigned long>(fs.f_type));
  return b;
}

// Median time of a 4 KiB write and fdatasync in the folder, in milliseconds.
double FsyncLatencyMs(const std::string& dir) {
  const std::string file = dir + "/fsync-probe";
  const int fd = ::open(file.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
  if (fd < 0) return -1;
  char block[4096];
  std::memset(block, 'x', sizeof block);
  std::vector<double> ms;
  for (int i = 0; i < 21; ++i) {
    const auto t0 = Clock::now();
    if (::pwrite(fd, block, sizeof block, 0) < 0 || ::fdatasync(fd) != 0) break;
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
  }
  ::close(fd);
  std::filesystem::remove(file);
  if (ms.empty()) return -1;
  std::sort(ms.begin(), ms.end());
  return ms[ms.size() / 2];
}

template <class S>
int64_t CompilesOf(const S& s) {
  if constexpr (requires { s.compiles; }) return s.compiles;
  else return -1;
}

struct CycleFigures {
  int64_t sales = 0;
  double wall = 0, cpu = 0;
};

struct RunFigures {
  int64_t triggers = 0, done = 0, refused = 0, other = 0;
  double wall = 0, cpu = 0;
  int64_t statements = 0, compiles = -1, transactions = 0;
  std::vector<CycleFigures> cycles;
  double floor = 0;
};

// Reads the columns of every row, as the pipeline's fetch does.
int64_t StepAll(sqlite3_stmt* st) {
  int64_t rows = 0;
  while (sqlite3_step(st) == SQLITE_ROW) {
    ++rows;
    for (int i = 0, n = sqlite3_column_count(st); i < n; ++i) {
      if (sqlite3_column_type(st, i) == SQLITE_TEXT) sqlite3_column_text(st, i);
      else sqlite3_column_double(st, i);
    }
  }
  sqlite3_reset(st);
  return rows;
}

sqlite3* OpenRaw(const std::string& path) {
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  qdb::SqliteDriver::RegisterExtensions(db);
  sqlite3_busy_timeout(db, 10000);
  sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;", nullptr, nullptr, nullptr);
  return db;
}

sqlite3_stmt* Prepare(sqlite3* db, const std::string& sql) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
    std::cerr << "floor: " << sqlite3_errmsg(db) << " [" << sql << "]\n";
  return st;
}

void BindText(sqlite3_stmt* st, int i, const std::string& v) {
  sqlite3_bind_text(st, i, v.c_str(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
}

// The pipeline's work done the shortest way: per trigger the branch reads of
// its document and lines, the HQ look-ups, its share of the HQ rows the run
// left, and the write-back; committed in exactly `transactions` transactions.
double PreparedFloor(const std::string& dir, const qbench::WorkloadSize& w, int64_t transactions) {
  const std::string floorPath = dir + "/floor.db";
  qdb::SqliteDriver::CreateDatabase(floorPath, qdb::SchemaText("quenlor.sql"));
  auto src = qbench::OpenSqlite(dir + "/hq.db");
  std::vector<std::pair<std::string, qdb::ResultSet>> tables;
  for (const char* t : {"DOCHeader", "DOCDetails", "DOCPayments", "DOCSizes", "DOCSerials", "DOCBins",
                        "DOCSignatures", "STKBalance", "STKDAILYSTATS", "STKTxan", "STKKitSales", "DEBTxan",
                        "GLGAccTxans", "SvrTrig", "DEBBalance"})
    tables.emplace_back(t, src->Query(std::string("SELECT * FROM ") + t));
  src.reset();
  struct Row {
    size_t table, row;
  };
  std::vector<Row> rows;
  for (size_t t = 0; t < tables.size(); ++t)
    for (size_t r = 0; r < tables[t].second.RecordCount(); ++r) rows.push_back({t, r});

  std::vector<std::pair<int, qbench::SaleTrigger>> triggers;
  for (int b = 1; b <= w.branches; ++b)
    for (const auto& t : qbench::Queue(w)) triggers.emplace_back(b, t);
  const int64_t hqTx = std::max<int64_t>(1, transactions - static_cast<int64_t>(triggers.size()));

  sqlite3* hq = OpenRaw(floorPath);
  std::vector<sqlite3*> branches;
  for (int b = 1; b <= w.branches; ++b) branches.push_back(OpenRaw(dir + "/" + qbench::BranchFile(b)));
  std::vector<std::vector<sqlite3_stmt*>> inserts(tables.size());
  std::vector<sqlite3_stmt*> all;
  auto prepared = [&](sqlite3* db, const std::string& sql) {
    all.push_back(Prepare(db, sql));
    return all.back();
  };
  for (size_t t = 0; t < tables.size(); ++t) {
    const auto& cols = tables[t].second.Columns();
    std::string sql = "INSERT INTO " + tables[t].first + " (", marks;
    for (size_t i = 1; i < cols.size(); ++i) {  // RecID is numbered by the table
      sql += std::string(i > 1 ? "," : "") + "[" + cols[i] + "]";
      marks += std::string(i > 1 ? "," : "") + "?";
    }
    inserts[t].push_back(prepared(hq, sql + ") VALUES (" + marks + ")"));
  }
  struct BranchReads {
    sqlite3_stmt *header, *lines, *payments, *sizes, *serials, *bins, *lineDisp, *signatures, *balance, *daily, *txan,
        *writeBack;
  };
  std::vector<BranchReads> reads;
  const std::string doc = " WHERE CO = ?1 AND SourceBranch = ?2 AND TxTp = ?3 AND DocNo = ?4";
  const std::string sub = " WHERE CO = ?1 AND Branch = '001' AND TxTp = ?3 AND DocNo = ?4";
  for (sqlite3* db : branches)
    reads.push_back({prepared(db, "SELECT * FROM DOCHeader" + doc), prepared(db, "SELECT * FROM DOCDetails" + doc),
                     prepared(db, "SELECT * FROM DOCPayments" + doc), prepared(db, "SELECT * FROM DOCSizes" + sub),
                     prepared(db, "SELECT * FROM DOCSerials" + sub), prepared(db, "SELECT * FROM DOCBins" + sub),
                     prepared(db, "SELECT * FROM DOCDetLineDisp" + sub),
                     prepared(db, "SELECT * FROM DOCSignatures" + doc),
                     prepared(db, "SELECT * FROM STKBalance WHERE CO = ?1 AND Branch = ?2 AND StockCode = ?3 AND WH = '01'"),
                     prepared(db, "SELECT * FROM STKDailyStats WHERE CO = ?1 AND Branch = ?2 AND StockCode = ?3 AND "
                                  "LinkCode = '' AND Period = 202403 AND DayNo = 7"),
                     prepared(db, "SELECT * FROM STKTxan WHERE CO = ?1 AND Branch = ?2 AND DocNo = ?4 AND TxTp = ?5 AND "
                                  "StockCode = ?3"),
                     prepared(db, "UPDATE SvrTrig SET Status = Status WHERE CO = ?1 AND Branch = ?2 AND DocNo = ?3")});
  sqlite3_stmt* hqDoc = prepared(hq, "SELECT RecID FROM DOCHeader" + doc);
  sqlite3_stmt* hqPosted = prepared(hq, "SELECT RecID FROM DEBTxan WHERE CO = ?1 AND SourceBranch = ?2 AND TxTp = ?3 "
                                        "AND DocNo = ?4");

  const auto start = Clock::now();
  size_t nextRow = 0;
  int64_t txDone = 0;
  for (size_t k = 0; k < triggers.size(); ++k) {
    const auto& [b, t] = triggers[k];
    const auto& r = reads[static_cast<size_t>(b - 1)];
    const std::string br = qbench::BranchCode(b), txTp = qbench::SaleType(t.doc, w), docNo = qbench::DocNo(b, t.doc);
    for (sqlite3_stmt* st : {r.header, r.lines, r.payments, r.sizes, r.serials, r.bins, r.lineDisp, r.signatures,
                             hqDoc, hqPosted}) {
      BindText(st, 1, "01");
      if (sqlite3_bind_parameter_count(st) >= 2) BindText(st, 2, br);
      BindText(st, 3, txTp);
      BindText(st, 4, docNo);
      if (st != r.lines) StepAll(st);
    }
    std::vector<std::string> codes;
    int codeCol = 0;
    for (int i = 0, n = sqlite3_column_count(r.lines); i < n; ++i)
      if (qplat::SameText(sqlite3_column_name(r.lines, i), "StockCode")) codeCol = i;
    while (sqlite3_step(r.lines) == SQLITE_ROW) {
      const auto* code = reinterpret_cast<const char*>(sqlite3_column_text(r.lines, codeCol));
      codes.emplace_back(code ? code : "");
      for (int i = 0, n = sqlite3_column_count(r.lines); i < n; ++i) sqlite3_column_text(r.lines, i);
    }
    sqlite3_reset(r.lines);
    for (const auto& code : codes)
      for (sqlite3_stmt* st : {r.balance, r.daily, r.txan}) {
        BindText(st, 1, "01");
        BindText(st, 2, br);
        BindText(st, 3, code);
        if (st == r.txan) {
          BindText(st, 4, docNo);
          BindText(st, 5, txTp);
        }
        StepAll(st);
      }
    // This trigger's share of the HQ transactions and rows.
    const int64_t txUntil = hqTx * static_cast<int64_t>(k + 1) / static_cast<int64_t>(triggers.size());
    for (; txDone < txUntil; ++txDone) {
      const size_t rowUntil = static_cast<size_t>(static_cast<double>(rows.size()) * static_cast<double>(txDone + 1) /
                                                  static_cast<double>(hqTx));
      sqlite3_exec(hq, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
      for (; nextRow < rowUntil && nextRow < rows.size(); ++nextRow) {
        const auto& [ti, ri] = rows[nextRow];
        sqlite3_stmt* st = inserts[ti][0];
        const auto& values = tables[ti].second.Rows()[ri];
        for (size_t i = 1; i < values.size(); ++i) {
          const auto& v = values[i].v;
          const int idx = static_cast<int>(i);
          if (const auto* s = std::get_if<std::string>(&v)) BindText(st, idx, *s);
          else if (const auto* d = std::get_if<double>(&v)) sqlite3_bind_double(st, idx, *d);
          else if (const auto* l = std::get_if<int64_t>(&v)) sqlite3_bind_int64(st, idx, *l);
          else sqlite3_bind_null(st, idx);
        }
        sqlite3_step(st);
        sqlite3_reset(st);
      }
      sqlite3_exec(hq, "COMMIT", nullptr, nullptr, nullptr);
    }
    sqlite3_exec(branches[static_cast<size_t>(b - 1)], "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    BindText(r.writeBack, 1, "01");
    BindText(r.writeBack, 2, br);
    BindText(r.writeBack, 3, docNo);
    sqlite3_step(r.writeBack);
    sqlite3_reset(r.writeBack);
    sqlite3_exec(branches[static_cast<size_t>(b - 1)], "COMMIT", nullptr, nullptr, nullptr);
  }
  const double secs = std::chrono::duration<double>(Clock::now() - start).count();
  for (sqlite3_stmt* st : all) sqlite3_finalize(st);
  for (sqlite3* db : branches) sqlite3_close(db);
  sqlite3_close(hq);
  return secs;
}

// HQ's outbound queue as years of queuing leave it: follow-up triggers of the
// company for eight branches, of the account sale, debtor master and stock
// balance types, one in a hundred still pending (a branch off line), none
// identical to one the workload queues (their document numbers are above any
// the workload uses).
void SeedHistory(const std::string& hqPath, int64_t rows) {
  if (rows <= 0) return;
  sqlite3* db = OpenRaw(hqPath);
  const std::string sql =
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(rows) +
      ") INSERT INTO SvrTrig (Status, CO, Branch, TxTp, DocNo, Account, StockCode, CreateDate, "
      "CreateTime, CreateUser, CreateMacID, ProcessDate, ProcessTime, ProcessUser, ProcessMacID, ReturnMSG) "
      "SELECT CASE WHEN i % 100 = 0 THEN '0' ELSE '9' END, '01', printf('%03d', 1 + i % 8), "
      "CASE i % 4 WHEN 0 THEN 'POSASL' WHEN 1 THEN 'DEBMSD' WHEN 2 THEN 'POSART' ELSE 'STKBAL' END, "
      "CASE WHEN i % 4 IN (0, 2) THEN CAST(900000 + i AS TEXT) ELSE '' END, "
      "CASE WHEN i % 4 = 3 THEN '' ELSE 'D' || (1 + i % 50) END, "
      "CASE WHEN i % 4 = 3 THEN printf('ITM%04d', 1 + i % 400) ELSE '' END, '2023/06/01', '09:00:00', "
      "'HQSVR', 'MAC', CASE WHEN i % 100 = 0 THEN '' ELSE '2023/06/01' END, "
      "CASE WHEN i % 100 = 0 THEN '' ELSE '09:05:00' END, CASE WHEN i % 100 = 0 THEN '' ELSE 'BRSVR' END, "
      "CASE WHEN i % 100 = 0 THEN '' ELSE 'MAC' END, "
      "CASE WHEN i % 100 = 0 THEN '' ELSE 'Transaction Successfull' END FROM n";
  char* err = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
    std::cerr << "history: " << (err ? err : "?") << "\n";
    sqlite3_free(err);
  }
  sqlite3_close(db);
}

RunFigures RunWorkload(const std::string& dir, const qbench::WorkloadSize& w, bool floor = true,
                       int64_t history = 0) {
  qbench::BuildWorkload(dir, w);
  SeedHistory(dir + "/hq.db", history);
  std::vector<std::unique_ptr<qbench::ServerProcess>> procs;
  for (int b = 1; b <= w.branches; ++b) procs.push_back(std::make_unique<qbench::ServerProcess>(dir, b));
  RunFigures f;
  f.triggers = qbench::CountTriggers(dir, w, "1 = 1");
  const auto before = qdb::SqliteDriver::Counters();
  int64_t pending = qbench::CountTriggers(dir, w, "Status = '0'");
  while (pending > 0 && f.cycles.size() < 1000) {
    const auto t0 = Clock::now();
    const double c0 = CpuSeconds();
    for (auto& p : procs) p->Cycle();
    CycleFigures c;
    c.cpu = CpuSeconds() - c0;
    c.wall = std::chrono::duration<double>(Clock::now() - t0).count();
    const int64_t left = qbench::CountTriggers(dir, w, "Status = '0'");
    c.sales = pending - left;
    pending = left;
    f.wall += c.wall;
    f.cpu += c.cpu;
    f.cycles.push_back(c);
  }
  const auto after = qdb::SqliteDriver::Counters();
  f.statements = after.statements - before.statements;
  f.transactions = after.transactions - before.transactions;
  if (CompilesOf(after) >= 0) f.compiles = CompilesOf(after) - CompilesOf(before);
  f.done = qbench::CountTriggers(dir, w, "Status = '9'");
  f.refused = qbench::CountTriggers(dir, w, "Status = '5' AND ReturnMSG LIKE '%FOUND - DEBProcess SET TO NO%'");
  f.other = f.triggers - f.done - f.refused;
  for (int b = 1; b <= w.branches && f.other > 0; ++b) {
    auto rs = qbench::OpenSqlite(dir + "/" + qbench::BranchFile(b))
                  ->Query("SELECT Status, ReturnMSG, COUNT(*) AS N FROM SvrTrig WHERE Status <> '9' AND ReturnMSG NOT "
                          "LIKE '%FOUND - DEBProcess SET TO NO%' GROUP BY Status, ReturnMSG");
    for (; !rs.Eof(); rs.Next())
      std::cerr << qbench::BranchFile(b) << ": " << rs["N"].AsString() << " x Status " << rs["Status"].AsString()
                << ": " << rs["ReturnMSG"].AsString() << "\n";
  }
  for (auto& p : procs) {
    for (const auto& e : p->ui.errors) std::cerr << "error shown: " << e << "\n";
    p->ctx.vData.Quenlor.Disconnect();
  }
  procs.clear();
  if (floor) f.floor = PreparedFloor(dir, w, f.transactions);
  return f;
}

void Print(const std::string& dir, const qbench::WorkloadSize& w, const RunFigures& f) {
  const double n = static_cast<double>(f.triggers);
  std::printf("  cycle  sales  wall ms/sale  cpu ms/sale\n");
  for (size_t i = 0; i < f.cycles.size(); ++i) {
    const auto& c = f.cycles[i];
    if (c.sales == 0) continue;
    std::printf("  %5zu  %5lld  %12.3f  %11.3f\n", i + 1, static_cast<long long>(c.sales),
                1e3 * c.wall / static_cast<double>(c.sales), 1e3 * c.cpu / static_cast<double>(c.sales));
  }
  std::printf("  triggers: %lld, ending 9: %lld, refused as posted already: %lld (expected %d), other: %lld\n",
              static_cast<long long>(f.triggers), static_cast<long long>(f.done), static_cast<long long>(f.refused),
              qbench::ExpectedRefusals(w), static_cast<long long>(f.other));
  std::printf("  wall per sale: %.3f ms   cpu per sale: %.3f ms   sales per second: %.1f\n", 1e3 * f.wall / n,
              1e3 * f.cpu / n, n / f.wall);
  if (f.cycles.size() > 1 && f.cycles.front().sales > 0 && f.cycles[f.cycles.size() - 1].sales > 0) {
    const auto& a = f.cycles.front();
    const auto& z = f.cycles.back();
    std::printf("  last cycle against the first, cpu per sale: %.2fx\n",
                (z.cpu / static_cast<double>(z.sales)) / (a.cpu / static_cast<double>(a.sales)));
  }
  std::printf("  per sale: %.1f statements, %s compiled, %.1f transactions\n", static_cast<double>(f.statements) / n,
              f.compiles < 0 ? "(not counted)" : std::to_string(static_cast<double>(f.compiles) / n).substr(0, 5).c_str(),
              static_cast<double>(f.transactions) / n);
  std::printf("  floor, prepared statements, same reads and rows in %lld transactions: %.3f s (%.3f ms per sale)\n",
              static_cast<long long>(f.transactions), f.floor, 1e3 * f.floor / n);
  (void)dir;
}

struct ServerFigures {
  std::string failure;
  int64_t triggers = 0, done = 0, refused = 0, pending = 0;
  double wall = 0, cpu = 0;
  double startup = 0;  // the start-ups alone, one a process
};

double RusageSeconds(const rusage& ru) {
  return static_cast<double>(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
         static_cast<double>(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
}

// What the program reads besides the HQ and branch databases: the Common
// database with one service row a branch (run window all day, a tick every
// second) and the configuration file naming it.
void WriteProgramFiles(const std::string& dir, const qbench::WorkloadSize& w) {
  using qplat::Q;
  qdb::SqliteDriver::CreateDatabase(dir + "/common.db", qdb::SchemaText("common.sql"));
  std::string sql;
  for (int b = 1; b <= w.branches; ++b)
    sql += "INSERT INTO vcServices (SvrName, DefCO, DefBranch, RemDBConnector, LocDBConnector, LocDBHost, LocDBDBase, "
           "StartTime, EndTime, RunInterval0, AppActive) VALUES ('HQSVR','01'," + Q(qbench::BranchCode(b)) +
           ",'SQLITE','SQLITE','local','hq.db','00:00:00','23:59:59',1,'N');";
  sql += "INSERT INTO vcSettings (DBDBase) VALUES ('hq.db');";
  qbench::OpenSqlite(dir + "/common.db")->ExecuteBatch(sql);
  std::ofstream(dir + "/MSHelp16.cnf") << "[Common]\nHost=local\nDBName=common.db\nProvider=SQLITE\n";
}

// The program as a service runs it: headless, "01 <branch> AUTO", its log on
// standard output (here a file in dir).
pid_t StartServer(const std::string& bin, const std::string& dir, int branch, bool autoStart = true) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  const std::string code = qbench::BranchCode(branch);
  const std::string out = dir + "/server" + code + ".log", err = dir + "/server" + code + ".err";
  const int o = ::open(out.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
  const int e = ::open(err.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
  if (o < 0 || e < 0 || dup2(o, 1) < 0 || dup2(e, 2) < 0 || chdir(dir.c_str()) != 0) _exit(126);
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  setenv("QUENLOR_CONFIG_DIR", dir.c_str(), 1);
  setenv("RUNTIME_DIRECTORY", dir.c_str(), 1);
  if (autoStart) execl(bin.c_str(), bin.c_str(), "01", code.c_str(), "AUTO", static_cast<char*>(nullptr));
  else execl(bin.c_str(), bin.c_str(), "01", code.c_str(), static_cast<char*>(nullptr));
  _exit(127);
}

// history >= 0: HQ as an older build left it, without the look-up's index
// (a build that adds it does so in its start-up, measured apart), holding that
// many rows of outbound history.
ServerFigures RunServer(const std::string& dir, const qbench::WorkloadSize& w, const std::string& bin,
                        int64_t history = -1) {
  ServerFigures f;
  qbench::BuildWorkload(dir, w);
  if (history >= 0) {
    qbench::OpenSqlite(dir + "/hq.db")->ExecuteBatch("DROP INDEX IF EXISTS SvrTrig_Twins");
    SeedHistory(dir + "/hq.db", history);
  }
  // The program runs on the real clock: the sales' period is stretched to take
  // in today, so the processors find the period they found on the sales day.
  qbench::OpenSqlite(dir + "/hq.db")->ExecuteBatch("UPDATE SysAP SET ToDate = '2099/12/31' WHERE AP = " +
                                                   std::to_string(qbench::kSaleAP) + ";");
  WriteProgramFiles(dir, w);
  f.triggers = qbench::CountTriggers(dir, w, "1 = 1");
  const auto t0 = Clock::now();
  // One branch's process after the other, as the processors' run takes one
  // branch's cycle after the other: what is measured is the program around
  // the processors, not two writers waiting on each other.
  for (int b = 1; b <= w.branches && f.failure.empty(); ++b) {
    const std::string branchDb = dir + "/" + qbench::BranchFile(b);
    auto pendingOfBranch = [&] {
      return qbench::OpenSqlite(branchDb)->Query("SELECT COUNT(*) AS N FROM SvrTrig WHERE Status = '0'")["N"].AsInteger();
    };
    // The start-up alone: without AUTO a headless program ends after it.
    {
      const pid_t pid = StartServer(bin, dir, b, false);
      int status = 0;
      rusage ru{};
      if (wait4(pid, &status, 0, &ru) == pid) f.startup += RusageSeconds(ru);
    }
    int64_t pending = pendingOfBranch();
    const auto start = Clock::now();
    // A tick takes at most 100 triggers; the limit only stops a server that
    // makes no progress.
    const auto limit = std::chrono::seconds(60 + 2 * pending / 100 + pending / 20);
    const pid_t pid = StartServer(bin, dir, b);
    while (pending > 0 && Clock::now() - start < limit) {
      if (waitpid(pid, nullptr, WNOHANG) != 0) {
        f.failure = "the server of branch " + qbench::BranchCode(b) + " ended early (see " + dir + "/server*.err)";
        break;
      }
      usleep(200000);
      pending = pendingOfBranch();
    }
    if (pending > 0 && f.failure.empty())
      f.failure = std::to_string(pending) + " triggers of branch " + qbench::BranchCode(b) + " still pending";
    // Close after the running tick, as a service manager stops it.
    kill(pid, SIGTERM);
    int status = 0;
    rusage ru{};
    if (wait4(pid, &status, 0, &ru) != pid) continue;
    f.cpu += RusageSeconds(ru);
    if ((!WIFEXITED(status) || WEXITSTATUS(status) != 0) && f.failure.empty())
      f.failure = "the server of branch " + qbench::BranchCode(b) + " ended with status " + std::to_string(status);
  }
  f.wall = std::chrono::duration<double>(Clock::now() - t0).count();
  f.done = qbench::CountTriggers(dir, w, "Status = '9'");
  f.refused = qbench::CountTriggers(dir, w, "Status = '5' AND ReturnMSG LIKE '%FOUND - DEBProcess SET TO NO%'");
  f.pending = qbench::CountTriggers(dir, w, "Status = '0'");
  if (f.done + f.refused != f.triggers && f.failure.empty())
    f.failure = std::to_string(f.triggers - f.done - f.refused) + " triggers did not end as the processors' run did";
  return f;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// CPU time per sale, in ms, of each round.
struct Rounds {
  std::vector<double> perSale;
  double Min() const { return *std::min_element(perSale.begin(), perSale.end()); }
};

void PrintServer(const std::string& bin, const qbench::WorkloadSize& w, const ServerFigures& s, const Rounds& server,
                 const Rounds& processors) {
  std::printf("  whole server %s (headless, %d processes one after the other):\n", bin.c_str(), w.branches);
  if (!s.failure.empty()) std::printf("    FAILED: %s\n", s.failure.c_str());
  std::printf("    triggers: %lld, ending 9: %lld, refused as posted already: %lld, pending: %lld\n",
              static_cast<long long>(s.triggers), static_cast<long long>(s.done), static_cast<long long>(s.refused),
              static_cast<long long>(s.pending));
  std::printf("    cpu per sale: %.3f ms whole server, %.3f ms processors only (%.2fx); wall %.1f s\n",
              server.perSale.back(), processors.perSale.back(), server.perSale.back() / processors.perSale.back(),
              s.wall);
  std::printf("    of which start-up (each process's, measured alone): %.3f s, %.3f ms per sale\n", s.startup,
              1e3 * s.startup / static_cast<double>(s.triggers));
  if (server.perSale.size() > 1)
    std::printf("    over %zu rounds, least / median cpu per sale: %.3f / %.3f ms whole server, %.3f / %.3f ms "
                "processors only (%.2fx / %.2fx)\n",
                server.perSale.size(), server.Min(), Median(server.perSale), processors.Min(),
                Median(processors.perSale), server.Min() / processors.Min(),
                Median(server.perSale) / Median(processors.perSale));
}

// The program beside this benchmark, when it was built.
std::string DefaultServer() {
  std::error_code ec;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return "";
  const auto bin = self.parent_path() / "quenlor-hq";
  return std::filesystem::exists(bin, ec) ? bin.string() : "";
}

// --- the pending-twin look-up against HQ's outbound history -------------------

std::string LeastMedian(const Rounds& r) {
  char b[64];
  if (r.perSale.size() > 1) std::snprintf(b, sizeof b, "%.3f (%.3f)", r.Min(), Median(r.perSale));
  else std::snprintf(b, sizeof b, "%.3f", r.Min());
  return b;
}

// CPU time per account sale with `history` rows of SvrTrig at HQ and with
// none: the processors of this build, then each program (an older build
// beside this one) on an HQ that lacks the look-up's index until a build that
// adds it starts.
int RunHistory(const std::string& base, qbench::WorkloadSize w, int64_t history,
               const std::vector<std::string>& servers, int rounds) {
  w.accountOnly = true;
  std::printf("pending-twin look-up: %d branches x %d account sales (every tenth sent twice), %d lines; "
              "HQ SvrTrig history %lld rows against none; on %s\n",
              w.branches, w.sales, w.lines, static_cast<long long>(history), FileSystemOf(base).c_str());
  struct Line {
    std::string name;
    Rounds none, with;
    double startupNone = 0, startupWith = 0;  // ms per sale, the start-ups alone (last round)
  };
  std::vector<Line> lines{{"processors of this build (index from the schema)", {}, {}}};
  for (const auto& s : servers) lines.push_back({s, {}, {}});
  int status = 0;
  std::error_code ec;
  for (int r = 0; r < rounds; ++r) {
    for (const int64_t h : {int64_t{0}, history}) {
      std::string dir = base + "/quenlor-twins-XXXXXX";
      if (!mkdtemp(dir.data())) return 1;
      const auto f = RunWorkload(dir, w, false, h);
      if (f.other != 0 || f.refused != qbench::ExpectedRefusals(w)) status = 2;
      (h == 0 ? lines[0].none : lines[0].with).perSale.push_back(1e3 * f.cpu / static_cast<double>(f.triggers));
      std::filesystem::remove_all(dir, ec);
      for (size_t i = 0; i < servers.size(); ++i) {
        std::string run = base + "/quenlor-twins-server-XXXXXX";
        if (!mkdtemp(run.data())) return 1;
        const auto sf = RunServer(run, w, servers[i], h);
        auto& line = lines[i + 1];
        (h == 0 ? line.none : line.with).perSale.push_back(1e3 * sf.cpu / static_cast<double>(sf.triggers));
        (h == 0 ? line.startupNone : line.startupWith) = 1e3 * sf.startup / static_cast<double>(sf.triggers);
        if (!sf.failure.empty()) {
          std::printf("  %s, history %lld: FAILED: %s\n", servers[i].c_str(), static_cast<long long>(h),
                      sf.failure.c_str());
          status = 2;
        } else {
          std::filesystem::remove_all(run, ec);
        }
      }
    }
  }
  std::printf("  cpu ms per account sale%s: none | %lld rows | ratio\n",
              rounds > 1 ? ", least (median) of the rounds" : "", static_cast<long long>(history));
  for (const auto& l : lines) {
    std::printf("  %s\n    %s | %s | %.2fx", l.name.c_str(), LeastMedian(l.none).c_str(), LeastMedian(l.with).c_str(),
                l.with.Min() / l.none.Min());
    if (rounds > 1) std::printf(" (%.2fx)", Median(l.with.perSale) / Median(l.none.perSale));
    if (&l != &lines.front())
      std::printf("   [start-up alone, ms per sale: %.3f | %.3f]", l.startupNone, l.startupWith);
    std::printf("\n");
  }
  return status;
}

// --- a stock-balance mirror's memory ------------------------------------------

// One branch whose STKBalance holds `rows` rows (one item a row, the columns a
// branch fills), and when `trigger` one STKBAL trigger for the whole branch.
void BuildStockBalances(const std::string& dir, int64_t rows, bool trigger) {
  qbench::WorkloadSize w;
  w.branches = 1;
  w.sales = 0;
  w.items = 0;
  w.debtors = 1;
  qbench::BuildWorkload(dir, w);
  // The program runs on the real clock: the period takes in today.
  qbench::OpenSqlite(dir + "/hq.db")->ExecuteBatch("UPDATE SysAP SET ToDate = '2099/12/31' WHERE AP = " +
                                                   std::to_string(qbench::kSaleAP) + ";");
  sqlite3* db = OpenRaw(dir + "/" + qbench::BranchFile(1));
  std::string sql =
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(rows) +
      ") INSERT INTO STKBalance (CO, Branch, StockCode, LinkCode, AP, WH, Onhand, SalesOrder, PurOrder, Laybye, "
      "LastSupplier, LastQuantity, LastCostExcl, LastInvoiceNo, LastGRVNo, BinLoc1, BinLoc2, DTODate, DTOTime, "
      "DTOUser, DTOMacID, Onhand01, Onhand02, Onhand03, Onhand04, Onhand05, Onhand06, Onhand07, Cases, Weight) "
      "SELECT '01', '001', printf('STK%06d', i), '', 100, '01', i % 97, i % 5, i % 11, i % 3, "
      "printf('SUP%03d', i % 300), 12, 10.5 + i % 50, printf('INV%07d', i), i, printf('A%02d-%02d', i % 40, i % 12), "
      "'', '2024/03/06', '18:30:00', 'TILL', 'MAC', i % 97, i % 89, i % 83, i % 79, i % 73, i % 71, i % 67, 1, 0.5 "
      "FROM n;";
  if (trigger)
    sql += "INSERT INTO SvrTrig (Status, CO, Branch, TxTp, CreateDate, CreateTime, CreateUser, CreateMacID) VALUES "
           "('0','01','001','STKBAL','2024/03/07','09:00:00','TILL','MAC');";
  char* err = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
    std::cerr << "stock balances: " << (err ? err : "?") << "\n";
    sqlite3_free(err);
  }
  sqlite3_close(db);
  WriteProgramFiles(dir, w);
}

// The program's peak resident memory in KiB (ru_maxrss of the ended process):
// with the trigger, until it has left "0"; without, after a few idle ticks
// (each connects HQ and polls the branch). Sets `failure` when the trigger
// did not end "9".
long ProgramPeakKiB(const std::string& bin, const std::string& dir, bool trigger, std::string& failure) {
  const pid_t pid = StartServer(bin, dir, 1);
  const auto start = Clock::now();
  const std::string branchDb = dir + "/" + qbench::BranchFile(1);
  auto status = [&] {
    return qbench::OpenSqlite(branchDb)->Query("SELECT Status FROM SvrTrig WHERE TxTp = 'STKBAL'")["Status"].AsString();
  };
  if (trigger) {
    while (status() == "0" && Clock::now() - start < std::chrono::seconds(120) && waitpid(pid, nullptr, WNOHANG) == 0)
      usleep(100000);
    if (status() != "9") failure = "the STKBAL trigger ended \"" + status() + "\" (see " + dir + "/server001.log)";
  } else {
    usleep(3500000);  // the start-up and about three ticks a second apart
  }
  kill(pid, SIGTERM);
  int st = 0;
  rusage ru{};
  if (wait4(pid, &st, 0, &ru) != pid) return 0;
  if ((!WIFEXITED(st) || WEXITSTATUS(st) != 0) && failure.empty())
    failure = "the program ended with status " + std::to_string(st);
  return ru.ru_maxrss;
}

// Peak memory of one STKBAL cycle above the idle program, per 1,000 rows of
// the branch's STKBalance, for each program and each size.
int RunStockBalanceMemory(const std::string& base, const std::vector<int64_t>& sizes,
                          const std::vector<std::string>& servers, int rounds) {
  std::printf("stock-balance mirror (STKBAL) peak memory: one branch, one trigger for all its rows; on %s\n",
              FileSystemOf(base).c_str());
  int status = 0;
  std::error_code ec;
  for (const auto& bin : servers) {
    std::printf("  %s\n", bin.c_str());
    auto run = [&](int64_t rows, bool trigger) {
      std::vector<double> kib;
      for (int r = 0; r < rounds; ++r) {
        std::string dir = base + "/quenlor-stkbal-XXXXXX";
        if (!mkdtemp(dir.data())) return 0.0;
        BuildStockBalances(dir, rows, trigger);
        std::string failure;
        kib.push_back(static_cast<double>(ProgramPeakKiB(bin, dir, trigger, failure)));
        if (!failure.empty()) {
          std::printf("    %lld rows: FAILED: %s\n", static_cast<long long>(rows), failure.c_str());
          status = 2;
        } else {
          std::filesystem::remove_all(dir, ec);
        }
      }
      return Median(kib);
    };
    const double idle = run(0, false);
    std::printf("    idle (start-up and ticks, nothing pending): peak %.1f MiB\n", idle / 1024.0);
    std::vector<double> peaks;
    for (const int64_t rows : sizes) {
      const double peak = run(rows, true);
      peaks.push_back(peak);
      std::printf("    %6lld rows: peak %.1f MiB, %.1f MiB above idle, %.2f MiB per 1,000 rows\n",
                  static_cast<long long>(rows), peak / 1024.0, (peak - idle) / 1024.0,
                  (peak - idle) / 1024.0 / (static_cast<double>(rows) / 1000.0));
    }
    if (sizes.size() > 1)
      std::printf("    between %lld and %lld rows: %.2f MiB per 1,000 rows\n", static_cast<long long>(sizes.front()),
                  static_cast<long long>(sizes.back()),
                  (peaks.back() - peaks.front()) / 1024.0 /
                      (static_cast<double>(sizes.back() - sizes.front()) / 1000.0));
  }
  return status;
}

int WriteRows(const std::string& file) {
  qplat::Clock::Instance().SetFixed(qbench::kSaleDate, "10:00:00");
  const auto w = qbench::ListingSize();
  std::string tmpl = (std::filesystem::temp_directory_path() / "quenlor-rows-XXXXXX").string();
  if (!mkdtemp(tmpl.data())) return 1;
  qbench::BuildWorkload(tmpl, w);
  qbench::RunToEnd(tmpl, w);
  std::ofstream out(file, std::ios::binary);
  for (const auto& l : qbench::WorkloadListing(tmpl, w)) out << l << "\n";
  std::error_code ec;
  std::filesystem::remove_all(tmpl, ec);
  return out ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  qbench::WorkloadSize w;
  std::string base = std::filesystem::temp_directory_path().string();
  bool shm = true, server = true;
  int rounds = 1;
  std::vector<std::string> servers;
  std::vector<int> positional;
  int64_t history = -1;
  std::vector<int64_t> stkbal;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--rows" && i + 1 < argc) return WriteRows(argv[++i]);
    if (a == "--dir" && i + 1 < argc) base = argv[++i];
    else if (a == "--items" && i + 1 < argc) w.items = std::atoi(argv[++i]);
    else if (a == "--no-shm") shm = false;
    // Each server runs in its workload's folder, so a relative path is taken from here now.
    else if (a == "--server" && i + 1 < argc) servers.push_back(std::filesystem::absolute(argv[++i]).string());
    else if (a == "--no-server") server = false;
    else if (a == "--rounds" && i + 1 < argc) rounds = std::max(1, std::atoi(argv[++i]));
    else if (a == "--history" && i + 1 < argc) history = std::atoll(argv[++i]);
    else if (a == "--stkbal" && i + 1 < argc) {
      std::string list = argv[++i];
      for (size_t p = 0; p <= list.size();) {
        const size_t comma = std::min(list.find(',', p), list.size());
        if (comma > p) stkbal.push_back(std::atoll(list.substr(p, comma - p).c_str()));
        p = comma + 1;
      }
    }
    else positional.push_back(std::atoi(a.c_str()));
  }
  if (positional.size() > 0) w.branches = positional[0];
  if (positional.size() > 1) w.sales = positional[1];
  if (positional.size() > 2) w.lines = positional[2];
  qplat::Clock::Instance().SetFixed(qbench::kSaleDate, "10:00:00");
  if (!server) servers.clear();
  else if (servers.empty() && !DefaultServer().empty()) servers.push_back(DefaultServer());

  std::vector<std::string> bases{base};
  const std::string baseFs = FileSystemOf(base);
  if (shm && std::filesystem::is_directory("/dev/shm") && FileSystemOf("/dev/shm") != baseFs)
    bases.push_back("/dev/shm");

  // The two scale figures run alone, on the memory file system when there is
  // one (what is measured is CPU and memory, not the disk).
  if (history >= 0 || !stkbal.empty()) {
    const std::string on = bases.back();
    int rc = 0;
    if (history >= 0) rc = std::max(rc, RunHistory(on, w, history, servers, rounds));
    if (!stkbal.empty()) {
      if (servers.empty()) {
        std::cerr << "--stkbal measures a program: build quenlor-hq beside the benchmark or give --server\n";
        return 1;
      }
      rc = std::max(rc, RunStockBalanceMemory(on, stkbal, servers, rounds));
    }
    return rc;
  }

  std::printf("workload: %d branches x %d sales (every tenth sent twice), %d lines, %d items, %d debtors\n",
              w.branches, w.sales, w.lines, w.items, w.debtors);
  int status = 0;
  for (const auto& b : bases) {
    std::string tmpl = b + "/quenlor-bench-XXXXXX";
    if (!mkdtemp(tmpl.data())) {
      std::cerr << "cannot make a folder in " << b << "\n";
      return 1;
    }
    std::printf("storage: %s  %s  fsync %.3f ms\n", b.c_str(), FileSystemOf(tmpl).c_str(), FsyncLatencyMs(tmpl));
    std::fflush(stdout);
    const auto f = RunWorkload(tmpl, w);
    Print(tmpl, w, f);
    if (f.other != 0 || f.refused != qbench::ExpectedRefusals(w)) status = 2;
    std::error_code ec;
    std::filesystem::remove_all(tmpl, ec);
    // The processors and each program in turn, round after round, so a
    // machine busy with other work weighs on all of them alike.
    Rounds processors;
    processors.perSale.push_back(1e3 * f.cpu / static_cast<double>(f.triggers));
    std::vector<Rounds> programs(servers.size());
    for (int r = 0; r < rounds && !servers.empty(); ++r) {
      if (r > 0) {
        std::string again = b + "/quenlor-bench-XXXXXX";
        if (!mkdtemp(again.data())) return 1;
        const auto g = RunWorkload(again, w, false);
        processors.perSale.push_back(1e3 * g.cpu / static_cast<double>(g.triggers));
        std::filesystem::remove_all(again, ec);
      }
      for (size_t i = 0; i < servers.size(); ++i) {
        std::string run = b + "/quenlor-server-XXXXXX";
        if (!mkdtemp(run.data())) return 1;
        std::fflush(stdout);
        const auto s = RunServer(run, w, servers[i]);
        programs[i].perSale.push_back(1e3 * s.cpu / static_cast<double>(s.triggers));
        if (r + 1 == rounds) PrintServer(servers[i], w, s, programs[i], processors);
        if (!s.failure.empty()) {
          if (r + 1 < rounds) PrintServer(servers[i], w, s, programs[i], processors);
          status = 2;
        } else {
          std::filesystem::remove_all(run, ec);
        }
      }
    }
  }
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  std::printf("peak memory: %.1f MiB\n", static_cast<double>(ru.ru_maxrss) / 1024.0);
  return status;
}
