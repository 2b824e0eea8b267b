#pragma once
// The general-ledger trace number: one number per posting from the company's
// SysNumbers row of module "GLG" and type "GLGTRC", read and incremented in a
// transaction of its own that holds the row against every other writer, so
// that two server processes posting into one HQ database never take the same
// number. The linked-account posting and glg_GetNextTraceNo both take their
// numbers here.
#include <cstdint>
#include <string>

#include "db/DbConnection.h"

namespace qrec {

struct GlgTraceNumber {
  enum class Outcome { Taken, NoRow, ReadFailed, UpdateFailed };
  Outcome outcome = Outcome::NoRow;
  int32_t number = 0;     // the number taken; 0 unless Taken
  std::string error;      // the database's text of a failure
  std::string statement;  // the statement that failed
};

// The read, with an update lock so the row stays ours until the commit (on the
// embedded engine the transaction's write lock does that).
std::string GlgTraceReadSQL(const std::string& co);
std::string GlgTraceUpdateSQL(int64_t number, int64_t recId);

// Takes the next number and commits it at once; on a connection that holds a
// transaction, the number is taken inside it and commits with it (a posting
// that must read and write as one unit). Statement errors come back as
// the outcome; an error of the connection itself (lost, or the row still
// locked after the busy timeout) is raised, with nothing taken.
GlgTraceNumber TakeGlgTraceNumber(qdb::DbConnection& hq, const std::string& co);

}  // namespace qrec
