#pragma once
// The embedded engine: one SQLite file per database, T-SQL made runnable by the
// compatibility step, and the functions and collation that make SQLite answer
// as SQL Server would.
#include <cstdint>
#include <memory>
#include <string>

#include "db/Driver.h"

struct sqlite3;

namespace qdb {

class SqliteStatementCache;

class SqliteDriver : public Driver {
 public:
  // An existing file only: a missing file is a refused connection, never a new
  // empty database. ":memory:" builds a private database from memoryDdl.
  explicit SqliteDriver(std::string path, std::string memoryDdl = "");
  ~SqliteDriver() override;

  void Open() override;
  void Close() override;
  bool IsOpen() const override { return db_ != nullptr; }
  ResultSet Query(const std::string& sql) override;
  void Execute(const std::string& sql) override;
  void BeginTransaction() override;
  void Commit() override;
  void Rollback() override;
  bool InTransaction() const override { return inTx_; }

  sqlite3* Handle() { return db_; }

  // How long a statement waits for a lock another connection holds, at open
  // and after; from the next Open on, and at once on an open connection.
  static constexpr int kDefaultBusyTimeoutMs = 10000;
  void SetBusyTimeout(int ms);

  // Compiled statements kept for reuse, keyed by their text with the literals
  // lifted out; the least recently used one goes when the bound is reached.
  static constexpr size_t kDefaultStatementCacheLimit = 200;
  void SetStatementCacheLimit(size_t limit);
  size_t CachedStatements() const;

  // What the engine ran in this process, for the benchmark.
  struct Stats {
    int64_t statements = 0;    // statements executed or queried
    int64_t transactions = 0;  // transactions begun (batches and numbering steps)
    int64_t compiles = 0;      // statements compiled
    int64_t reuses = 0;        // statements run on a compiled form kept from before
  };
  static Stats Counters();

  // Creates (or extends) a database file from DDL texts, with the server's
  // collation registered so the DDL can name it.
  static void CreateDatabase(const std::string& path, const std::string& ddl);
  // Registers the server's collation and functions on a raw handle.
  static void RegisterExtensions(sqlite3* db);

 private:
  struct Runner;
  // COMMIT; when the database refuses it, nothing stays applied and it raises
  // DbCommitRefused (DbError for a refusal of the data itself) with the
  // database's own message.
  void CommitOrUndo();
  std::string path_;
  std::string memoryDdl_;
  sqlite3* db_ = nullptr;
  bool inTx_ = false;
  int busyTimeoutMs_ = kDefaultBusyTimeoutMs;
  std::unique_ptr<SqliteStatementCache> cache_;
};

// The DDL text of a file in schema/ ("quenlor.sql", "work.sql", ...).
std::string SchemaText(const std::string& fileName);

}  // namespace qdb
