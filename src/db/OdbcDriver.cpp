#include "db/OdbcDriver.h"

#include <sql.h>
#include <sqlext.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "db/ConnectString.h"
#include "db/DbError.h"
#include "platform/Formats.h"

namespace qdb {

namespace {

bool NamesSqlServer(const std::string& dbmsName) {
  return qplat::UpperCase(qplat::Trim(dbmsName)).rfind("MICROSOFT SQL SERVER", 0) == 0;
}

// ---------------------------------------------------------------------------
// Diagnostics

struct Diagnostics {
  std::string text;             // every record's message, one per line
  bool connectionLost = false;  // a record of class 08 or a timeout
};

bool IsConnectionState(const std::string& state) {
  return state.rfind("08", 0) == 0 || state == "HYT00" || state == "HYT01";
}

Diagnostics ReadDiagnostics(SQLSMALLINT type, SQLHANDLE handle) {
  Diagnostics out;
  if (handle == SQL_NULL_HANDLE) return out;
  std::vector<std::string> seen;
  for (SQLSMALLINT rec = 1;; ++rec) {
    SQLCHAR state[SQL_SQLSTATE_SIZE + 1] = {};
    SQLINTEGER native = 0;
    std::vector<SQLCHAR> msg(1024);
    SQLSMALLINT len = 0;
    SQLRETURN rc = SQLGetDiagRec(type, handle, rec, state, &native, msg.data(),
                                 static_cast<SQLSMALLINT>(msg.size()), &len);
    if (rc == SQL_SUCCESS_WITH_INFO && len >= static_cast<SQLSMALLINT>(msg.size())) {
      msg.resize(static_cast<size_t>(len) + 1);
      rc = SQLGetDiagRec(type, handle, rec, state, &native, msg.data(), static_cast<SQLSMALLINT>(msg.size()),
                         &len);
    }
    if (!SQL_SUCCEEDED(rc)) break;
    const std::string sqlState(reinterpret_cast<const char*>(state));
    std::string text(reinterpret_cast<const char*>(msg.data()));
    if (text.empty()) text = "SQLSTATE " + sqlState;
    if (IsConnectionState(sqlState)) out.connectionLost = true;
    bool repeated = false;
    for (const auto& s : seen) repeated = repeated || s == text;
    if (repeated) continue;  // FreeTDS tends to report one failure twice
    seen.push_back(text);
    if (!out.text.empty()) out.text += "\n";
    out.text += text;
  }
  return out;
}

Diagnostics DiagnosticsOr(SQLSMALLINT type, SQLHANDLE handle, const std::string& fallback) {
  Diagnostics d = ReadDiagnostics(type, handle);
  if (d.text.empty()) d.text = fallback;
  return d;
}

// ---------------------------------------------------------------------------
// RAII over the three handle kinds.

template <SQLSMALLINT Type>
class Handle {
 public:
  Handle() = default;
  ~Handle() { Reset(); }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;

  // Allocates under parent; false (and nothing held) when the driver refuses.
  bool Allocate(SQLHANDLE parent) {
    Reset();
    SQLHANDLE h = SQL_NULL_HANDLE;
    if (!SQL_SUCCEEDED(SQLAllocHandle(Type, parent, &h))) return false;
    h_ = h;
    return true;
  }
  void Reset() {
    if (h_ != SQL_NULL_HANDLE) SQLFreeHandle(Type, h_);
    h_ = SQL_NULL_HANDLE;
  }
  SQLHANDLE Get() const { return h_; }

 private:
  SQLHANDLE h_ = SQL_NULL_HANDLE;
};

using EnvHandle = Handle<SQL_HANDLE_ENV>;
using DbcHandle = Handle<SQL_HANDLE_DBC>;
using StmtHandle = Handle<SQL_HANDLE_STMT>;

// A connection handle that is disconnected before it is freed (a connected
// handle cannot be freed), rolling back first: ODBC refuses to disconnect with a
// transaction open, and the server discards it anyway when the session ends.
class Connection {
 public:
  Connection() = default;
  ~Connection() { Disconnect(); }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  DbcHandle dbc;
  bool connected = false;
  bool manualCommit = false;

