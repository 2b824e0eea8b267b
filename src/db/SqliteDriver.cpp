#include "db/SqliteDriver.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>
#include <unordered_map>

#include "db/DbError.h"
#include "db/LiteralLift.h"
#include "db/QTextCollation.h"
#include "db/TsqlCompat.h"
#include "platform/Clock.h"
#include "platform/Formats.h"

namespace qdb {

namespace {

SqliteDriver::Stats g_stats;

void GetDateFn(sqlite3_context* ctx, int, sqlite3_value**) {
  const std::string now = qplat::Clock::Instance().Now().IsoText();
  sqlite3_result_text(ctx, now.c_str(), static_cast<int>(now.size()), SQLITE_TRANSIENT);
}

// SQL Server rounds the decimal value half away from zero. Sums of REAL amounts
// carry binary noise, so the value is first brought to 12 significant digits:
// 0.125000000001 stays above the tie, 0.1249999999999 becomes the tie 0.125.
void RoundFn(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
    sqlite3_result_null(ctx);
    return;
  }
  const double x = sqlite3_value_double(argv[0]);
  const int places = argc > 1 ? sqlite3_value_int(argv[1]) : 0;
  if (x == 0 || !std::isfinite(x)) {
    sqlite3_result_double(ctx, x);
    return;
  }
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.11e", x);
  const double clean = std::strtod(buf, nullptr);
  const double scale = std::pow(10.0, places);
  double scaled = clean * scale;
  // re-clean the scaled value so 1.005*100 = 100.49999999999999 is seen as 100.5
  std::snprintf(buf, sizeof buf, "%.11e", scaled);
  scaled = std::strtod(buf, nullptr);
  const double r = std::round(scaled) / scale;  // std::round: half away from zero
  sqlite3_result_double(ctx, r);
}

bool IsConnectionCode(int rc) {
  switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_CANTOPEN:
    case SQLITE_IOERR:
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_FULL:
      return true;
    default:
      return false;
  }
}

[[noreturn]] void Fail(sqlite3* db, int rc, const std::string& sql) {
  std::string msg = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  if (!sql.empty()) msg += " [statement: " + sql + "]";
  if (IsConnectionCode(rc)) throw DbConnectionError(msg);
  throw DbError(msg);
}

Value ColumnValue(sqlite3_stmt* st, int i) {
  Value v;
  switch (sqlite3_column_type(st, i)) {
    case SQLITE_INTEGER:
      v.v = static_cast<int64_t>(sqlite3_column_int64(st, i));
      break;
    case SQLITE_FLOAT:
      v.v = sqlite3_column_double(st, i);
      break;
    case SQLITE_NULL:
      break;
    default: {
      const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
      v.v = std::string(t ? t : "", static_cast<size_t>(sqlite3_column_bytes(st, i)));
    }
  }
  return v;
}

// A statement compiled for one use, with its own parameters bound by the
// caller (the numbering step).
class Stmt {
 public:
  Stmt(sqlite3* db, const std::string& sql) : db_(db), sql_(sql) {
    ++g_stats.compiles;
    const char* tail = nullptr;
    const int rc = sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &st_, &tail);
    if (rc != SQLITE_OK) Fail(db, rc, sql);
  }
  ~Stmt() { sqlite3_finalize(st_); }
  // true while a row is available
  bool Step() {
    if (!st_) return false;
    const int rc = sqlite3_step(st_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    Fail(db_, rc, sql_);
  }
  sqlite3_stmt* get() { return st_; }

 private:
  sqlite3* db_;
  std::string sql_;
  sqlite3_stmt* st_ = nullptr;
};

bool OnlyBlanksAndSemicolons(const char* p) {
  for (; p && *p; ++p)
    if (!std::isspace(static_cast<unsigned char>(*p)) && *p != ';') return false;
  return true;
}

}  // namespace

