// A scripted ODBC driver, loaded by unixODBC like any other (Driver=<path of this
// module>), for what no driver installed on a build machine can show: batches
// with several results, errors in a later statement, a server that names itself
// "Microsoft SQL Server", connection-class SQLSTATEs and the column types of SQL
// Server.
//
// Connection string keys: DBMS (the SQL_DBMS_NAME answer), Log (a file that gets
// one line per call the tests care about), Refuse (connecting fails, echoing the
// whole connection string, as a careless driver might).
//
// A statement text is a script of ";"-separated steps, each one result:
//   table                 the fixed row set below
//   nodata                a searched statement that touched no rows (SQL_NO_DATA
//                         when it is the first result)
//   error <SQLSTATE> <message>
//   breaklink             the connection is lost from here on (08S01)
//   anything else         a row count
#include <sql.h>
#include <sqlext.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

// Exports the ODBC entry points that unixODBC looks up by name, with C linkage and default
// visibility. SQLExecDirect turns the statement text into a list of scripted results; Enter makes
// one of them current, and SQLMoreResults steps to the next. SQLFetch and SQLGetData then read the
// fixed row set from that current result. Each handle keeps its own diagnostic records, which most
// calls clear on entry and which the diag functions read back. Entering an 08S01 result marks the
// connection broken for good, and from then on statement allocation, execution, autocommit and
// transaction calls fail.
#define FAKE_API extern "C" __attribute__((visibility("default")))

namespace {

struct Diag {
  std::string state;
  std::string message;
};

// Fail appends a record with a "[Fake]" prefix and returns SQL_ERROR, so callers can write `return
// Fail(...)`. The calls that clear diags on entry leave only that call's records.
struct Base {
  std::vector<Diag> diags;
  SQLRETURN Fail(const std::string& state, const std::string& message) {
    diags.push_back({state, "[Fake]" + message});
    return SQL_ERROR;
  }
};

struct Env : Base {};

struct Dbc : Base {
  std::string dbms = "Fake";
  std::string log;
  bool connected = false;
  bool broken = false;
  // -1 means never set. SQLSetConnectAttr can run before SQLDriverConnect has read the Log key, so
  // the value is held here and logged at connect.
  long loginTimeout = -1;  // set before the log file is known