  void Disconnect() {
    if (!connected) return;
    if (manualCommit) SQLEndTran(SQL_HANDLE_DBC, dbc.Get(), SQL_ROLLBACK);
    SQLDisconnect(dbc.Get());
    connected = false;
    manualCommit = false;
  }
};

constexpr size_t kChunk = 8192;

enum class ColumnKind { Integer, Float, Date, Binary, Text };

struct Column {
  std::string name;
  ColumnKind kind = ColumnKind::Text;
};

ColumnKind KindOf(SQLSMALLINT sqlType, SQLULEN size, SQLSMALLINT scale) {
  switch (sqlType) {
    case SQL_BIT:
    case SQL_TINYINT:
    case SQL_SMALLINT:
    case SQL_INTEGER:
    case SQL_BIGINT:
      return ColumnKind::Integer;
    case SQL_REAL:
    case SQL_FLOAT:
    case SQL_DOUBLE:
      return ColumnKind::Float;
    case SQL_DECIMAL:
    case SQL_NUMERIC:
      // money and decimal amounts are numbers to the callers, as they were to
      // the original's field objects; whole decimals that fit stay integers
      return (scale == 0 && size > 0 && size <= 18) ? ColumnKind::Integer : ColumnKind::Float;
    case SQL_TYPE_DATE:
    case SQL_TYPE_TIMESTAMP:
    case SQL_DATE:
    case SQL_TIMESTAMP:
      return ColumnKind::Date;
    case SQL_BINARY:
    case SQL_VARBINARY:
    case SQL_LONGVARBINARY:
      return ColumnKind::Binary;
    default:
      return ColumnKind::Text;
  }
}

// Whatever a driver says must not carry the password on into a log or dialog. A
// driver echoing the connection string shows it after "PWD=" (as written there,
// braces and all); a longer password is also masked wherever it stands, a very
// short one would mask parts of ordinary words.
std::string HidePassword(std::string text, const std::string& password) {
  if (password.empty()) return text;
  const auto mask = [&text](const std::string& what, size_t keep, bool anyCase) {
    for (size_t at = 0;;) {
      at = anyCase ? qplat::LowerCase(text).find(qplat::LowerCase(what), at) : text.find(what, at);
      if (at == std::string::npos) return;
      text.replace(at + keep, what.size() - keep, "***");
      at += keep + 3;
    }
  };
  for (const std::string& written : {ConnectValue(password), password})
    for (const char* key : {"pwd=", "password="}) mask(key + written, std::strlen(key), true);
  if (password.size() >= 4) mask(password, 0, false);
  return text;
}

}  // namespace

// ---------------------------------------------------------------------------

struct OdbcDriver::Session {
  // Members are destroyed in reverse: the connection before its environment.
  EnvHandle env;
  Connection conn;
};

namespace {

// Runs one statement handle through its results, collecting the first row set.
class Statement {
 public:
  explicit Statement(SQLHANDLE dbc) {
    if (!stmt_.Allocate(dbc)) {
      const Diagnostics d = DiagnosticsOr(SQL_HANDLE_DBC, dbc, "cannot allocate an ODBC statement");
      failure_ = d;
      failed_ = true;
    }
  }

  bool Failed() const { return failed_; }
  const Diagnostics& Failure() const { return failure_; }

  // Executes the text; false with Failure() set on any error.
  bool Execute(const std::string& sql) {
    if (failed_) return false;
    std::string text = sql;
    const SQLRETURN rc = SQLExecDirect(stmt_.Get(), reinterpret_cast<SQLCHAR*>(text.data()),
                                       static_cast<SQLINTEGER>(text.size()));
    // SQL_NO_DATA: a first statement that touched no rows; later ones still follow.
    return rc == SQL_NO_DATA || Check(rc);
  }

  // Columns of the current result (none when it is a row count).
  bool ColumnCount(SQLSMALLINT& count) {
    count = 0;
    return Check(SQLNumResultCols(stmt_.Get(), &count));
  }

  // Moves to the next result; false at the end or on error (see Failed()).
  bool NextResult() {
    const SQLRETURN rc = SQLMoreResults(stmt_.Get());
    if (rc == SQL_NO_DATA) return false;
    return Check(rc);
  }

