#pragma once
// What the connection wrapper needs of a database engine. Two implementations:
// the embedded SQLite engine (with its T-SQL compatibility step) and ODBC.
#include <string>

#include "db/ResultSet.h"

namespace qdb {

class Driver {
 public:
  virtual ~Driver() = default;
  // Errors: DbConnectionError when the database refuses the connection.
  virtual void Open() = 0;
  virtual void Close() = 0;
  virtual bool IsOpen() const = 0;
  // One statement (or procedure call) returning rows, fetched whole.
  virtual ResultSet Query(const std::string& sql) = 0;
  // A text of one or more statements; returns nothing. DbError on the first failure.
  virtual void Execute(const std::string& sql) = 0;
  virtual void BeginTransaction() = 0;
  // A commit the database refused and rolled back (nothing applied) raises
  // DbCommitRefused; a connection lost during it (outcome unknown) raises
  // DbConnectionError.
  virtual void Commit() = 0;
  virtual void Rollback() = 0;
  virtual bool InTransaction() const = 0;
  // True on an open session with Microsoft SQL Server (what only it runs, such
  // as its application locks, is sent only then).
  virtual bool IsSqlServer() const { return false; }
};

}  // namespace qdb
