/*
 * Runs a step and turns a DbConnectionError from it into returned text, or into a note before
 * rethrowing; for commits, a refused commit still propagates.
 */
#include "db/DbError.h"

namespace qdb {

std::optional<std::string> ConnectionLost(const std::function<void()>& step) {
  try {
    step();
  } catch (const DbConnectionError& e) {
    return std::string(e.what());
  }
  return std::nullopt;
}

void NoteConnectionLost(const std::function<void()>& step, const std::function<void(const std::string&)>& noted) {
  try {
    step();
  } catch (const DbConnectionError& e) {
    noted(e.what());
    throw;
  }
}

std::optional<std::string> CommitOutcomeUnknown(const std::function<void()>& commit) {
  try {
    commit();
  } catch (const DbCommitRefused&) {
    throw;
  } catch (const DbConnectionError& e) {
    return std::string(e.what());
  }
  return std::nullopt;
}

}  // namespace qdb