  // Opens the file in append mode on every line, so lines from several handles sharing one file
  // come out in call order. An empty path turns logging off.
  void Log(const std::string& line) const {
    if (log.empty()) return;
    std::ofstream out(log, std::ios::app);
    out << line << "\n";
  }
  SQLRETURN LinkFailure() { return Fail("08S01", "Communication link failure"); }
};

struct Column {
  std::string name;
  SQLSMALLINT type;
  SQLULEN size;
  SQLSMALLINT scale;
};

using Cell = std::optional<std::string>;

// One scripted step. state and message are used only by Error, and columns and rows only by Rows.
// A Count step carries no number.
struct Result {
  enum Kind { Count, NoData, Rows, Error } kind = Count;
  std::string state, message;
  std::vector<Column> columns;
  std::vector<std::vector<Cell>> rows;
};

// Builds 2000 copies of ten digits plus "end", 20003 characters in all. That is longer than
// typical buffers, so SQLGetData has to hand it out in chunks, and the trailing "end" shows
// whether the last chunk arrived.
std::string LongMemo() {
  std::string memo;
  for (int i = 0; i < 2000; ++i) memo += "0123456789";
  return memo + "end";
}

Result FixedTable() {
  Result r;
  r.kind = Result::Rows;
  r.columns = {{"ID", SQL_INTEGER, 10, 0},          {"Name", SQL_VARCHAR, 40, 0},
               {"Amount", SQL_DECIMAL, 19, 4},      {"Qty", SQL_NUMERIC, 10, 0},
               {"Posted", SQL_TYPE_TIMESTAMP, 23, 3}, {"Day", SQL_TYPE_DATE, 10, 0},
               {"Flag", SQL_BIT, 1, 0},             {"Memo", SQL_LONGVARCHAR, 2147483647, 0}};
  // Row 1 holds a non-ASCII UTF-8 name. Row 2 is NULL in every column except Memo, which is an
  // empty string, so a reader can be checked for telling NULL apart from empty.
  r.rows = {{"1", "Zo\xc3\xab", "12.5000", "7", "2024-03-05 13:45:10.123", "2024-12-31", "1", LongMemo()},
            {"2", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, ""}};
  return r;
}

// Strips only space, tab, CR and LF at both ends. An empty or all-whitespace string gives "".
std::string Trim(const std::string& s) {
  const auto b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return "";
  return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

struct Stmt : Base {
  Dbc* dbc = nullptr;
  std::vector<Result> results;
  size_t current = 0;
  long row = -1;
  std::vector<size_t> readOffset;  // per column, for values read in chunks

  // Returns null once current has moved past the last result, for example after SQLMoreResults
  // runs off the end or SQL_CLOSE clears the list.
  const Result* Current() const { return current < results.size() ? &results[current] : nullptr; }
  const std::vector<Column>& Columns() const {
    // Non-row results answer with this shared empty list, so every caller sees zero columns for
    // counts, errors and no-data.
    static const std::vector<Column> none;
    const Result* r = Current();
    return r && r->kind == Result::Rows ? r->columns : none;
  }
  // Puts the cursor before the first row and sizes the chunk offsets to the new result's columns.
  // A missing result gives SQL_NO_DATA. An error result records its diagnostic and returns
  // SQL_ERROR; a broken link also sets the sticky broken flag on the connection.
  SQLRETURN Enter() {
    const Result* r = Current();
    row = -1;
    readOffset.assign(Columns().size(), 0);
    if (!r) return SQL_NO_DATA;
    if (r->kind == Result::Error) {
      if (r->state == "08S01") dbc->broken = true;
      return Fail(r->state, r->message);
    }
    return SQL_SUCCESS;
  }
};

// Splits on ';' before looking at steps, so an error message cannot contain a semicolon. The `<=`
// bound lets a last step with no trailing ';' through. Empty steps are skipped, so "table;;5"
// gives two results. For "error 42S02 No table", state is "42S02" and message is "No table".
// Unknown text becomes a plain Count.
std::vector<Result> Parse(const std::string& text) {
  std::vector<Result> out;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find(';', start);
    if (end == std::string::npos) end = text.size();
    const std::string step = Trim(text.substr(start, end - start));
    start = end + 1;
    if (step.empty()) continue;
    Result r;
    if (step == "table") {
      r = FixedTable();
    } else if (step == "nodata") {
      r.kind = Result::NoData;
    } else if (step == "breaklink") {
      r.kind = Result::Error;
      r.state = "08S01";
      r.message = "Communication link failure";
    } else if (step.rfind("error ", 0) == 0) {
      r.kind = Result::Error;
      r.state = step.substr(6, 5);
      r.message = Trim(step.substr(11));
    }
    out.push_back(r);
  }
  return out;
}

// Like ODBC, *len gets the full length even when the buffer truncates. For example, copying "Fake"
// with size 3 writes "Fa" and sets *len to 4.
void CopyOut(const std::string& value, SQLCHAR* buf, SQLSMALLINT size, SQLSMALLINT* len) {
  if (len) *len = static_cast<SQLSMALLINT>(value.size());
  if (buf && size > 0) {
    const size_t n = std::min(value.size(), static_cast<size_t>(size - 1));
    std::memcpy(buf, value.data(), n);
    buf[n] = 0;
  }
}

// Lets the diagnostic functions reach the diags of any handle type. An unknown type gives null.
Base* AsBase(SQLSMALLINT type, SQLHANDLE h) {
  switch (type) {
    case SQL_HANDLE_ENV: return static_cast<Env*>(h);
    case SQL_HANDLE_DBC: return static_cast<Dbc*>(h);
    case SQL_HANDLE_STMT: return static_cast<Stmt*>(h);
    default: return nullptr;
  }
}

}  // namespace

// A statement on a broken connection is refused, and the 08S01 record lands on the Dbc. parent is
// assumed to be a Dbc.
FAKE_API SQLRETURN SQL_API SQLAllocHandle(SQLSMALLINT type, SQLHANDLE parent, SQLHANDLE* out) {
  switch (type) {
    case SQL_HANDLE_ENV: *out = new Env; return SQL_SUCCESS;
    case SQL_HANDLE_DBC: *out = new Dbc; return SQL_SUCCESS;
    case SQL_HANDLE_STMT: {
      auto* dbc = static_cast<Dbc*>(parent);
      if (dbc->broken) return dbc->LinkFailure();
      auto* s = new Stmt;
      s->dbc = dbc;
      *out = s;
      return SQL_SUCCESS;
    }
    default: return SQL_ERROR;
  }
}

