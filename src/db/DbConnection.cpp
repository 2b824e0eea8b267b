/*
 * Holds one database connection over a driver, SQLite or ODBC, that is created lazily from the
 * current settings. Each setter disconnects first. Queries and batches connect on demand. A batch
 * either runs in its own transaction, with one retry after a lost connection, or inside a
 * transaction held open by BeginTransaction. In the held case a failure only marks the
 * transaction, and Commit then rolls it back.
 */
#include "db/DbConnection.h"

#include <filesystem>
#include <optional>

#include "db/ConnectString.h"
#include "db/DbError.h"
#include "db/OdbcDriver.h"
#include "db/SqliteDriver.h"
#include "platform/Formats.h"

namespace qdb {

DbConnection::DbConnection(std::string name) : name_(std::move(name)) {}
// Destructors must not throw, so any failure during Disconnect is swallowed.
DbConnection::~DbConnection() {
  try {
    Disconnect();
  } catch (...) {
  }
}

void DbConnection::SetConnectString(const std::string& connectString, const std::string& provider) {
  if (Connected()) Disconnect();
  connectString_ = connectString;
  provider_ = provider;
  inMemory_ = false;
  driverGiven_ = false;
  driver_.reset();
  // Keys come back upper-cased, so a DATABASE key in any case is found.
  database_ = ParseConnectString(connectString)["DATABASE"];
}

void DbConnection::SetInMemory(const std::string& ddl) {
  if (Connected()) Disconnect();
  inMemory_ = true;
  driverGiven_ = false;
  memoryDdl_ = ddl;
  driver_.reset();
  database_ = ":memory:";
}

void DbConnection::SetDriver(std::unique_ptr<Driver> driver) {
  if (Connected()) Disconnect();
  driver_ = std::move(driver);
  // This flag stops Connect from discarding a driver that was supplied directly. SetConnectString
  // and SetInMemory clear it again.
  driverGiven_ = true;
}

void DbConnection::EnsureDriver() {
  if (driver_) return;
  if (inMemory_) {
    driver_ = std::make_unique<SqliteDriver>(":memory:", memoryDdl_);
    return;
  }
  const auto kv = ParseConnectString(connectString_);
  auto get = [&](const char* key) {
    const auto it = kv.find(key);
    return it == kv.end() ? std::string() : it->second;
  };
  // The provider is trimmed and compared ignoring case. A relative SQLite path is resolved against
  // baseDir_ when one is set. Any other provider gets an ODBC driver.
  if (qplat::SameText(qplat::Trim(provider_), "SQLITE")) {
    std::filesystem::path p(get("DATABASE"));
    if (p.is_relative() && !baseDir_.empty()) p = std::filesystem::path(baseDir_) / p;
    driver_ = std::make_unique<SqliteDriver>(p.string());
  } else {
    driver_ = std::make_unique<OdbcDriver>(
        OdbcDriver::FreeTdsConnectString(get("SERVER"), get("DATABASE"), get("USER ID"), get("PASSWORD")));
  }
}

void DbConnection::Connect() {
  if (Connected()) Disconnect();
  if (!driverGiven_) driver_.reset();  // settings may have changed since the last connect
  EnsureDriver();
  driver_->Open();
}

void DbConnection::Disconnect() {
  // A disconnect ends any held transaction, so its flags are reset too.
  held_ = heldFailed_ = false;
  if (driver_ && driver_->IsOpen()) {
    if (driver_->InTransaction()) {
      try {
        driver_->Rollback();
      } catch (...) {
      }
    }
    driver_->Close();
  }
}

bool DbConnection::Connected() const { return driver_ && driver_->IsOpen(); }

// Unlike Connect, this keeps the current driver even when it was built from settings.
void DbConnection::Reconnect() {
  try {
    Disconnect();
  } catch (...) {
  }
  EnsureDriver();
  driver_->Open();
}

ResultSet DbConnection::Query(const std::string& sql) {
  if (!Connected()) Connect();
  try {
    return driver_->Query(sql);
  } catch (const DbConnectionError&) {
    // Re-establish for the next caller, but this query's caller still gets the error.
    if (!driver_->InTransaction()) {
      try {
        Reconnect();
      } catch (...) {
      }
    }
    throw;
  }
}

bool DbConnection::HasColumn(const std::string& table, const std::string& column) {
  try {
    // The query returns no rows. Any error other than a lost connection is taken to mean the
    // column or table is missing.
    Query("SELECT [" + column + "] FROM " + table + " WHERE 1 = 0");
    return true;
  } catch (const DbConnectionError&) {
    throw;
  } catch (const DbError&) {
    return false;
  }
}

void DbConnection::ExecuteBatch(const std::string& text) {
  // Inside a held transaction there is no retry and no separate commit. The flag makes a later
  // Commit roll everything back.
  if (held_ && Connected() && driver_->InTransaction()) {
    try {
      driver_->Execute(text);
    } catch (...) {
      heldFailed_ = true;
      throw;
    }
    return;
  }
  if (!Connected()) Connect();
  // For example, a lost connection on attempt 0 rolls back, reconnects and runs the whole batch
  // again. The same error on attempt 1 is rethrown. Any other error is rethrown at once.
  for (int attempt = 0;; ++attempt) {
    driver_->BeginTransaction();  // a failure to start is not caught here
    try {
      driver_->Execute(text);
    } catch (const DbConnectionError&) {
      try {
        driver_->Rollback();
      } catch (...) {
      }
      if (attempt > 0) throw;
      Reconnect();
      continue;  // the whole batch once more, in a new transaction
    } catch (...) {
      try {
        driver_->Rollback();
      } catch (...) {
      }
      throw;
    }
    // A commit the database refused has applied nothing: it goes up as the
    // passing fault it is, and the batch runs again at the next tick.
    std::optional<std::string> lost;
    try {
      lost = CommitOutcomeUnknown([&] { driver_->Commit(); });
    } catch (const DbError&) {
      // Refused by a server that keeps the transaction open (ODBC): undone
      // here, so the next batch does not find it still active.
      try {
        if (driver_->InTransaction()) driver_->Rollback();
      } catch (...) {
      }
      throw;
    }
    // A returned message means the connection dropped mid-commit. The batch may already have been
    // applied, so it is not retried here.
    if (lost) {
      try {
        Reconnect();
      } catch (...) {
      }
      throw DbError(std::string("Connection lost during commit, outcome unknown: ") + *lost);
    }
    return;
  }
}

void DbConnection::ExecuteDirect(const std::string& sql) {
  if (!Connected()) Connect();
  driver_->Execute(sql);
}

void DbConnection::BeginTransaction() {
  if (!Connected()) Connect();
  driver_->BeginTransaction();
  held_ = true;
  heldFailed_ = false;
}

void DbConnection::Commit() {
  // Even if the database could commit, a held transaction in which a batch failed is rolled back
  // and reported as an error.
  const bool failed = heldFailed_;
  held_ = heldFailed_ = false;
  if (failed) {
    driver_->Rollback();
    throw DbError("Transaction rolled back: a batch inside it failed");
  }
  driver_->Commit();
}

void DbConnection::Rollback() {
  held_ = heldFailed_ = false;
  if (driver_ && driver_->IsOpen()) driver_->Rollback();
}
bool DbConnection::InTransaction() const { return driver_ && driver_->IsOpen() && driver_->InTransaction(); }

}  // namespace qdb