  bool Describe(SQLSMALLINT count, std::vector<Column>& columns) {
    columns.clear();
    for (SQLUSMALLINT i = 1; i <= static_cast<SQLUSMALLINT>(count); ++i) {
      std::vector<SQLCHAR> name(256);
      SQLSMALLINT nameLen = 0, type = 0, scale = 0, nullable = 0;
      SQLULEN size = 0;
      SQLRETURN rc = SQLDescribeCol(stmt_.Get(), i, name.data(), static_cast<SQLSMALLINT>(name.size()), &nameLen,
                                    &type, &size, &scale, &nullable);
      if (SQL_SUCCEEDED(rc) && nameLen >= static_cast<SQLSMALLINT>(name.size())) {
        name.resize(static_cast<size_t>(nameLen) + 1);
        rc = SQLDescribeCol(stmt_.Get(), i, name.data(), static_cast<SQLSMALLINT>(name.size()), &nameLen, &type,
                            &size, &scale, &nullable);
      }
      if (!Check(rc)) return false;
      columns.push_back({reinterpret_cast<const char*>(name.data()), KindOf(type, size, scale)});
    }
    return true;
  }

  // Fetches every row of the current result; rows may be null to discard them
  // (an error raised part-way through a row set still surfaces).
  bool FetchAll(const std::vector<Column>& columns, std::vector<std::vector<Value>>* rows) {
    for (;;) {
      const SQLRETURN rc = SQLFetch(stmt_.Get());
      if (rc == SQL_NO_DATA) return true;
      if (!Check(rc)) return false;
      if (!rows) continue;
      std::vector<Value> row;
      row.reserve(columns.size());
      for (size_t c = 0; c < columns.size(); ++c) {
        Value v;
        if (!Read(static_cast<SQLUSMALLINT>(c + 1), columns[c].kind, v)) return false;
        row.push_back(std::move(v));
      }
      rows->push_back(std::move(row));
    }
  }

  // Walks the remaining results, checking each.
  bool Drain() {
    while (NextResult()) {
      SQLSMALLINT count = 0;
      if (!ColumnCount(count)) return false;
      if (count > 0 && !FetchAll({}, nullptr)) return false;
    }
    return !failed_;
  }

 private:
  bool Check(SQLRETURN rc) {
    if (SQL_SUCCEEDED(rc)) return true;
    failed_ = true;
    failure_ = DiagnosticsOr(SQL_HANDLE_STMT, stmt_.Get(), "ODBC call failed with return code " + std::to_string(rc));
    return false;
  }

  bool Read(SQLUSMALLINT col, ColumnKind kind, Value& out) {
    SQLLEN ind = 0;
    switch (kind) {
      case ColumnKind::Integer: {
        SQLBIGINT n = 0;
        if (!Check(SQLGetData(stmt_.Get(), col, SQL_C_SBIGINT, &n, sizeof n, &ind))) return false;
        if (ind != SQL_NULL_DATA) out.v = static_cast<int64_t>(n);
        return true;
      }
      case ColumnKind::Float: {
        double d = 0;
        if (!Check(SQLGetData(stmt_.Get(), col, SQL_C_DOUBLE, &d, sizeof d, &ind))) return false;
        if (ind != SQL_NULL_DATA) out.v = d;
        return true;
      }
      case ColumnKind::Date: {
        SQL_TIMESTAMP_STRUCT ts{};
        if (!Check(SQLGetData(stmt_.Get(), col, SQL_C_TYPE_TIMESTAMP, &ts, sizeof ts, &ind))) return false;
        if (ind != SQL_NULL_DATA) {
          char buf[16];
          std::snprintf(buf, sizeof buf, "%04d/%02d/%02d", static_cast<int>(ts.year) % 10000,
                        static_cast<int>(ts.month) % 100, static_cast<int>(ts.day) % 100);
          out.v = std::string(buf);
        }
        return true;
      }
      case ColumnKind::Binary:
      case ColumnKind::Text:
        return ReadLong(col, kind == ColumnKind::Text ? SQL_C_CHAR : SQL_C_BINARY, out);
    }
    return true;
  }

  // Text and binary values arrive in chunks; a text chunk ends in a NUL.
  bool ReadLong(SQLUSMALLINT col, SQLSMALLINT cType, Value& out) {
    const size_t terminator = cType == SQL_C_CHAR ? 1 : 0;
    std::string value;
    std::vector<char> buf(kChunk);
    for (;;) {
      SQLLEN ind = 0;
      const SQLRETURN rc =
          SQLGetData(stmt_.Get(), col, cType, buf.data(), static_cast<SQLLEN>(buf.size()), &ind);
      if (rc == SQL_NO_DATA) break;  // the whole value has been read
      if (!Check(rc)) return false;
      if (ind == SQL_NULL_DATA) return true;
      // ind is what remained before this chunk; more than fits means more follows
      const size_t capacity = buf.size() - terminator;
      if (ind == SQL_NO_TOTAL || static_cast<size_t>(ind) > capacity) {
        value.append(buf.data(), capacity);
        continue;
      }
      value.append(buf.data(), static_cast<size_t>(ind));
      break;
    }
    out.v = std::move(value);
    return true;
  }