FAKE_API SQLRETURN SQL_API SQLFreeHandle(SQLSMALLINT type, SQLHANDLE h) {
  switch (type) {
    case SQL_HANDLE_ENV: delete static_cast<Env*>(h); return SQL_SUCCESS;
    case SQL_HANDLE_DBC: delete static_cast<Dbc*>(h); return SQL_SUCCESS;
    case SQL_HANDLE_STMT: delete static_cast<Stmt*>(h); return SQL_SUCCESS;
    default: return SQL_ERROR;
  }
}

// SQL_CLOSE drops the results, so later fetches report 24000. Other options such as SQL_UNBIND do
// nothing.
FAKE_API SQLRETURN SQL_API SQLFreeStmt(SQLHSTMT h, SQLUSMALLINT option) {
  if (option == SQL_DROP) {
    delete static_cast<Stmt*>(h);
    return SQL_SUCCESS;
  }
  auto* s = static_cast<Stmt*>(h);
  if (option == SQL_CLOSE) s->results.clear();
  return SQL_SUCCESS;
}

FAKE_API SQLRETURN SQL_API SQLSetEnvAttr(SQLHENV, SQLINTEGER, SQLPOINTER, SQLINTEGER) { return SQL_SUCCESS; }

// For integer attributes, ODBC passes the value in the pointer itself. The login timeout is only
// stored, autocommit is logged (or refused when the link is broken), and every other attribute is
// accepted silently.
FAKE_API SQLRETURN SQL_API SQLSetConnectAttr(SQLHDBC h, SQLINTEGER attr, SQLPOINTER value, SQLINTEGER) {
  auto* dbc = static_cast<Dbc*>(h);
  dbc->diags.clear();
  const auto n = reinterpret_cast<intptr_t>(value);
  if (attr == SQL_ATTR_LOGIN_TIMEOUT) {
    dbc->loginTimeout = static_cast<long>(n);
  } else if (attr == SQL_ATTR_AUTOCOMMIT) {
    if (dbc->broken) return dbc->LinkFailure();
    dbc->Log(n == SQL_AUTOCOMMIT_OFF ? "AUTOCOMMIT OFF" : "AUTOCOMMIT ON");
  }
  return SQL_SUCCESS;
}

// Every attribute reads back as 0, whatever its kind.
FAKE_API SQLRETURN SQL_API SQLGetConnectAttr(SQLHDBC, SQLINTEGER, SQLPOINTER value, SQLINTEGER, SQLINTEGER* len) {
  if (value) *static_cast<SQLUINTEGER*>(value) = 0;
  if (len) *len = sizeof(SQLUINTEGER);
  return SQL_SUCCESS;
}

// Keys are trimmed and matched case-insensitively, but values are kept as written. Pairs without
// '=' are skipped, and a later duplicate key wins. Refuse fails the connect with any value, even
// an empty one. On success the input string is echoed back as the completed connection string.
FAKE_API SQLRETURN SQL_API SQLDriverConnect(SQLHDBC h, SQLHWND, SQLCHAR* in, SQLSMALLINT inLen, SQLCHAR* out,
                                            SQLSMALLINT outSize, SQLSMALLINT* outLen, SQLUSMALLINT) {
  auto* dbc = static_cast<Dbc*>(h);
  dbc->diags.clear();
  const std::string text = inLen == SQL_NTS ? std::string(reinterpret_cast<char*>(in))
                                            : std::string(reinterpret_cast<char*>(in), static_cast<size_t>(inLen));
  bool refuse = false;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(';', start);
    if (end == std::string::npos) end = text.size();
    const std::string pair = text.substr(start, end - start);
    start = end + 1;
    const auto eq = pair.find('=');
    if (eq == std::string::npos) continue;
    const std::string key = Trim(pair.substr(0, eq)), value = pair.substr(eq + 1);
    if (strcasecmp(key.c_str(), "DBMS") == 0) dbc->dbms = value;
    if (strcasecmp(key.c_str(), "Log") == 0) dbc->log = value;
    if (strcasecmp(key.c_str(), "Refuse") == 0) refuse = true;
  }
  if (refuse) return dbc->Fail("08001", "Login failed for " + text);
  dbc->connected = true;
  // Written before CONNECT, so a log reads "LOGIN_TIMEOUT n" then "CONNECT". It is only written
  // when a timeout was set first.
  if (dbc->loginTimeout >= 0) dbc->Log("LOGIN_TIMEOUT " + std::to_string(dbc->loginTimeout));
  dbc->Log("CONNECT");
  CopyOut(text, out, outSize, outLen);
  return SQL_SUCCESS;
}