class SqliteStatementCache {
 public:
  struct Entry {
    sqlite3_stmt* st = nullptr;
    bool inUse = false;
    uint64_t lastUse = 0;
    // The result's column names, kept while the engine has not recompiled the
    // statement (a schema change can give it other columns).
    std::shared_ptr<const ColumnIndex> columns;
    int compiledAs = -1;
  };

  explicit SqliteStatementCache(size_t limit) : limit_(limit) {}
  ~SqliteStatementCache() { Clear(); }
  SqliteStatementCache(const SqliteStatementCache&) = delete;
  SqliteStatementCache& operator=(const SqliteStatementCache&) = delete;

  void Clear() {
    for (auto& [text, e] : entries_) sqlite3_finalize(e.st);
    entries_.clear();
  }
  size_t Size() const { return entries_.size(); }
  void SetLimit(size_t limit) {
    limit_ = limit;
    while (entries_.size() > limit_ && EvictOne()) {
    }
  }

  // The kept form of the text, taken for use; null when there is none or it
  // is in use already (then the caller compiles a private one).
  Entry* Take(const std::string& text) {
    const auto it = entries_.find(text);
    if (it == entries_.end() || it->second.inUse) return nullptr;
    it->second.inUse = true;
    it->second.lastUse = ++clock_;
    return &it->second;
  }
  // Keeps a newly compiled statement, taken for use; null when it cannot be
  // kept (bound reached with every entry in use, or the text is kept already).
  Entry* Keep(const std::string& text, sqlite3_stmt* st) {
    if (limit_ == 0 || entries_.count(text)) return nullptr;
    while (entries_.size() >= limit_)
      if (!EvictOne()) return nullptr;
    Entry& e = entries_[text];
    e.st = st;
    e.inUse = true;
    e.lastUse = ++clock_;
    return &e;
  }
  static void GiveBack(Entry* e) {
    sqlite3_reset(e->st);
    sqlite3_clear_bindings(e->st);
    e->inUse = false;
  }

 private:
  bool EvictOne() {
    auto victim = entries_.end();
    for (auto it = entries_.begin(); it != entries_.end(); ++it)
      if (!it->second.inUse && (victim == entries_.end() || it->second.lastUse < victim->second.lastUse)) victim = it;
    if (victim == entries_.end()) return false;
    sqlite3_finalize(victim->second.st);
    entries_.erase(victim);
    return true;
  }

  std::unordered_map<std::string, Entry> entries_;
  size_t limit_;
  uint64_t clock_ = 0;
};

namespace {

using Cache = SqliteStatementCache;

// One statement ready to run: the kept compiled form of its lifted text (given
// back reset and unbound when done) or a private one (finalized when done).
// Errors always name the statement as the caller wrote it.
class Lease {
 public:
  Lease(sqlite3* db, Cache* cache, const std::string& sql) : db_(db), sql_(sql) {
    const bool reusable = cache && IsReusableStatement(sql);
    if (reusable) {
      lifted_ = LiftLiterals(sql, static_cast<size_t>(sqlite3_limit(db, SQLITE_LIMIT_VARIABLE_NUMBER, -1)));
      if ((entry_ = cache->Take(Text()))) {
        ++g_stats.reuses;
        st_ = entry_->st;
        Bind();
        return;
      }
    }
    const unsigned flags = reusable ? SQLITE_PREPARE_PERSISTENT : 0;
    int rc = Compile(flags);
    if (lifted_.lifted && (rc != SQLITE_OK || sqlite3_bind_parameter_count(st_) != static_cast<int>(lifted_.values.size()))) {
      // The text as written decides whether it runs and what the error says.
      sqlite3_finalize(st_);
      st_ = nullptr;
      lifted_ = {};
      rc = Compile(flags);
    }
    if (rc != SQLITE_OK) Fail(db, rc, sql);
    if (!OnlyBlanksAndSemicolons(tail_)) {
      sqlite3_finalize(st_);
      st_ = nullptr;
      throw DbError("More than one statement where one was expected [statement: " + sql + "]");
    }
    if (reusable && st_) entry_ = cache->Keep(Text(), st_);
    Bind();
  }
  ~Lease() {
    if (entry_) Cache::GiveBack(entry_);
    else sqlite3_finalize(st_);
  }
  Lease(const Lease&) = delete;
  Lease& operator=(const Lease&) = delete;

