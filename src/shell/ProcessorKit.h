#pragma once
// The processor kit: what every processor needs from the shell, so that no
// processor includes the driving loop (SysControl.h) or the dispatch table
// (Dispatch.h), and no processor sets a trigger's Status by hand.
//
// The shape of a processor (src/<subsystem>/SysUpPosCheque.cpp):
//
//   #include "records/RowCopy.h"          // plain column copies, ColumnsOf<R>()
//   #include "posting/SysWriteSvrTrig.h"  // follow-up triggers
//   #include "shell/ProcessorKit.h"
//
//   namespace SysUpPosCheque {
//   namespace {
//   struct ChequeUpload { qdb::ResultSet source; };   // one trigger's state, made fresh
//
//   bool sud_ReadSourceRec(SvrContext& ctx, ChequeUpload& up) {
//     auto read = qshell::pk_ReadBranch(ctx, "SELECT * FROM POSCHEQMST " + KeyCondition(ctx));
//     if (!read.ok) {   // a lost connection is raised, not returned
//       const std::string what = "[SysUpPosCheque - sud_ReadSourceRec] Error Reading POSCHEQMST";
//       qshell::sg_Log(ctx, what + "\r" + read.error);
//       return qshell::sg_TriggerFailed(ctx, what, read.error);   // Status "5", false
//     }
//     if (read.rows.Eof()) return qshell::sg_TriggerFailed(ctx, "NO PosCheque Record Found");
//     up.source = std::move(read.rows);   // moved: a copy would hold every row twice
//     return true;
//   }
//
//   bool sud_WriteTargetData(SvrContext& ctx, ChequeUpload& up) {
//     qshell::sg_ClearSQL(ctx);
//     qshell::sg_AddSQL(ctx, UpsertSQL(ctx, up.source));     // or pk_AddRecordRow(ctx, rec, prefix)
//     if (!qpost::swst_WriteTrigger(ctx, ...)) return ...;    // follow-ups join the same batch
//     return qshell::pk_ExecBatch(ctx, "[SysUpPosCheque - sud_WriteTargetData] Error Writing POSCHEQMST");
//   }
//   }  // namespace
//
//   bool sud_UploadPosCheque(SvrContext& ctx) {
//     ChequeUpload up;
//     if (!sud_ReadSourceRec(ctx, up) || !sud_WriteTargetData(ctx, up)) return false;
//     return qshell::sg_TriggerDone(ctx, "Transaction Successfull");   // Status "9", true
//   }
//
//   namespace {
//   const bool registered = qshell::RegisterProcessor(qshell::Routine::sud_UploadPosCheque, &sud_UploadPosCheque);
//   }
//   }  // namespace SysUpPosCheque
//
// Everything the processor writes goes into one batch that commits whole, so a
// trigger run again after its write-back was lost must find what the first run
// left and double nothing (tests: qtest::ExpectRedeliveryChangesNothing).
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "db/ResultSet.h"
#include "shell/Routines.h"
#include "shell/SvrContext.h"
#include "shell/SysGen.h"