FAKE_API SQLRETURN SQL_API SQLDisconnect(SQLHDBC h) {
  auto* dbc = static_cast<Dbc*>(h);
  dbc->connected = false;
  dbc->Log("DISCONNECT");
  return SQL_SUCCESS;
}

// Only three info types get string answers. Every other type gets four zero bytes, which works for
// both 16- and 32-bit numeric answers read as zero.
FAKE_API SQLRETURN SQL_API SQLGetInfo(SQLHDBC h, SQLUSMALLINT type, SQLPOINTER value, SQLSMALLINT size,
                                      SQLSMALLINT* len) {
  auto* dbc = static_cast<Dbc*>(h);
  std::string text;
  switch (type) {
    case SQL_DBMS_NAME: text = dbc->dbms; break;
    case SQL_DRIVER_ODBC_VER: text = "03.00"; break;
    case SQL_DRIVER_NAME: text = "libquenlor_fake_odbc.so"; break;
    default:
      // numeric answers: "not supported" / zero
      if (value && size >= 4) std::memset(value, 0, 4);
      if (len) *len = 4;
      return SQL_SUCCESS;
  }
  CopyOut(text, static_cast<SQLCHAR*>(value), size, len);
  return SQL_SUCCESS;
}

// Only connection-level transactions are accepted; an environment handle gets SQL_ERROR with no
// diagnostic.
FAKE_API SQLRETURN SQL_API SQLEndTran(SQLSMALLINT type, SQLHANDLE h, SQLSMALLINT completion) {
  if (type != SQL_HANDLE_DBC) return SQL_ERROR;
  auto* dbc = static_cast<Dbc*>(h);
  dbc->diags.clear();
  if (dbc->broken) return dbc->LinkFailure();
  dbc->Log(completion == SQL_COMMIT ? "COMMIT" : "ROLLBACK");
  return SQL_SUCCESS;
}

// The text is logged before parsing, so even an erroring script shows up in the log. Text made
// only of whitespace or semicolons gives no results and SQL_SUCCESS. A leading nodata step yields
// SQL_NO_DATA, but the same step reached later through SQLMoreResults returns SQL_SUCCESS.
FAKE_API SQLRETURN SQL_API SQLExecDirect(SQLHSTMT h, SQLCHAR* text, SQLINTEGER len) {
  auto* s = static_cast<Stmt*>(h);
  s->diags.clear();
  if (s->dbc->broken) return s->Fail("08S01", "Communication link failure");
  const std::string sql = len == SQL_NTS ? std::string(reinterpret_cast<char*>(text))
                                         : std::string(reinterpret_cast<char*>(text), static_cast<size_t>(len));
  s->dbc->Log("EXEC " + sql);
  s->results = Parse(sql);
  s->current = 0;
  if (s->results.empty()) return SQL_SUCCESS;
  const SQLRETURN rc = s->Enter();
  if (rc == SQL_SUCCESS && s->results[0].kind == Result::NoData) return SQL_NO_DATA;
  return rc;
}

// With two results, the first call moves current from 0 to 1 and enters it. The second moves it to
// 2, where Enter finds nothing and returns SQL_NO_DATA. Any later call hits the guard and returns
// SQL_NO_DATA too.
FAKE_API SQLRETURN SQL_API SQLMoreResults(SQLHSTMT h) {
  auto* s = static_cast<Stmt*>(h);
  s->diags.clear();
  if (s->current >= s->results.size()) return SQL_NO_DATA;
  ++s->current;
  return s->Enter();
}