  // true while a row is available
  bool Step() {
    if (!st_) return false;
    const int rc = sqlite3_step(st_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    Fail(db_, rc, sql_);
  }
  sqlite3_stmt* get() { return st_; }

  // The result's column names; call after the first step (which is where the
  // engine recompiles a statement whose tables changed).
  std::shared_ptr<const ColumnIndex> Columns() {
    const int n = st_ ? sqlite3_column_count(st_) : 0;
    const int compiledAs = st_ ? sqlite3_stmt_status(st_, SQLITE_STMTSTATUS_REPREPARE, 0) : 0;
    if (entry_ && entry_->columns && entry_->compiledAs == compiledAs) return entry_->columns;
    std::vector<std::string> names;
    names.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) names.emplace_back(sqlite3_column_name(st_, i));
    auto columns = std::make_shared<const ColumnIndex>(std::move(names));
    if (entry_) {
      entry_->columns = columns;
      entry_->compiledAs = compiledAs;
    }
    return columns;
  }

 private:
  const std::string& Text() const { return lifted_.lifted ? lifted_.text : sql_; }
  int Compile(unsigned flags) {
    ++g_stats.compiles;
    const std::string& text = Text();
    return sqlite3_prepare_v3(db_, text.c_str(), static_cast<int>(text.size() + 1), flags, &st_, &tail_);
  }
  void Bind() {
    for (size_t i = 0; i < lifted_.values.size(); ++i) {
      const auto& v = lifted_.values[i];
      sqlite3_bind_text(st_, static_cast<int>(i + 1), v.data(), static_cast<int>(v.size()), SQLITE_STATIC);
    }
  }

  sqlite3* db_;
  const std::string& sql_;
  LiftedStatement lifted_;
  sqlite3_stmt* st_ = nullptr;
  const char* tail_ = nullptr;
  Cache::Entry* entry_ = nullptr;
};

ResultSet Fetch(sqlite3* db, Cache* cache, const std::string& sql) {
  ++g_stats.statements;
  Lease st(db, cache, sql);
  std::vector<std::vector<Value>> rows;
  bool more = st.Step();
  const int n = st.get() ? sqlite3_column_count(st.get()) : 0;
  while (more) {
    std::vector<Value> row;
    row.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) row.push_back(ColumnValue(st.get(), i));
    rows.push_back(std::move(row));
    more = st.Step();
  }
  return ResultSet(st.Columns(), std::move(rows));
}

void Plain(sqlite3* db, Cache* cache, const std::string& sql) {
  ++g_stats.statements;
  Lease st(db, cache, sql);
  while (st.Step()) {
  }
}

}  // namespace

struct SqliteDriver::Runner {
  // Runs one translated statement; returns the rows it produced (if any).
  static ResultSet Run(SqliteDriver& d, const tsql::Statement& s) {
    switch (s.kind) {
      case tsql::Statement::Kind::Plain:
        return Fetch(d.db_, d.cache_.get(), s.sql);
      case tsql::Statement::Kind::IfExists: {
        bool found = false;
        {
          Lease st(d.db_, d.cache_.get(), s.condition);
          found = st.Step();
        }
        if (found && s.thenStmt) return Run(d, *s.thenStmt);
        if (!found && s.elseStmt) return Run(d, *s.elseStmt);
        return ResultSet();
      }
      case tsql::Statement::Kind::GenerateNumber:
        return GenerateNumber(d, s.args);
    }
    return ResultSet();
  }

