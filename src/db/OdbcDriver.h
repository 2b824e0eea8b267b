#pragma once
// SQL Server (production) through unixODBC and the FreeTDS driver. Any ODBC
// driver works for the mechanics; the SQL Server session settings are sent only
// when the server says it is one.
#include <memory>
#include <string>

#include "db/Driver.h"

namespace qdb {

class OdbcDriver : public Driver {
 public:
  // FreeTDS otherwise waits forever for a peer that accepts and never answers.
  static constexpr int kDefaultLoginTimeoutSeconds = 15;

  explicit OdbcDriver(std::string connectString, int loginTimeoutSeconds = kDefaultLoginTimeoutSeconds);
  ~OdbcDriver() override;
  OdbcDriver(const OdbcDriver&) = delete;
  OdbcDriver& operator=(const OdbcDriver&) = delete;

  // "Driver=FreeTDS;Server=...;Port=1433;Database=...;UID=...;PWD=...;TDS_Version=7.4;ClientCharset=UTF-8",
  // each value braced when it could otherwise add options.
  static std::string FreeTdsConnectString(const std::string& server, const std::string& database,
                                          const std::string& user, const std::string& password);

  // Takes effect at the next Open.
  void SetLoginTimeout(int seconds) { loginTimeout_ = seconds; }
  int LoginTimeout() const { return loginTimeout_; }
  // SQL_DBMS_NAME of the open connection ("" when closed).
  const std::string& DbmsName() const { return dbmsName_; }
  bool IsSqlServer() const override;

  void Open() override;
  void Close() override;
  bool IsOpen() const override;
  // Errors: DbError with the driver's text and the statement; DbConnectionError
  // when the driver reports a lost connection (SQLSTATE 08xxx) or a timeout (HYT00, HYT01).
  ResultSet Query(const std::string& sql) override;
  // Every result of the batch is walked, so a failure in a later statement is seen.
  void Execute(const std::string& sql) override;
  void BeginTransaction() override;
  // A failed commit leaves the transaction open (DbConnectionError: outcome unknown).
  void Commit() override;
  // A rollback that cannot reach the server closes the session (the server
  // discards the transaction with it) and raises DbConnectionError.
  void Rollback() override;
  bool InTransaction() const override { return inTransaction_; }

 private:
  struct Session;  // the ODBC handles, kept out of this header

  void RequireOpen() const;

  std::string connectString_;
  int loginTimeout_;
  std::string dbmsName_;
  bool inTransaction_ = false;
  std::unique_ptr<Session> session_;
};

}  // namespace qdb
