#pragma once
// The embedded engine speaks SQLite; every statement the server builds is T-SQL.
// This is the one place that knows both dialects: it rewrites the few T-SQL
// constructs the server uses and leaves everything else alone, so SQLite
// rejects anything unexpected loudly instead of running a guess.
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>
namespace qdb::tsql {
// Splits a batch into statements at ";" outside quotes ('...' with '' escapes), brackets [...] and double quotes;
// statements that are empty after trimming (as in "; ;" or ";\r\n ;") are skipped. Returned trimmed.
std::vector<std::string> SplitBatch(std::string_view text);
struct Statement {
  enum class Kind { Plain, IfExists, GenerateNumber };
  Kind kind = Kind::Plain;
  std::string sql;                         // Plain: the SQLite text to run
  std::string condition;                   // IfExists: the translated SELECT inside EXISTS ( ... )
  std::unique_ptr<Statement> thenStmt;     // IfExists: statement run when the select returns a row
  std::unique_ptr<Statement> elseStmt;     // IfExists: may be null when there is no ELSE
  std::array<std::string, 4> args;         // GenerateNumber: company, branch, module, type (unquoted values)
};
// Translates one statement (as returned by SplitBatch).
Statement Translate(std::string_view statement);
}