namespace qshell {

// ---- Outcomes ------------------------------------------------------------------
// Each returns what a processor returns with it: Done true, Failed false.

// Status "9" with the message.
bool sg_TriggerDone(SvrContext& ctx, const std::string& message);
// Status "5" with "<step> - <cause>".
bool sg_TriggerFailed(SvrContext& ctx, const std::string& step, const std::string& cause);
// Status "5" with a message of one part ("NO PosCheque Record Found").
bool sg_TriggerFailed(SvrContext& ctx, const std::string& message);
// For the driving loop: Status "1" and "Transaction NOT Catered for by HQ
// Service" before the dispatch; a trigger still "1" after it was handled by no
// processor.
void sg_TriggerInHand(SvrContext& ctx);

// ---- Registration ----------------------------------------------------------------
// Every entry point takes the context and, for the one processor called with
// arguments, the argument list.
using ProcessorFn = std::function<bool(SvrContext&, const std::vector<std::string>& args)>;
using TextFn = std::function<std::string(SvrContext&)>;

// Adds a processor to the ones compiled into the program, from a static
// initialiser of its unit. The name is a Routine constant, the one the dispatch
// table calls; a name registered twice stops the program at start.
bool RegisterProcessor(RoutineName name, std::function<bool(SvrContext&)> fn);
bool RegisterProcessorWithArgs(RoutineName name, ProcessorFn fn);
bool RegisterTextProcessor(RoutineName name, TextFn fn);

// ---- Reads -------------------------------------------------------------------------
// The rows, or the database's text of what went wrong. An error of the
// connection itself is raised: the trigger stays pending for the next tick.
struct KitRead {
  bool ok = false;
  qdb::ResultSet rows;
  std::string error;
};
KitRead pk_ReadBranch(SvrContext& ctx, const std::string& sql);
KitRead pk_ReadHQ(SvrContext& ctx, const std::string& sql);
// The same read on another of the context's connections (the VPN databases).
KitRead pk_Read(SvrContext& ctx, qdb::DbConnection& conn, const std::string& sql);

// The same reads with the two ways a failed one is reported. OrShow: dialog
// "999999" "SQL Error on Table: <table> :-" and the database's text (unit and
// routine as given), that text in error, false. OrFail: the trigger ends "5"
// with "SQL Error on Table: <table>", a carriage return and the database's
// text, logged; false.
bool pk_ReadBranchOrShow(SvrContext& ctx, qdb::ResultSet& out, const std::string& table, const std::string& sql,
                         std::string& error, const std::string& unit, const std::string& routine);
bool pk_ReadHQOrShow(SvrContext& ctx, qdb::ResultSet& out, const std::string& table, const std::string& sql,
                     std::string& error, const std::string& unit, const std::string& routine);
bool pk_ReadHQOrFail(SvrContext& ctx, const std::string& table, const std::string& sql, qdb::ResultSet& out);

// "SQL Error on Table: <table> :-", a carriage return and the database's text
// in the SQL error dialog (errorNo, unit and routine as given).
void pk_ShowTableError(SvrContext& ctx, const std::string& table, const std::string& dbText, const std::string& unit,
                       const std::string& routine, const std::string& errorNo = "999999");
// The same dialog, then the trigger ends "5" with message. False.
bool pk_TableError(SvrContext& ctx, const std::string& table, const std::string& dbText, const std::string& unit,
                   const std::string& routine, const std::string& message, const std::string& errorNo = "999999");

// ---- Writes --------------------------------------------------------------------------
// Asks a filled record for its statement and adds it to SQLBatch. A refused
// row ends the trigger "5" with "<prefix> Error Creating SQL:", a carriage
// return and the record's result, logged. Prefix names the unit and routine:
// "[SysUploadDoc - sud_WriteHeader]".
template <class R>
bool pk_AddRecordRow(SvrContext& ctx, R& rec, const std::string& prefix) {
  const std::string result = rec.GenerateSQL();
  if (result != "0") {
    const std::string text = prefix + " Error Creating SQL:" + "\r" + result;
    sg_Log(ctx, text);
    return sg_TriggerFailed(ctx, text);
  }
  sg_AddSQL(ctx, rec.ReturnSQL());
  return true;
}
// The same where the processor answers a refused row in its own words (a
// dialog, its own message, a failure of its state): refused(result) gets the
// record's result and its answer is returned; nothing is added then.
template <class R, class Refused>
requires std::is_invocable_r_v<bool, Refused&, const std::string&>
bool pk_AddRecordRow(SvrContext& ctx, R& rec, Refused&& refused) {
  const std::string result = rec.GenerateSQL();
  if (result != "0") return refused(result);
  sg_AddSQL(ctx, rec.ReturnSQL());
  return true;
}

// Runs SQLBatch in one transaction. When it does not commit the trigger ends
// "5" with "<step> - <causePrefix><the database's text>" (ctx.LastBatchError).
// A lost connection, and a commit the database refused (nothing applied),
// raise instead: the trigger stays pending for the next tick.
bool pk_ExecBatch(SvrContext& ctx, const std::string& step, const std::string& causePrefix = "");
// The same for SQLBatch2, the batch of a second transaction.
bool pk_ExecBatch2(SvrContext& ctx, const std::string& step, const std::string& causePrefix = "");

// ---- Errors --------------------------------------------------------------------------
// Runs step and returns what it returns. An error it raises other than a lost
// connection (a value that is not of its column's kind, a shop reply that is
// not what was asked for) goes to failed with its text, and what failed
// returns is returned. A lost connection goes on up, as it does through every
// processor, to the driving loop.
bool pk_CatchStepError(const std::function<bool()>& step, const std::function<bool(const std::string&)>& failed);

// "CO/Branch[TxTp] : DocNo" of the trigger in hand, the tag of log lines and
// of the posting's messages.
std::string pk_TriggerTag(const SvrContext& ctx);

// ---- Guard for tests -----------------------------------------------------------
// Routines that start SQLBatch afresh (the trace number, the aged-balance
// recalculation, the ranging check) call this first. With
// ctx.FailOnPendingSQL set (the test fixtures set it) it raises when
// statements are pending, which the routine would otherwise drop silently.
void pk_RequireEmptyBatch(const SvrContext& ctx, const std::string& routine);

}  // namespace qshell
