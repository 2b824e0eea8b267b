/*
 * Shared server routines. Log lines and error dialogs go through ctx.Ui when one is attached.
 * Statements are gathered into two SQL batches by sg_AddSQL and sg_AddSQL2, and the executors run
 * them through RunBatch, which empties the batch, runs the whole text and saves a failed text to a
 * file. HqTransaction rolls back unless Commit succeeds. The file also builds audit stamp
 * fragments, gives the server date (cached per trigger), does master-data look-ups that leave
 * secondary results in ctx.LookupRegs, and strips tags from text. The only state these routines
 * share is the SvrContext passed in.
 */
#include "shell/SysGen.h"

#include <cfenv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <stdexcept>

#include <unistd.h>

// PCRE2 needs the code-unit width defined before its header is included; 8 selects the
// byte-oriented API that the calls below use.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include "db/DbError.h"
#include "platform/Clock.h"
#include "platform/Formats.h"

namespace qshell {

using qplat::Q;

// The text is prefixed with the local clock's date and time; with no Ui attached the line is
// discarded.
void sg_Log(SvrContext& ctx, const std::string& text) {
  const auto now = qplat::Clock::Instance().Now();
  const std::string line = "[" + now.DateText() + "-" + now.TimeText() + "] " + text;
  if (ctx.Ui) ctx.Ui->AppendLog(line);
}

// The backslash is escaped too, so the result reads back without ambiguity: "a", a newline, "b"
// becomes the four characters a, \, n, b.
std::string sg_OneLogLine(const std::string& line) {
  std::string out;
  out.reserve(line.size());
  for (const char c : line) {
    switch (c) {
      case '\r': out += "\\r"; break;
      case '\n': out += "\\n"; break;
      case '\0': out += "\\0"; break;
      case '\\': out += "\\\\"; break;
      default: out += c;
    }
  }
  return out;
}

void sg_ShowError(SvrContext& ctx, const std::string& errorNo, const std::string& message, const std::string& prgName,
                  const std::string& routine) {
  if (ctx.Ui) ctx.Ui->ShowSystemError(errorNo, message, prgName, routine);
}

void sg_ClearSQL(SvrContext& ctx) { ctx.SQLBatch.Clear(); }
void sg_ClearSQL2(SvrContext& ctx) { ctx.SQLBatch2.Clear(); }

// Always returns true. Only the exact text "NEW" clears first, so "new" appends. The " ;" after
// each statement lets RunBatch send them all as one text.
bool sg_AddSQL(SvrContext& ctx, const std::string& sql, const std::string& mode) {
  if (mode == "NEW") ctx.SQLBatch.Clear();
  ctx.SQLBatch.Add(sql + " ;");
  return true;
}

bool sg_AddSQL2(SvrContext& ctx, const std::string& sql, const std::string& mode) {
  if (mode == "NEW") ctx.SQLBatch2.Clear();
  ctx.SQLBatch2.Add(sql + " ;");
  return true;
}

std::string sg_DbText(const std::exception& e) { return e.what(); }

namespace {

// The file is opened in binary mode and truncated, so it holds only the latest text; the stream's
// state is not checked afterwards.
void SaveErrorFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

// The program folder may not be writable for the service user: then the file
// goes to the working folder, so the failed batch is never lost.
std::string ProgramFile(SvrContext& ctx, const std::string& fileName) {
  // An empty ExeDir means the current folder. Folder and name are joined without adding a
  // separator, so ExeDir and CurrentDir must already end with one.
  const std::string dir = ctx.ExeDir.empty() ? "./" : ctx.ExeDir;
  if (access(dir.c_str(), W_OK) == 0) return dir + fileName;
  return ctx.CurrentDir + fileName;
}

std::string HqErrorFile(SvrContext& ctx) { return ProgramFile(ctx, "HOSQLError.TXT"); }

// Every executor goes through this. The text is taken and the batch cleared before anything runs,
// so a failure never leaves the statements queued for the next call. LastBatchError is reset so it
// reflects only this run. With emptyShortcut, a blank or whitespace-only text returns true without
// touching the connection.
bool RunBatch(SvrContext& ctx, SqlBatch& batch, qdb::DbConnection& conn, bool emptyShortcut,
              const std::string& errorFile, bool showBox) {
  const std::string text = batch.Text();
  batch.Clear();
  ctx.LastBatchError.clear();
  if (emptyShortcut && qplat::Trim(text).empty()) return true;
  try {
    // NoteConnectionLost runs the batch; its second callback receives the lost-connection text,
    // which is recorded in LastBatchError while the batch text is saved to the error file.
    qdb::NoteConnectionLost([&] { conn.ExecuteBatch(text); },
                            [&](const std::string& lost) {
                              ctx.LastBatchError = lost;
                              SaveErrorFile(errorFile, text);
                            });
    return true;
  } catch (const qdb::DbError& e) {
    ctx.LastBatchError = e.what();
    if (showBox && ctx.Ui) ctx.Ui->ShowSqlError(std::string("SQL Error") + "\r" + e.what());
    SaveErrorFile(errorFile, text);
    return false;
  }
}

}  // namespace

bool sg_ExecSQL(SvrContext& ctx) {
  // The hook sees the batch text before RunBatch empties it. Of the four executors, only this one
  // shows the SQL error box.
  if (ctx.BeforeHqBatch) ctx.BeforeHqBatch(ctx.SQLBatch.Text());
  return RunBatch(ctx, ctx.SQLBatch, ctx.vData.Quenlor, true, HqErrorFile(ctx), true);
}

// Follows RunBatch's failure path for a statement run elsewhere, without touching either batch.
void sg_ReportHQSQLError(SvrContext& ctx, const std::string& sql, const std::string& error) {
  ctx.LastBatchError = error;
  if (ctx.Ui) ctx.Ui->ShowSqlError(std::string("SQL Error") + "\r" + error);
  SaveErrorFile(HqErrorFile(ctx), sql);
}

void sg_SaveProgramFile(SvrContext& ctx, const std::string& fileName, const std::string& text) {
  SaveErrorFile(ProgramFile(ctx, fileName), text);
}

bool sg_ExecSQL2(SvrContext& ctx) {
  // The same as sg_ExecSQL, but for the second batch and with no message box.
  if (ctx.BeforeHqBatch) ctx.BeforeHqBatch(ctx.SQLBatch2.Text());
  return RunBatch(ctx, ctx.SQLBatch2, ctx.vData.Quenlor, true, HqErrorFile(ctx), false);
}

// The branch and VPN runners send even an empty text; an empty text is simply
// an empty transaction here.
bool sg_ExecBranchSQL(SvrContext& ctx) {
  // Runs the first batch, ctx.SQLBatch, on the branch connection, with its error file in the
  // working folder.
  return RunBatch(ctx, ctx.SQLBatch, ctx.vData.Branch, false, ctx.CurrentDir + "SQLError.TXT", false);
}

bool sg_ExecHQVpnSQL(SvrContext& ctx) {
  // Also runs ctx.SQLBatch, here on the HQVPN connection.
  return RunBatch(ctx, ctx.SQLBatch, ctx.vData.HQVPN, false, ctx.CurrentDir + "HQVpnSQLError.TXT", false);
}

// Defaults to the HQ connection, vData.Quenlor.
HqTransaction::HqTransaction(SvrContext& ctx) : HqTransaction(ctx, ctx.vData.Quenlor) {}

HqTransaction::HqTransaction(SvrContext& ctx, qdb::DbConnection& conn) : ctx_(ctx), conn_(conn) {
  // The transaction begins in the constructor, so if this throws there is no object and the
  // destructor never runs.
  conn_.BeginTransaction();
}

// Rolls back only when Commit was never called. Rollback errors are swallowed because a destructor
// may run during stack unwinding, where a throw would terminate the program.
HqTransaction::~HqTransaction() {
  if (!open_) return;
  try {
    conn_.Rollback();
  } catch (...) {
  }
}

bool HqTransaction::Commit() {
  // Cleared first, so the destructor never rolls back again, whether Commit returns true, returns
  // false or lets an exception out.
  open_ = false;
  ctx_.LastBatchError.clear();
  try {
    // A commit the database refused applied nothing: it goes up to the
    // driving loop, which leaves the trigger pending.
    const auto lost = qdb::CommitOutcomeUnknown([&] { conn_.Commit(); });
    // An empty result means the commit went through.
    if (!lost) return true;
    ctx_.LastBatchError = std::string("Connection lost during commit, outcome unknown: ") + *lost;
  } catch (const qdb::DbError& e) {
    ctx_.LastBatchError = e.what();
  }
  // Both failure paths end with a rollback attempt whose own errors are ignored.
  try {
    conn_.Rollback();
  } catch (...) {
  }
  return false;
}

std::string sg_StampValues(SvrContext& ctx) {
  // Four quoted values (date, time, server user, machine id), closed with ")", so the caller
  // writes the column list and the opening "(".
  return Q(sg_Date(ctx)) + "," + Q(sg_Time()) + "," + Q(ctx.SvrUser) + "," + Q(ctx.MacID) + ")";
}

std::string sg_StampSet(SvrContext& ctx) {
  // A SET fragment for the same four audit columns, with no leading or trailing comma, for use
  // inside an UPDATE.
  return "DTODATE  = " + Q(sg_Date(ctx)) + "," + "DTOTIME  = " + Q(sg_Time()) + "," + "DTOUSER  = " + Q(ctx.SvrUser) +
         "," + "DTOMACID = " + Q(ctx.MacID);
}

std::string sg_Date(SvrContext& ctx, int dayOffset) {
  // Inside a trigger, the first successful read is cached in HqDate, so every call during one
  // trigger gives the same date and costs no query.
  if (ctx.InTrigger && !ctx.HqDate.empty())
    return dayOffset > 0 ? qplat::AddDays(ctx.HqDate, dayOffset) : ctx.HqDate;
  std::string raw;
  try {
    // Style 111 returns the server date as yyyy/mm/dd text.
    auto rs = ctx.vData.Quenlor.Query("SELECT CONVERT(VARCHAR(10),GETDATE(),111) AS [Date] ");
    raw = rs.FieldByName("Date").AsString();
  } catch (const qdb::DbError& e) {
    sg_ShowError(ctx, "888001", std::string("SQL Error on Table: SystemDate :-") + "\r" + e.what(), "SysGen",
                 "sg_Date");
    // On error nothing is cached and the caller gets "" in place of a date.
    return "";
  }
  int y = 0, m = 0, d = 0;
  // Accepts "-", "/" or "." between the parts, then reprints them zero-padded, so single-digit
  // month or day text comes out with two digits.
  if (std::sscanf(raw.c_str(), "%d%*[-/.]%d%*[-/.]%d", &y, &m, &d) != 3) {
    sg_ShowError(ctx, "888001", "SQL Error on Table: SystemDate :-\r'" + raw + "' is not a valid date", "SysGen",
                 "sg_Date");
    return "";
  }
  char buf[48];
  std::snprintf(buf, sizeof buf, "%04d/%02d/%02d", y, m, d);
  std::string date = buf;
  // Only a successfully parsed date is cached, and it is cached before the offset is applied, so
  // the cache always holds the unshifted date.
  if (ctx.InTrigger) ctx.HqDate = date;
  // Zero and negative offsets are ignored.
  if (dayOffset > 0) date = qplat::AddDays(date, dayOffset);
  return date;
}

std::string sg_Time() { return qplat::Clock::Instance().Now().TimeText(); }
std::string sg_LocalDate() { return qplat::Clock::Instance().Now().DateText(); }

// Reads fixed positions 0-3, 5-6 and 8-9, so any separator is accepted but the parts must be
// zero-padded. The year is parsed only so that non-numeric text is rejected.
bool sg_IsFirstOfMonth(const std::string& date) {
  if (date.size() < 10) return false;
  int64_t day = 0, month = 0, year = 0;
  if (!qplat::TryStrToInt(date.substr(0, 4), year) || !qplat::TryStrToInt(date.substr(5, 2), month) ||
      !qplat::TryStrToInt(date.substr(8, 2), day))
    return false;
  return day == 1 && month >= 1 && month <= 12;
}

double sg_Round(int decimals, double value) { return qplat::RoundHalfEven(decimals, value); }

}  // namespace qshell