  // The stand-in for the HQ numbering procedure: one row per company, branch,
  // module and type, read and incremented under a write lock. Outside a batch it
  // commits at once, so a number is never issued twice across processes. The
  // general-ledger trace series is kept per company, whatever branch is passed,
  // because the ledger posting increments that very row by company alone.
  static ResultSet GenerateNumber(SqliteDriver& d, const std::array<std::string, 4>& a) {
    const bool ownTx = !d.inTx_;
    ++g_stats.statements;
    if (ownTx) {
      ++g_stats.transactions;
      const int rc = sqlite3_exec(d.db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
      if (rc != SQLITE_OK) Fail(d.db_, rc, "BEGIN IMMEDIATE");
    }
    try {
      const bool perCompany = qplat::SameText(qplat::Trim(a[2]), "GLG") && qplat::SameText(qplat::Trim(a[3]), "GLGTRC");
      const std::string where = perCompany ? "CO = ?1 AND ModCode = ?3 AND TxTp = ?4"
                                           : "CO = ?1 AND Branch = ?2 AND ModCode = ?3 AND TxTp = ?4";
      int64_t recId = 0, number = 0;
      {
        Stmt sel(d.db_, "SELECT RecID, Number FROM SysNumbers WHERE " + where + " ORDER BY RecID LIMIT 1");
        for (int i = 0; i < 4; ++i) {
          if (perCompany && i == 1) continue;
          sqlite3_bind_text(sel.get(), i + 1, a[static_cast<size_t>(i)].c_str(), -1, SQLITE_TRANSIENT);
        }
        if (sel.Step()) {
          recId = sqlite3_column_int64(sel.get(), 0);
          number = sqlite3_column_int64(sel.get(), 1);
        }
      }
      ++number;
      if (recId) {
        Stmt up(d.db_, "UPDATE SysNumbers SET Number = ?1 WHERE RecID = ?2");
        sqlite3_bind_int64(up.get(), 1, number);
        sqlite3_bind_int64(up.get(), 2, recId);
        up.Step();
      } else {
        Stmt ins(d.db_, "INSERT INTO SysNumbers (CO, Branch, ModCode, TxTp, Number) VALUES (?1, ?2, ?3, ?4, ?5)");
        for (int i = 0; i < 4; ++i)
          sqlite3_bind_text(ins.get(), i + 1, (perCompany && i == 1) ? "" : a[static_cast<size_t>(i)].c_str(), -1,
                            SQLITE_TRANSIENT);
        sqlite3_bind_int64(ins.get(), 5, number);
        ins.Step();
      }
      if (ownTx) d.CommitOrUndo();
      std::vector<std::vector<Value>> rows(1);
      rows[0].push_back(Value{number});
      return ResultSet({"NUMBER"}, std::move(rows));
    } catch (...) {
      if (ownTx && d.db_ && !sqlite3_get_autocommit(d.db_)) sqlite3_exec(d.db_, "ROLLBACK", nullptr, nullptr, nullptr);
      throw;
    }
  }
};

SqliteDriver::SqliteDriver(std::string path, std::string memoryDdl)
    : path_(std::move(path)),
      memoryDdl_(std::move(memoryDdl)),
      cache_(std::make_unique<SqliteStatementCache>(kDefaultStatementCacheLimit)) {}

SqliteDriver::~SqliteDriver() { Close(); }

void SqliteDriver::RegisterExtensions(sqlite3* db) {
  sqlite3_create_collation_v2(db, kQTextCollation, SQLITE_UTF8, nullptr, QTextCompare, nullptr);
  sqlite3_create_function_v2(db, "GETDATE", 0, SQLITE_UTF8, nullptr, GetDateFn, nullptr, nullptr, nullptr);
  sqlite3_create_function_v2(db, "ROUND", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, RoundFn, nullptr, nullptr,
                             nullptr);
  sqlite3_create_function_v2(db, "ROUND", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, RoundFn, nullptr, nullptr,
                             nullptr);
}

namespace {

// A statement at open that finds the file locked is tried again until the
// busy timeout has run out. The busy handler alone does not cover it: SQLite
// answers "database is locked" at once, without waiting, where waiting could
// deadlock, as when several servers starting together each read the file and
// then ask for the write lock that switches it to WAL. Giving up the read
// lock between tries lets the one that holds the write lock finish.
int RetryWhileBusy(std::chrono::steady_clock::time_point deadline, const std::function<int()>& attempt) {
  for (;;) {
    const int rc = attempt();
    const int primary = rc & 0xff;
    if ((primary != SQLITE_BUSY && primary != SQLITE_LOCKED) || std::chrono::steady_clock::now() >= deadline)
      return rc;
    const auto left = deadline - std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(std::chrono::milliseconds(20), left));
  }
}

}  // namespace

