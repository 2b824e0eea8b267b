#pragma once
#include <stdexcept>
#include <string>

namespace qdb {

// A statement the database refused (syntax, constraint, missing table, ...).
// The text is the database's own message; for the embedded engine it also
// names the statement.
class DbError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The connection itself failed: refused, lost, or a database still locked after
// the busy timeout. Nothing of the statement was applied; trying again later is safe.
class DbConnectionError : public DbError {
 public:
  using DbError::DbError;
};

// A field asked for by name that the result set does not have.
class FieldNotFound : public DbError {
 public:
  using DbError::DbError;
};

}  // namespace qdb