// Master-data look-ups, tax codes, document numbers and single parameters ---

namespace qshell {

// Unlike sg_GetBank, this does not clear the registers first, so when no row is found they keep
// their earlier values.
std::string sg_GetTxTpDesc(SvrContext& ctx, const std::string& txTp) {
  try {
    auto rs = ctx.vData.Quenlor.Query(std::string("SELECT [ModCode], [TxTpDesc], [DrCr] ") +
                                      " FROM [SysTxTp] WITH (NOLOCK) " + " WHERE [TxTp] = " + Q(txTp));
    if (rs.Eof()) return "";
    auto& r = ctx.LookupRegs;
    r.Str[0] = rs.FieldByName("TxTpDesc").AsString();
    r.Str[1] = rs.FieldByName("ModCode").AsString();
    r.Str[2] = rs.FieldByName("DrCr").AsString();
    return r.Str[0];
  } catch (const qdb::DbError& e) {
    sg_ShowError(ctx, "100014", std::string("Error Reading SYSTXTP") + "\r" + e.what(), "SysGen", "sg_GetTxTpDesc");
    return "";
  }
}

bool sg_GetBank(SvrContext& ctx, const std::string& bankCode) {
  sg_ClearResults(ctx, "");
  try {
    auto rs = ctx.vData.Quenlor.Query(std::string("SELECT * FROM [GLGBankMaster] WITH (NOLOCK) ") +
                                      " WHERE [CO] = " + Q(ctx.CO) + " AND [BankCode] = " + Q(bankCode));
    if (rs.Eof()) return false;
    // All three fields are read into locals first, so the registers are written only after every
    // read has succeeded.
    std::string name = rs.FieldByName("BankName").AsString();
    const int64_t glAccNo = rs.FieldByName("GLAccNo").AsInteger();
    const int64_t lastCheqNo = rs.FieldByName("LastCheqNo").AsInteger();
    auto& r = ctx.LookupRegs;
    r.Str[0] = std::move(name);
    r.Int[0] = glAccNo;
    r.Int[1] = lastCheqNo;
    return true;
  } catch (const qdb::DbError& e) {
    sg_ShowError(ctx, "999999", std::string("SQL Error on Table: GLGBankMaster :-") + "\r" + e.what(), "SysGen",
                 "sg_GetBank");
    return false;
  }
}

std::string sg_GetVATCode(SvrContext& ctx, double excl, double tax) {
  if (tax == 0) return "Z";
  if (excl == 0) return "C";
  // Rounded half to even to a whole percent and compared as text. For example, excl 200 and tax 29
  // give 14.5, which rounds to 14, so the text of 14 is compared with par_CO[1]. The parameter
  // must therefore be spelled the way FloatToStr spells the number.
  const std::string rate = qplat::FloatToStr(sg_Round(0, tax / excl * 100));
  return rate == ctx.ParamTables.par_CO[1] ? "S" : "C";
}

std::string sg_GenerateDocNo(SvrContext& ctx, const std::string& co, const std::string& branch,
                             const std::string& modCode, const std::string& txTp) {
  try {
    // The stored procedure issues the number. On error the dialog is shown and the text "0" is
    // returned.
    auto rs = ctx.vData.Quenlor.Query("EXEC QUENLOR_GENERATE_NUMBER " + Q(co) + "," + Q(branch) + "," + Q(modCode) +
                                      "," + Q(txTp));
    return qplat::IntToStr(rs.FieldByName("NUMBER").AsInteger());
  } catch (const qdb::DbError& e) {
    sg_ShowError(ctx, "100030",
                 std::string("Error reading SYSNUMBERS on GetNumber") + "\r" + "Company: " + co +
                     "  -  Branch:" + branch + "\r" + "Module: " + modCode + "  -  TxTp : " + txTp + "\r" + e.what(),
                 "SysGen", "sg_GenerateDocNo");
    return "0";
  }
}

std::string sg_GetParam(SvrContext& ctx, const std::string& co, const std::string& branch, const std::string& modCode,
                        const std::string& userCode, const std::string& paramNo) {
  std::string value;
  try {
    auto rs = ctx.vData.Quenlor.Query(std::string("SELECT [ParamNo], [ParamValue] ") +
                                      " FROM [SYSParameter] WITH (NOLOCK) " + " WHERE [CO] = " + Q(co) +
                                      " AND [Branch] = " + Q(branch) + " AND [ModCode] = " + Q(modCode) +
                                      " AND [UserCode] = " + Q(userCode) + " AND [ParamNo] = " + Q(paramNo) +
                                      " ORDER BY [ParamNo] ");
    // If several rows match, the value of the last one in ParamNo order is returned.
    for (; !rs.Eof(); rs.Next()) value = rs.FieldByName("ParamValue").AsString();
    return value;
  } catch (const qdb::DbError& e) {
    sg_ShowError(ctx, "999999", std::string("SQL Error on Table: SYSParamerer :-") + "\r" + e.what(), "SysGen",
                 "sg_GetParam");
    return "";
  }
}

namespace {

// Compiled once. Byte mode: "<" and ">" never occur inside a UTF-8 sequence, so
// texts with invalid UTF-8 are stripped just the same.
class TagPattern {
 public:
  TagPattern() {
    int err = 0;
    PCRE2_SIZE offset = 0;
    // A compile failure leaves code_ null; the error code and offset are discarded, and the
    // failure is reported by sg_StripTags when it is used.
    code_ = pcre2_compile(reinterpret_cast<PCRE2_SPTR>("<[^>]*>"), PCRE2_ZERO_TERMINATED, 0, &err, &offset, nullptr);
  }
  ~TagPattern() { pcre2_code_free(code_); }
  TagPattern(const TagPattern&) = delete;
  TagPattern& operator=(const TagPattern&) = delete;
  const pcre2_code* Code() const { return code_; }