  StmtHandle stmt_;
  bool failed_ = false;
  Diagnostics failure_;
};

// The driver's text, then the statement it refused.
[[noreturn]] void RaiseOnStatement(const Diagnostics& failure, const std::string& sql) {
  const std::string text = failure.text + "\n" + sql;
  if (failure.connectionLost) throw DbConnectionError(text);
  throw DbError(text);
}

}  // namespace

// ---------------------------------------------------------------------------

OdbcDriver::OdbcDriver(std::string connectString, int loginTimeoutSeconds)
    : connectString_(std::move(connectString)), loginTimeout_(loginTimeoutSeconds) {}

OdbcDriver::~OdbcDriver() { Close(); }

std::string OdbcDriver::FreeTdsConnectString(const std::string& server, const std::string& database,
                                             const std::string& user, const std::string& password) {
  // A fixed TDS version: with "auto", FreeTDS falls back to a Sybase login after
  // the first attempt times out, and that one ignores the login timeout.
  // SQL Server answers 7.4 with the newest version it speaks.
  return "Driver=FreeTDS;Server=" + ConnectValue(server) + ";Port=1433;Database=" + ConnectValue(database) +
         ";UID=" + ConnectValue(user) + ";PWD=" + ConnectValue(password) + ";TDS_Version=7.4;ClientCharset=UTF-8";
}

void OdbcDriver::Open() {
  Close();
  auto s = std::make_unique<Session>();

  const auto params = ParseConnectString(connectString_);
  const auto refuse = [&](std::string text) {
    for (const char* key : {"PWD", "PASSWORD"}) {
      const auto it = params.find(key);
      if (it != params.end()) text = HidePassword(std::move(text), it->second);
    }
    throw DbConnectionError(text);
  };

  if (!s->env.Allocate(SQL_NULL_HANDLE)) refuse("cannot allocate an ODBC environment");
  if (!SQL_SUCCEEDED(SQLSetEnvAttr(s->env.Get(), SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0)))
    refuse(DiagnosticsOr(SQL_HANDLE_ENV, s->env.Get(), "cannot select ODBC 3").text);
  if (!s->conn.dbc.Allocate(s->env.Get()))
    refuse(DiagnosticsOr(SQL_HANDLE_ENV, s->env.Get(), "cannot allocate an ODBC connection").text);
  // A driver that cannot time a login out is still usable; the setting is advisory.
  if (loginTimeout_ > 0)
    SQLSetConnectAttr(s->conn.dbc.Get(), SQL_ATTR_LOGIN_TIMEOUT,
                      reinterpret_cast<SQLPOINTER>(static_cast<intptr_t>(loginTimeout_)), 0);

  std::string in = connectString_;
  std::vector<SQLCHAR> outText(1024);
  SQLSMALLINT outLen = 0;
  const SQLRETURN rc = SQLDriverConnect(s->conn.dbc.Get(), nullptr, reinterpret_cast<SQLCHAR*>(in.data()),
                                        static_cast<SQLSMALLINT>(in.size()), outText.data(),
                                        static_cast<SQLSMALLINT>(outText.size()), &outLen, SQL_DRIVER_NOPROMPT);
  if (!SQL_SUCCEEDED(rc)) refuse(DiagnosticsOr(SQL_HANDLE_DBC, s->conn.dbc.Get(), "connection refused").text);
  s->conn.connected = true;

  std::vector<SQLCHAR> name(256);
  SQLSMALLINT nameLen = 0;
  std::string dbms;
  if (SQL_SUCCEEDED(SQLGetInfo(s->conn.dbc.Get(), SQL_DBMS_NAME, name.data(), static_cast<SQLSMALLINT>(name.size()),
                               &nameLen)))
    dbms = reinterpret_cast<const char*>(name.data());

  // On SQL Server: a failing statement aborts and rolls back its whole
  // transaction, and "yyyy/mm/dd" literals read the same whatever the login's language.
  if (NamesSqlServer(dbms)) {
    for (const char* setting : {"SET XACT_ABORT ON", "SET DATEFORMAT ymd"}) {
      Statement st(s->conn.dbc.Get());
      if (!st.Execute(setting) || !st.Drain()) refuse(st.Failure().text + "\n" + setting);
    }
  }

  dbmsName_ = dbms;
  inTransaction_ = false;
  session_ = std::move(s);
}

void OdbcDriver::Close() {
  session_.reset();  // rolls back an open transaction, disconnects, frees
  inTransaction_ = false;
  dbmsName_.clear();
}

bool OdbcDriver::IsOpen() const { return session_ != nullptr; }

bool OdbcDriver::IsSqlServer() const { return session_ && NamesSqlServer(dbmsName_); }

void OdbcDriver::RequireOpen() const {
  if (!session_) throw DbConnectionError("The database connection is not open");
}

ResultSet OdbcDriver::Query(const std::string& sql) {
  RequireOpen();
  Statement st(session_->conn.dbc.Get());
  const auto fail = [&]() { RaiseOnStatement(st.Failure(), sql); };
  if (!st.Execute(sql)) fail();

  // The first result carrying columns is the answer; row counts before it
  // (a procedure without NOCOUNT) are passed over.
  SQLSMALLINT count = 0;
  for (;;) {
    if (!st.ColumnCount(count)) fail();
    if (count > 0) break;
    if (!st.NextResult()) {
      if (st.Failed()) fail();
      return ResultSet();
    }
  }
  std::vector<Column> columns;
  std::vector<std::vector<Value>> rows;
  if (!st.Describe(count, columns) || !st.FetchAll(columns, &rows) || !st.Drain()) fail();

  std::vector<std::string> names;
  names.reserve(columns.size());
  for (auto& c : columns) names.push_back(std::move(c.name));
  return ResultSet(std::move(names), std::move(rows));
}

void OdbcDriver::Execute(const std::string& sql) {
  RequireOpen();
  Statement st(session_->conn.dbc.Get());
  // Every result is walked: an error in a later statement only shows there.
  if (!st.Execute(sql)) RaiseOnStatement(st.Failure(), sql);
  SQLSMALLINT count = 0;
  if (!st.ColumnCount(count) || (count > 0 && !st.FetchAll({}, nullptr)) || !st.Drain())
    RaiseOnStatement(st.Failure(), sql);
}

void OdbcDriver::BeginTransaction() {
  RequireOpen();
  if (inTransaction_) throw DbError("A transaction is already active");
  const SQLHANDLE dbc = session_->conn.dbc.Get();
  if (!SQL_SUCCEEDED(SQLSetConnectAttr(dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0))) {
    const Diagnostics d = DiagnosticsOr(SQL_HANDLE_DBC, dbc, "cannot start a transaction");
    if (d.connectionLost) throw DbConnectionError(d.text);
    throw DbError(d.text);
  }
  session_->conn.manualCommit = true;
  inTransaction_ = true;
}

void OdbcDriver::Commit() {
  RequireOpen();
  if (!inTransaction_) throw DbError("No transaction is active");
  const SQLHANDLE dbc = session_->conn.dbc.Get();
  if (!SQL_SUCCEEDED(SQLEndTran(SQL_HANDLE_DBC, dbc, SQL_COMMIT))) {
    // Still in the transaction: the caller rolls back (or reconnects).
    const Diagnostics d = DiagnosticsOr(SQL_HANDLE_DBC, dbc, "commit failed");
    if (d.connectionLost) throw DbConnectionError(d.text);
    throw DbError(d.text);
  }
  inTransaction_ = false;
  session_->conn.manualCommit = false;
  // The commit stands. A session that cannot go back to autocommit is dropped
  // rather than reported as a failed commit; the next statement finds it closed.
  if (!SQL_SUCCEEDED(SQLSetConnectAttr(dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0)))
    Close();
}

void OdbcDriver::Rollback() {
  RequireOpen();
  if (!inTransaction_) throw DbError("No transaction is active");
  const SQLHANDLE dbc = session_->conn.dbc.Get();
  // Switching autocommit back on would commit whatever a failed rollback left
  // behind, so a rollback that fails ends the session instead; the server
  // discards the open transaction with it.
  if (!SQL_SUCCEEDED(SQLEndTran(SQL_HANDLE_DBC, dbc, SQL_ROLLBACK)) ||
      !SQL_SUCCEEDED(
          SQLSetConnectAttr(dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0))) {
    const Diagnostics d = DiagnosticsOr(SQL_HANDLE_DBC, dbc, "rollback failed");
    Close();
    throw DbConnectionError(d.text);
  }
  session_->conn.manualCommit = false;
  inTransaction_ = false;
}

}  // namespace qdb
