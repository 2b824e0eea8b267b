/*
 * Takes the next general-ledger trace number. It reads the company's SYSNUMBERS row under an
 * update lock, adds one and writes the result back by RecID. When the connection holds no
 * transaction, the routine opens and commits its own. Otherwise both steps join the caller's,
 * which alone commits or undoes them.
 */
#include "records/GlgTraceNumber.h"

#include <limits>

#include "db/DbError.h"
#include "platform/Formats.h"

namespace qrec {

using qplat::Q;
using qplat::QI;

std::string GlgTraceReadSQL(const std::string& co) {
  return "SELECT RECID, NUMBER FROM SYSNUMBERS WITH (UPDLOCK) \r\n"
         " WHERE CO = " + Q(co) + "\r\n" +
         " AND MODCODE = " + Q("GLG") + "\r\n" +
         " AND TXTP = " + Q("GLGTRC");
}

std::string GlgTraceUpdateSQL(int64_t number, int64_t recId) {
  return "UPDATE SYSNumbers SET Number = " + QI(number) + " WHERE RecID = " + QI(recId);
}

namespace {

// Rollback errors are swallowed, so the reported failure is the first one, not the rollback's.
void RollbackQuietly(qdb::DbConnection& hq) {
  try {
    hq.Rollback();
  } catch (...) {
  }
}

GlgTraceNumber Failed(GlgTraceNumber::Outcome outcome, const std::string& error, const std::string& statement) {
  GlgTraceNumber r;
  r.outcome = outcome;
  r.error = error;
  r.statement = statement;
  return r;
}

}  // namespace

GlgTraceNumber TakeGlgTraceNumber(qdb::DbConnection& hq, const std::string& co) {
  using Outcome = GlgTraceNumber::Outcome;
  const std::string read = GlgTraceReadSQL(co);
  // A posting that holds a transaction takes its number inside it; that
  // transaction, not this routine, commits or undoes it.
  const bool joined = hq.InTransaction();
  const auto undo = [&] {
    if (!joined) RollbackQuietly(hq);
  };
  if (!joined) {
    try {
      hq.BeginTransaction();
    } catch (const qdb::DbError& e) {
      return Failed(Outcome::ReadFailed, e.what(), read);
    }
  }
  try {
    int64_t recId = 0, number = 0;
    try {
      const qdb::ResultSet rs = hq.Query(read);
      // With no row for the company, the result is NoRow with an empty error, and nothing is
      // written.
      if (rs.Eof()) {
        undo();
        return Failed(Outcome::NoRow, "", read);
      }
      recId = rs.FieldByName("RECID").AsInteger();
      number = rs.FieldByName("NUMBER").AsInteger() + 1;
      // A stored 2147483647 gives 2147483648, which is above the int32 maximum, so it ends as
      // ReadFailed before any update.
      if (number <= 0 || number > std::numeric_limits<int32_t>::max())
        throw qdb::DbError("trace number " + qplat::IntToStr(number) + " is out of range");
    } catch (const qdb::DbError& e) {
      undo();
      return Failed(Outcome::ReadFailed, e.what(), read);
    }
    const std::string update = GlgTraceUpdateSQL(number, recId);
    try {
      hq.ExecuteDirect(update);
      if (!joined) hq.Commit();
    } catch (const qdb::DbError& e) {
      undo();
      return Failed(Outcome::UpdateFailed, e.what(), update);
    }
    GlgTraceNumber r;
    r.outcome = Outcome::Taken;
    r.number = static_cast<int32_t>(number);
    return r;
  } catch (...) {
    undo();
    throw;
  }
}

}  // namespace qrec
