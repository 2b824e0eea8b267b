#pragma once
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

namespace qdb {

// Whatever the database layer raises. Only code that treats a refused
// statement and a lost connection alike catches this (an offline branch
// database is skipped either way).
class DbFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A statement the database refused (syntax, constraint, missing table, ...).
// The text is the database's own message; for the embedded engine it also
// names the statement.
class DbError : public DbFailure {
 public:
  using DbFailure::DbFailure;
};

// The connection itself failed: refused, lost, or a database still locked after
// the busy timeout. Nothing of the statement was applied; trying again later is safe.
// It is not a DbError: a routine that handles a refused statement lets it pass
// untouched, up to the driving loop, which leaves the trigger pending.
class DbConnectionError : public DbFailure {
 public:
  using DbFailure::DbFailure;
};

// The database refused a commit (a full disk, an I/O error, a lock it could
// not get) and the transaction was rolled back: nothing of it was applied.
// Unlike a connection lost during a commit, the outcome is known, so it is a
// passing fault like a locked database and goes up as one.
class DbCommitRefused : public DbConnectionError {
 public:
  using DbConnectionError::DbConnectionError;
};

// For the few places above this layer that must take note of a lost
// connection: the batch runner and the ledger posting's work-row delete, which
// keep the failed statements, the server lock, and the driving loop, which
// ends a branch's pass with it. Processors never do: it passes through them
// untouched.
//
// Runs step and gives back the connection error's text, or nothing when step
// ran to its end. Every other error goes on up.
std::optional<std::string> ConnectionLost(const std::function<void()>& step);
// Runs step; when the connection fails, runs noted with the error's text and
// lets the error go on up.
void NoteConnectionLost(const std::function<void()>& step, const std::function<void(const std::string&)>& noted);
// Runs commit and gives back the text of a connection lost during it (the
// outcome unknown), or nothing when it committed. A commit the database
// refused (DbCommitRefused: nothing applied) goes on up, as does every other
// error.
std::optional<std::string> CommitOutcomeUnknown(const std::function<void()>& commit);

// A field asked for by name that the result set does not have.
class FieldNotFound : public DbError {
 public:
  using DbError::DbError;
};

}  // namespace qdb