void SqliteDriver::SetBusyTimeout(int ms) {
  busyTimeoutMs_ = ms;
  if (db_) sqlite3_busy_timeout(db_, ms);
}

void SqliteDriver::Open() {
  Close();
  const bool memory = path_ == ":memory:";
  const int flags = memory ? (SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) : SQLITE_OPEN_READWRITE;
  sqlite3* db = nullptr;
  const int rc = sqlite3_open_v2(path_.c_str(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    std::string msg = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    sqlite3_close(db);
    throw DbConnectionError(msg + " (" + path_ + ")");
  }
  // Before any statement: another server may hold the file at this moment.
  sqlite3_busy_timeout(db, busyTimeoutMs_);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(busyTimeoutMs_);
  RegisterExtensions(db);
  char* err = nullptr;
  // Looked at before anything is set: switching the journal writes to the file.
  // A readable file that is not a database only shows itself on the first read;
  // an empty one (zero bytes, or a database without tables) is refused like a
  // missing file, since the server would only fail later on each table.
  if (!memory) {
    int tables = -1;
    const int rc2 = RetryWhileBusy(deadline, [&] {
      sqlite3_stmt* st = nullptr;
      int r = sqlite3_prepare_v2(db,
                                 "SELECT count(*) FROM sqlite_schema WHERE type = 'table' "
                                 "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'",
                                 -1, &st, nullptr);
      if (r == SQLITE_OK) {
        r = sqlite3_step(st);
        if (r == SQLITE_ROW) tables = sqlite3_column_int(st, 0);
      }
      sqlite3_finalize(st);
      return r;
    });
    std::string msg = rc2 == SQLITE_ROW ? "" : sqlite3_errmsg(db);
    if (rc2 != SQLITE_ROW || tables == 0) {
      sqlite3_close(db);
      if (tables == 0) msg = "the database file holds no QUENLOR tables";
      throw DbConnectionError(msg + " (" + path_ + ")");
    }
  }
  auto setUp = [&](const char* pragma) {
    const int r = RetryWhileBusy(deadline, [&] {
      sqlite3_free(err);
      err = nullptr;
      return sqlite3_exec(db, pragma, nullptr, nullptr, &err);
    });
    if (r == SQLITE_OK) return;
    std::string msg = err ? err : "cannot set up the database";
    sqlite3_free(err);
    sqlite3_close(db);
    throw DbConnectionError(msg + " (" + path_ + ")");
  };
  if (!memory) setUp("PRAGMA journal_mode=WAL;");
  setUp("PRAGMA synchronous=FULL;");
  if (memory && !memoryDdl_.empty() && sqlite3_exec(db, memoryDdl_.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
    std::string msg = err ? err : "cannot build the work database";
    sqlite3_free(err);
    sqlite3_close(db);
    throw DbConnectionError(msg);
  }
  db_ = db;
  inTx_ = false;
}

void SqliteDriver::SetStatementCacheLimit(size_t limit) { cache_->SetLimit(limit); }
size_t SqliteDriver::CachedStatements() const { return cache_->Size(); }

void SqliteDriver::Close() {
  if (db_) {
    cache_->Clear();  // every compiled statement goes before its connection
    sqlite3_close_v2(db_);
    db_ = nullptr;
  }
  inTx_ = false;
}

ResultSet SqliteDriver::Query(const std::string& sql) {
  if (!db_) throw DbConnectionError("Connection is closed");
  const auto parts = tsql::SplitBatch(sql);
  ResultSet last;
  for (const auto& part : parts) {
    const auto st = tsql::Translate(part);
    last = Runner::Run(*this, st);
  }
  return last;
}

void SqliteDriver::Execute(const std::string& sql) {
  if (!db_) throw DbConnectionError("Connection is closed");
  for (const auto& part : tsql::SplitBatch(sql)) {
    const auto st = tsql::Translate(part);
    if (st.kind == tsql::Statement::Kind::Plain) {
      Plain(db_, cache_.get(), st.sql);
    } else {
      Runner::Run(*this, st);
    }
  }
}

void SqliteDriver::BeginTransaction() {
  if (!db_) throw DbConnectionError("Connection is closed");
  const int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) Fail(db_, rc, "BEGIN IMMEDIATE");
  ++g_stats.transactions;
  inTx_ = true;
}

void SqliteDriver::Commit() {
  if (!db_) throw DbConnectionError("Connection is closed");
  inTx_ = false;
  CommitOrUndo();
}

// After a full disk or an I/O error SQLite has rolled the transaction back
// itself; after a lock it could not get it keeps the transaction open, and it
// is undone here. Either way nothing is applied, so the outcome is known. The
// database's message is taken first: the ROLLBACK would put its own in place.
void SqliteDriver::CommitOrUndo() {
  const int rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
  if (rc == SQLITE_OK) return;
  const std::string msg = std::string(sqlite3_errmsg(db_)) + " [statement: COMMIT]";
  if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  // A transaction still open would be committed by whatever ran next: the
  // connection goes instead, and the database discards the transaction.
  if (!sqlite3_get_autocommit(db_)) Close();
  if (IsConnectionCode(rc)) throw DbCommitRefused(msg);
  throw DbError(msg);
}

void SqliteDriver::Rollback() {
  if (db_ && !sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  inTx_ = false;
}

void SqliteDriver::CreateDatabase(const std::string& path, const std::string& ddl) {
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    std::string msg = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    sqlite3_close(db);
    throw DbError("Cannot create database " + path + ": " + msg);
  }
  RegisterExtensions(db);
  char* err = nullptr;
  rc = sqlite3_exec(db, "PRAGMA journal_mode=WAL;", nullptr, nullptr, &err);
  // One transaction for the whole DDL: a few hundred statements each
  // committed on its own cost a sync apiece.
  if (rc == SQLITE_OK) rc = sqlite3_exec(db, ("BEGIN;\n" + ddl + "\n;COMMIT;").c_str(), nullptr, nullptr, &err);
  if (rc != SQLITE_OK) {
    std::string msg = err ? err : sqlite3_errmsg(db);
    sqlite3_free(err);
    sqlite3_close(db);
    throw DbError("Cannot create database " + path + ": " + msg);
  }
  sqlite3_close(db);
}

SqliteDriver::Stats SqliteDriver::Counters() { return g_stats; }

std::string SchemaText(const std::string& fileName) {
  std::string dir;
  if (const char* env = std::getenv("QUENLOR_SCHEMA_DIR"); env && *env) dir = env;
#ifdef QUENLOR_SCHEMA_DIR
  if (dir.empty()) dir = QUENLOR_SCHEMA_DIR;
#endif
  std::ifstream in(dir + "/" + fileName, std::ios::binary);
  if (!in) throw DbError("Schema file not found: " + dir + "/" + fileName);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace qdb