 private:
  pcre2_code* code_ = nullptr;
};

// Falls back to the bare code when PCRE2 cannot supply a message for rc in this buffer.
std::string Pcre2Message(int rc) {
  PCRE2_UCHAR buf[256];
  if (pcre2_get_error_message(rc, buf, sizeof buf) < 0) return "PCRE2 error " + std::to_string(rc);
  return reinterpret_cast<const char*>(buf);
}

}  // namespace

std::string sg_StripTags(const std::string& text) {
  // Function-local static: compiled on first use and initialized once, even when called from
  // several threads.
  static const TagPattern pattern;
  if (!pattern.Code()) throw std::runtime_error("sg_StripTags: the tag pattern did not compile");
  // The match data is owned by a unique_ptr, so it is freed on every return and every throw.
  std::unique_ptr<pcre2_match_data, decltype(&pcre2_match_data_free)> md(
      pcre2_match_data_create_from_pattern(pattern.Code(), nullptr), &pcre2_match_data_free);
  if (!md) throw std::bad_alloc();

  const auto* subject = reinterpret_cast<PCRE2_SPTR>(text.data());
  std::string out;
  out.reserve(text.size());
  PCRE2_SIZE pos = 0;
  // Example: "a<b>c<d". "a" is copied, pos jumps past "<b>", the search from "c<d" finds no ">"
  // and breaks, and the tail is appended, giving "ac<d".
  while (pos < text.size()) {
    const int rc = pcre2_match(pattern.Code(), subject, text.size(), pos, 0, md.get(), nullptr);
    if (rc == PCRE2_ERROR_NOMATCH) break;
    if (rc < 0) throw std::runtime_error("sg_StripTags: " + Pcre2Message(rc));
    const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(md.get());
    // Copies the text between the end of the previous match and the start of this one.
    out.append(text, pos, ov[0] - pos);
    pos = ov[1];  // a match is never empty: it holds at least "<>"
  }
  // Appends whatever follows the last tag.
  if (pos < text.size()) out.append(text, pos, std::string::npos);
  return out;
}

}  // namespace qshell