// Reports zero for count, no-data and error results.
FAKE_API SQLRETURN SQL_API SQLNumResultCols(SQLHSTMT h, SQLSMALLINT* count) {
  *count = static_cast<SQLSMALLINT>(static_cast<Stmt*>(h)->Columns().size());
  return SQL_SUCCESS;
}

// Answers 1 for any result without columns and -1 for row sets. The number written in the script
// is never read.
FAKE_API SQLRETURN SQL_API SQLRowCount(SQLHSTMT h, SQLLEN* count) {
  *count = static_cast<Stmt*>(h)->Columns().empty() ? 1 : -1;
  return SQL_SUCCESS;
}

// Every column is reported nullable, matching the NULLs in row 2.
FAKE_API SQLRETURN SQL_API SQLDescribeCol(SQLHSTMT h, SQLUSMALLINT col, SQLCHAR* name, SQLSMALLINT nameSize,
                                          SQLSMALLINT* nameLen, SQLSMALLINT* type, SQLULEN* size,
                                          SQLSMALLINT* scale, SQLSMALLINT* nullable) {
  auto* s = static_cast<Stmt*>(h);
  const auto& cols = s->Columns();
  if (col < 1 || col > cols.size()) return s->Fail("07009", "Invalid descriptor index");
  const Column& c = cols[col - 1];
  CopyOut(c.name, name, nameSize, nameLen);
  if (type) *type = c.type;
  if (size) *size = c.size;
  if (scale) *scale = c.scale;
  if (nullable) *nullable = SQL_NULLABLE;
  return SQL_SUCCESS;
}

// If the next row is past the end, row stays put, so repeated calls keep returning SQL_NO_DATA.
// Chunk offsets reset for each new row.
FAKE_API SQLRETURN SQL_API SQLFetch(SQLHSTMT h) {
  auto* s = static_cast<Stmt*>(h);
  s->diags.clear();
  const Result* r = s->Current();
  if (!r || r->kind != Result::Rows) return s->Fail("24000", "Invalid cursor state");
  if (static_cast<size_t>(s->row + 1) >= r->rows.size()) return SQL_NO_DATA;
  ++s->row;
  s->readOffset.assign(r->columns.size(), 0);
  return SQL_SUCCESS;
}

// A NULL cell is checked before the C type, so it succeeds for any type and leaves the buffer
// untouched.
FAKE_API SQLRETURN SQL_API SQLGetData(SQLHSTMT h, SQLUSMALLINT col, SQLSMALLINT cType, SQLPOINTER value,
                                      SQLLEN size, SQLLEN* ind) {
  auto* s = static_cast<Stmt*>(h);
  s->diags.clear();
  const Result* r = s->Current();
  if (!r || r->kind != Result::Rows || s->row < 0 || col < 1 || col > r->columns.size())
    return s->Fail("07009", "Invalid descriptor index");
  const Cell& cell = r->rows[static_cast<size_t>(s->row)][col - 1];
  size_t& offset = s->readOffset[col - 1];
  if (!cell) {
    *ind = SQL_NULL_DATA;
    return SQL_SUCCESS;
  }
  const std::string& v = *cell;
  switch (cType) {
    // Numeric text is converted with strtoll, so "12.5000" read as SQL_C_SBIGINT gives 12.
    case SQL_C_SBIGINT:
      *static_cast<SQLBIGINT*>(value) = std::strtoll(v.c_str(), nullptr, 10);
      *ind = sizeof(SQLBIGINT);
      return SQL_SUCCESS;
    case SQL_C_DOUBLE:
      *static_cast<double*>(value) = std::strtod(v.c_str(), nullptr);
      *ind = sizeof(double);
      return SQL_SUCCESS;
    case SQL_C_TYPE_TIMESTAMP: {
      SQL_TIMESTAMP_STRUCT ts{};
      int y = 0, mo = 0, d = 0, hh = 0, mi = 0, ss = 0;
      // Fractional seconds are not read: "2024-03-05 13:45:10.123" gives second 10 and fraction 0.
      // A date-only value leaves the time fields at 0.
      std::sscanf(v.c_str(), "%d-%d-%d %d:%d:%d", &y, &mo, &d, &hh, &mi, &ss);
      ts.year = static_cast<SQLSMALLINT>(y);
      ts.month = static_cast<SQLUSMALLINT>(mo);
      ts.day = static_cast<SQLUSMALLINT>(d);
      ts.hour = static_cast<SQLUSMALLINT>(hh);
      ts.minute = static_cast<SQLUSMALLINT>(mi);
      ts.second = static_cast<SQLUSMALLINT>(ss);
      *static_cast<SQL_TIMESTAMP_STRUCT*>(value) = ts;
      *ind = sizeof ts;
      return SQL_SUCCESS;
    }
    case SQL_C_CHAR:
    case SQL_C_BINARY: {
      // In chunks, as ODBC hands out long values: ind is what remains.
      if (offset > 0 && offset >= v.size()) return SQL_NO_DATA;
      // SQL_C_CHAR keeps one byte for the NUL. Reading the 20003-character memo with size 1024
      // gives 19 truncated chunks of 1023 bytes, each with 01004. Each chunk's ind is what remains
      // before the copy, starting at 20003. The 20th call copies the last 566 bytes and succeeds,
      // and the 21st returns SQL_NO_DATA.
      const size_t room = static_cast<size_t>(size) - (cType == SQL_C_CHAR ? 1 : 0);
      const size_t remaining = v.size() - offset;
      const size_t n = std::min(room, remaining);
      std::memcpy(value, v.data() + offset, n);
      if (cType == SQL_C_CHAR) static_cast<char*>(value)[n] = 0;
      *ind = static_cast<SQLLEN>(remaining);
      offset += n;
      if (n < remaining) {
        s->diags.push_back({"01004", "[Fake]String data, right truncated"});
        return SQL_SUCCESS_WITH_INFO;
      }
      // An empty value leaves offset at 0, and the `offset > 0` guard would then let every call
      // succeed again. Setting offset to 1 makes the second call return SQL_NO_DATA.
      if (v.empty()) offset = 1;  // a second call reports the end
      return SQL_SUCCESS;
    }
    // Other C types, such as SQL_C_LONG, are rejected with HY003.
    default:
      return s->Fail("HY003", "Invalid application buffer type");
  }
}

