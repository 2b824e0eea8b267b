/*
 * Copies a branch's price comparison to HQ. The header and lines are read by company, party number
 * (DocNo) and comparison code (Text1); the party's master row and prices are read by party alone.
 * HQ's existing header and lines are queued for deletion, the party row and each item price are
 * queued as update-or-insert, and the header and lines as inserts. The whole batch then runs in
 * one step, and any read or write failure ends the trigger failed.
 */
#include "creditors/SysPurComp.h"

#include "creditors/PurColumns.h"
#include "db/DbError.h"
#include "platform/Formats.h"
#include "records/Upsert.h"
#include "shell/ProcessorKit.h"

namespace SysPurComp {

using qplat::Q;
using qshell::sg_Log;
using qshell::SvrContext;

namespace {

// Filled in read order by spc_ReadSourceDoc and used by spc_WriteDoc.
struct Comparison {
  qdb::ResultSet header, lines, party, prices;  // the branch's rows
};

std::string PartyCondition(const SvrContext& ctx) {
  return " WHERE CO = " + Q(ctx.CurTrig.CO) + " AND Comno = " + Q(ctx.CurTrig.DocNo);
}

std::string ComparisonCondition(const SvrContext& ctx) {
  return PartyCondition(ctx) + " AND PmCode = " + Q(ctx.CurTrig.Text1);
}

// Opens one branch query; a failure ends the trigger "5" with the table's text
// and the database's message.
bool Read(SvrContext& ctx, const std::string& sql, qdb::ResultSet& rows, const std::string& logLine,
          const std::string& message) {
  auto read = qshell::pk_ReadBranch(ctx, sql);
  if (!read.ok) {
    sg_Log(ctx, logLine + "\r" + read.error);
    return qshell::sg_TriggerFailed(ctx, message + read.error);
  }
  rows = std::move(read.rows);
  return true;
}

bool NotFound(SvrContext& ctx, const std::string& message) { return qshell::sg_TriggerFailed(ctx, message); }

// The header, lines and party row must each have rows or the trigger fails; an empty price set is
// accepted and writes no prices.
bool spc_ReadSourceDoc(SvrContext& ctx, Comparison& c) {
  if (!Read(ctx, "SELECT * FROM PurCompHdr " + ComparisonCondition(ctx), c.header,
            "[SysPurComp - spc_ReadSourceDoc] Error Reading PurCompHdr",
            "[SysPurComp - spc_ReadSourceDoc]: SQL Error Reading PurCompHdr: "))
    return false;
  if (c.header.Eof()) return NotFound(ctx, "[SysPurComp - spc_ReadSourceDoc]: Source PurCompHdr Record NOT Found");
  const std::string lines = "[SysUploadDoc - spc_ReadSourceDoc] Error Reading PURCOMPDET";
  // The same text serves as both log line and message, and the message gets the database error
  // appended with no separator.
  if (!Read(ctx, "SELECT * FROM PURCOMPDET " + ComparisonCondition(ctx), c.lines, lines, lines)) return false;
  if (c.lines.Eof()) return NotFound(ctx, "[SysPurComp - spc_ReadSourceDoc]: Source PURCOMPDET Records NOT Found");
  const std::string party = "[SysUploadDoc - spc_ReadSourceDoc] Error Reading PURCOMMST";
  if (!Read(ctx, "SELECT * FROM PURCOMMST " + PartyCondition(ctx), c.party, party, party)) return false;
  if (c.party.Eof()) return NotFound(ctx, "[SysPurComp - spc_ReadSourceDoc]: Source PURCOMMST Record NOT Found");
  const std::string prices = "[SysUploadDoc - spc_ReadSourceDoc] Error Reading PURCOMSTPR";
  return Read(ctx, "SELECT * FROM PURCOMSTPR " + PartyCondition(ctx), c.prices, prices, prices);
}

// Queues the removal of HQ's earlier copy of the comparison; it runs in the
// write's transaction.
void spc_DeleteDoc(SvrContext& ctx) {
  qshell::sg_AddSQL(ctx, "DELETE FROM PURCOMPHDR " + ComparisonCondition(ctx));
  qshell::sg_AddSQL(ctx, "DELETE FROM PURCOMPDET " + ComparisonCondition(ctx));
}

// Clears the batch first, so any deletes come first in it; they are queued only when HQ already
// has a header for this comparison.
bool spc_Validation(SvrContext& ctx) {
  qshell::sg_ClearSQL(ctx);
  const auto read = qshell::pk_ReadHQ(ctx, "SELECT RECID FROM PURCOMPHDR " + ComparisonCondition(ctx));
  if (!read.ok) {
    const std::string what = "[SysUploadDoc - spc_Validation] Error Reading PURORDHDR";
    sg_Log(ctx, what + "\r" + read.error);
    return qshell::sg_TriggerFailed(ctx, what, read.error);
  }
  if (!read.rows.Eof()) spc_DeleteDoc(ctx);
  return true;
}

// "IF EXISTS ( <exists><match> ) UPDATE <table> SET <all but CO><match> ELSE <insert>".
std::string Upsert(const char* table, const std::string& exists, const std::string& match,
                   const qrec::CopyColumns& columns, const qdb::ResultSet& row) {
  // Example: columns CO, Comno, X give SET Comno, X, while the insert still lists all three.
  const qrec::CopyColumns updated(columns.begin() + 1, columns.end());
  return qrec::UpsertSQL(exists + match,
                         "UPDATE " + std::string(table) + " SET " + qrec::CopyAssignments(updated, row) + match,
                         qrec::CopyInsert(table, columns, row));
}

bool spc_WriteDoc(SvrContext& ctx, Comparison& c) {
  const std::string step = "[SysPurComp - spc_WriteDoc] Error Writing Comparison : " + ctx.CurTrig.Text1;
  try {
    // Only the first party row and the first header row are written; every line is written.
    c.party.First();
    qshell::sg_AddSQL(ctx, Upsert("PURCOMMST", "SELECT RECID FROM PURCOMMST", PartyCondition(ctx),
                                  PurColumns::PURCOMMST(), c.party));
    // One party's prices are told apart by the item.
    for (c.prices.First(); !c.prices.Eof(); c.prices.Next()) {
      // Prices are matched by party, StockCode and LinkCode and never deleted, so an HQ price for
      // an item the branch no longer sends is kept.
      const std::string match = PartyCondition(ctx) + " AND StockCode = " + Q(c.prices["StockCode"].AsString()) +
                                " AND LinkCode = " + Q(c.prices["LinkCode"].AsString());
      qshell::sg_AddSQL(ctx, Upsert("PURCOMSTPR", "SELECT Comno FROM PURCOMSTPR", match, PurColumns::PURCOMSTPR(),
                                    c.prices));
    }
    c.header.First();
    qshell::sg_AddSQL(ctx, qrec::CopyInsert("PURCOMPHDR", PurColumns::PURCOMPHDR(), c.header));
    for (c.lines.First(); !c.lines.Eof(); c.lines.Next())
      qshell::sg_AddSQL(ctx, qrec::CopyInsert("PURCOMPDET", PurColumns::PURCOMPDET(), c.lines));
  } catch (const qdb::DbError& e) {
    sg_Log(ctx, step + "\r" + e.what());
    return qshell::sg_TriggerFailed(ctx, step, e.what());
  }
  // The deletes from spc_Validation and these writes run as one batch.
  return qshell::pk_ExecBatch(ctx, step);
}

}  // namespace

// Reading comes first, so nothing is queued for a comparison the branch lacks.
bool spc_Process(SvrContext& ctx) {
  Comparison c;
  if (!spc_ReadSourceDoc(ctx, c)) return false;
  if (!spc_Validation(ctx)) return false;
  if (!spc_WriteDoc(ctx, c)) return false;
  return qshell::sg_TriggerDone(ctx, "Transaction Successfull");
}

namespace {
const bool registered = qshell::RegisterProcessor(qshell::Routine::spc_Process, &spc_Process);
}

}  // namespace SysPurComp
