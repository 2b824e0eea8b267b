#pragma once
// One named connection of the connection set: the driver chosen by provider,
// the connection string it was opened with, and the lost-connection policy.
#include <memory>
#include <string>

#include "db/Driver.h"
#include "db/ResultSet.h"

namespace qdb {

class DbConnection {
 public:
  explicit DbConnection(std::string name);
  ~DbConnection();
  DbConnection(const DbConnection&) = delete;
  DbConnection& operator=(const DbConnection&) = delete;

  const std::string& Name() const { return name_; }

  // Provider "SQLITE" (any case) is the embedded engine with Database as the file
  // path (relative to BaseDir); anything else is SQL Server through ODBC/FreeTDS.
  void SetConnectString(const std::string& connectString, const std::string& provider);
  void SetBaseDir(const std::string& dir) { baseDir_ = dir; }
  // The in-memory work database, built from the given DDL on every connect.
  void SetInMemory(const std::string& ddl);
  // A driver given directly (tests, the ODBC driver against another engine).
  void SetDriver(std::unique_ptr<Driver> driver);

  const std::string& ConnectString() const { return connectString_; }
  const std::string& Database() const { return database_; }

  // Raises DbConnectionError with the database's reason when refused.
  void Connect();
  void Disconnect();
  bool Connected() const;

  // A query on a closed connection connects it first. A query that loses the
  // connection reconnects and still raises to the caller.
  ResultSet Query(const std::string& sql);
  // Whether the table has the column, asked in a way both engines answer: a
  // read of the column that returns no row. A lost connection raises.
  bool HasColumn(const std::string& table, const std::string& column);
  // Runs the whole text once inside one transaction; rolls back and raises
  // DbError on failure. A loss while executing reconnects and runs the whole
  // batch once more in a new transaction; a loss during the commit is reported
  // as a failure (outcome unknown). A commit the database refused (a full
  // disk) raises DbCommitRefused: nothing applied. Never half applied.
  // Inside a transaction the caller holds (BeginTransaction), the text joins
  // it instead: it commits with the caller's Commit, a failure raises and
  // leaves the transaction fit only to be rolled back (Commit then refuses),
  // and a loss raises, since a held transaction cannot be replayed.
  void ExecuteBatch(const std::string& text);
  // A statement outside any transaction (schema set-up, the embedded
  // engine's numbering step).
  void ExecuteDirect(const std::string& sql);

  void BeginTransaction();
  // A commit after a batch inside the transaction failed rolls back and
  // raises DbError. A commit the database refused raises DbCommitRefused
  // (nothing applied); a connection lost during it, DbConnectionError.
  void Commit();
  void Rollback();
  bool InTransaction() const;

  Driver* RawDriver() { return driver_.get(); }

 private:
  void EnsureDriver();
  void Reconnect();

  std::string name_;
  std::string connectString_;
  std::string provider_;
  std::string database_;
  std::string baseDir_;
  std::string memoryDdl_;
  bool inMemory_ = false;
  bool held_ = false;        // a transaction begun by the caller is open
  bool heldFailed_ = false;  // a batch inside it failed
  bool driverGiven_ = false;
  std::unique_ptr<Driver> driver_;
};

}  // namespace qdb