// Records are numbered from 1. The state is copied as five characters plus a NUL, and the native
// error is always 0.
FAKE_API SQLRETURN SQL_API SQLGetDiagRec(SQLSMALLINT type, SQLHANDLE h, SQLSMALLINT rec, SQLCHAR* state,
                                         SQLINTEGER* native, SQLCHAR* message, SQLSMALLINT size,
                                         SQLSMALLINT* len) {
  Base* b = AsBase(type, h);
  if (!b || rec < 1 || static_cast<size_t>(rec) > b->diags.size()) return SQL_NO_DATA;
  const Diag& d = b->diags[static_cast<size_t>(rec - 1)];
  if (state) CopyOut(d.state, state, 6, nullptr);
  if (native) *native = 0;
  CopyOut(d.message, message, size, len);
  return SQL_SUCCESS;
}

// The header's record count is answered only for rec 0. Any other header field falls into the
// range check and gives SQL_NO_DATA.
FAKE_API SQLRETURN SQL_API SQLGetDiagField(SQLSMALLINT type, SQLHANDLE h, SQLSMALLINT rec, SQLSMALLINT field,
                                           SQLPOINTER value, SQLSMALLINT size, SQLSMALLINT* len) {
  Base* b = AsBase(type, h);
  if (!b) return SQL_INVALID_HANDLE;
  if (rec == 0 && field == SQL_DIAG_NUMBER) {
    *static_cast<SQLINTEGER*>(value) = static_cast<SQLINTEGER>(b->diags.size());
    return SQL_SUCCESS;
  }
  if (rec < 1 || static_cast<size_t>(rec) > b->diags.size()) return SQL_NO_DATA;
  const Diag& d = b->diags[static_cast<size_t>(rec - 1)];
  switch (field) {
    case SQL_DIAG_SQLSTATE: CopyOut(d.state, static_cast<SQLCHAR*>(value), size, len); return SQL_SUCCESS;
    case SQL_DIAG_MESSAGE_TEXT: CopyOut(d.message, static_cast<SQLCHAR*>(value), size, len); return SQL_SUCCESS;
    case SQL_DIAG_NATIVE: *static_cast<SQLINTEGER*>(value) = 0; return SQL_SUCCESS;
    default: return SQL_NO_DATA;
  }
}
