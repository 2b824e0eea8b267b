#pragma once
// General routines every part of the server uses: log, error dialog, the SQL
// batches and their executors, audit stamps, dates and rounding.
#include <string>

#include "shell/SvrContext.h"

namespace qshell {

// "[yyyy/mm/dd-HH:mm:ss] text" on the local clock, then the window processes events.
void sg_Log(SvrContext& ctx, const std::string& text);
// A log record as one line of a text log: CR, LF and NUL shown as \r, \n
// and \0, a backslash as \\.
std::string sg_OneLogLine(const std::string& line);
void sg_ShowError(SvrContext& ctx, const std::string& errorNo, const std::string& message, const std::string& prgName,
                  const std::string& routine);

void sg_ClearSQL(SvrContext& ctx);
void sg_ClearSQL2(SvrContext& ctx);
// Mode "NEW" (exact) empties the batch first; the statement is appended with " ;".
bool sg_AddSQL(SvrContext& ctx, const std::string& sql, const std::string& mode = "");
bool sg_AddSQL2(SvrContext& ctx, const std::string& sql, const std::string& mode = "");

// Each takes and empties its batch, runs it whole in one transaction and reports
// whether it committed; a failed batch is rolled back and its text saved to the
// executor's error file. An error of the connection itself (refused, lost twice,
// still locked, a commit the database refused) is raised after the file is
// written: nothing was applied.
bool sg_ExecSQL(SvrContext& ctx);
bool sg_ExecSQL2(SvrContext& ctx);
bool sg_ExecBranchSQL(SvrContext& ctx);
bool sg_ExecHQVpnSQL(SvrContext& ctx);
// Reports an HQ statement that failed outside the batches (one that had to run
// in a transaction of its own) as sg_ExecSQL reports a failed batch: the
// message box, LastBatchError and the text in "HOSQLError.TXT".
void sg_ReportHQSQLError(SvrContext& ctx, const std::string& sql, const std::string& error);
// Writes text to fileName in the program's folder (ctx.ExeDir), or in the
// working folder (ctx.CurrentDir) when the program's folder is not writable,
// replacing an earlier file: where "HOSQLError.TXT" goes.
void sg_SaveProgramFile(SvrContext& ctx, const std::string& fileName, const std::string& text);

// Several HQ batches committed as one. While it is open, sg_ExecSQL and
// sg_ExecSQL2 join it instead of committing on their own, and reads on the HQ
// connection see what they wrote; Commit makes all of it visible at once. A
// scope left without a commit (a failed step, an exception) undoes all of it.
// Opening it raises as a batch's start does (connection refused or locked).
// The same on another HQ database (the serial-PIN one) for batches run on it.
class HqTransaction {
 public:
  explicit HqTransaction(SvrContext& ctx);
  HqTransaction(SvrContext& ctx, qdb::DbConnection& conn);
  ~HqTransaction();
  HqTransaction(const HqTransaction&) = delete;
  HqTransaction& operator=(const HqTransaction&) = delete;
  // False, with the database's text in ctx.LastBatchError, when it did not
  // commit (nothing of it applied). A connection lost at the commit leaves the
  // outcome unknown and is reported as a failure. A commit the database
  // refused (a full disk) raises qdb::DbCommitRefused, as a locked database
  // does: the trigger stays pending.
  bool Commit();

 private:
  SvrContext& ctx_;
  qdb::DbConnection& conn_;
  bool open_ = true;
};

std::string sg_StampValues(SvrContext& ctx);
std::string sg_StampSet(SvrContext& ctx);

// The HQ server's date, "yyyy/mm/dd"; positive offsets add days.
std::string sg_Date(SvrContext& ctx, int dayOffset = 0);
// The local time "HH:mm:ss" and date "yyyy/mm/dd".
std::string sg_Time();
std::string sg_LocalDate();
bool sg_IsFirstOfMonth(const std::string& date);
// Half to even, at |decimals| places.
double sg_Round(int decimals, double value);

// The database's text of an error, as shown to the operator.
std::string sg_DbText(const std::exception& e);

}  // namespace qshell

namespace qshell {

// Master-data look-ups on the HQ connection. Each returns its main result and
// leaves the secondary ones in ctx.LookupRegs; an error of the connection itself
// is raised to the caller.

// Description of a transaction type, "" when none; Str[0] TxTpDesc, Str[1]
// ModCode, Str[2] DrCr. An SQL error shows dialog "100014".
std::string sg_GetTxTpDesc(SvrContext& ctx, const std::string& txTp);
// A bank of ctx.CO. Clears the registers, then Str[0] BankName, Int[0] GLAccNo,
// Int[1] LastCheqNo. An SQL error shows dialog "999999" and gives false, so no
// caller posts to a bank account it never read.
bool sg_GetBank(SvrContext& ctx, const std::string& bankCode);
// "Z" without tax, "S" when the tax is the company's standard rate (company
// parameter 1) of the exclusive amount to the whole percent, else "C". Tax on
// an exclusive amount of 0 is no rate at all: "C".
std::string sg_GetVATCode(SvrContext& ctx, double excl, double tax);
// The next number of the HQ series of company, branch, module and type, as
// decimal text; "0" when none was issued (dialog "100030"). Each call uses up a number.
std::string sg_GenerateDocNo(SvrContext& ctx, const std::string& co, const std::string& branch,
                             const std::string& modCode, const std::string& txTp);
// One parameter read straight from SYSParameter, "" when none.
std::string sg_GetParam(SvrContext& ctx, const std::string& co, const std::string& branch, const std::string& modCode,
                        const std::string& userCode, const std::string& paramNo);
// The text with every run from "<" to the next ">" removed; a "<" that no ">"
// follows stays.
std::string sg_StripTags(const std::string& text);

}  // namespace qshell
