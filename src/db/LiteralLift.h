#pragma once
// The server writes every value into its statements as a quoted literal, so no
// two statements share a text and SQLite would compile each one afresh. The
// embedded driver lifts those literals out into bound parameters: statements
// that differ only in their values then share one compiled form.
//
// Only what cannot change a result is lifted. Left as written: literals in a
// select list (an unaliased expression names its column by its own text),
// LIKE/GLOB patterns and ESCAPE characters (the engine plans by the pattern),
// blob literals, and anything in a statement that is not a plain SELECT,
// INSERT, UPDATE, DELETE, REPLACE or WITH, or that holds comments or
// parameters of its own.
#include <string>
#include <string_view>
#include <vector>

namespace qdb {

struct LiftedStatement {
  bool lifted = false;              // false: run `text` as written, nothing to bind
  std::string text;                 // with "?" for every lifted literal (only when lifted)
  std::vector<std::string> values;  // the lifted literals' values, quotes undone, in order
};

// `maxValues`: a statement with more liftable literals than this is left as
// written (the engine's limit on parameters).
LiftedStatement LiftLiterals(std::string_view sql, size_t maxValues = 32766);

// True when the statement is one whose compiled form is worth keeping: a plain
// SELECT, INSERT, UPDATE, DELETE, REPLACE or WITH.
bool IsReusableStatement(std::string_view sql);

}  // namespace qdb
