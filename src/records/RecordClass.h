#pragma once
// Record classes: one object per HQ row. A processor creates the object,
// calls Prepare, sets the properties (by hand or with CopyRow from a source
// row) and hands it to the kit, which calls GenerateSQL and, on "0", adds
// ReturnSQL() to the batch (shell/ProcessorKit.h):
//
//   qrec::TDocDetails line;
//   line.Prepare();
//   qrec::CopyRow(line, branchRows);            // or line.DocNo = "123"; ...
//   if (!qshell::pk_AddRecordRow(ctx, line, "[SysUploadDoc - sud_WriteLines]")) return false;
//
// Adding a record class (vtDOCBins.{h,cpp} is the smallest complete example):
//  1. src/records/vt<Table>.h: list the columns once, in statement order:
//       #define QREC_TXXX_COLUMNS(C) C("Column", Property, Kind, cut, override) ...
//     one C(...) per line, lines joined by backslashes.
//     "Column" is the name exactly as the statement writes it; Property the C++
//     member (the name the processors copy source columns by); Kind is Text,
//     Float (double) or Integer (int32_t), or Const for a column that has no
//     property; cut is the number of characters kept of a text (0: written
//     whole); override is AsIs, Fixed("text") (always written as that text),
//     NotWritten (a property the INSERT leaves out) or DocTableOnly (a column
//     that only the class's "DOC" table holds, which the server sets itself:
//     written there alone, and never taken from a source row by CopyRow).
//  2. class TXxx : public Record<TXxx> { public: QREC_PROPERTIES(TXxx, QREC_TXXX_COLUMNS) ... };
//     with the class's control properties, Prepare() and [[nodiscard]] GenerateSQL().
//  3. src/records/vt<Table>.cpp: QREC_DEFINE_COLUMNS(TXxx, QREC_TXXX_COLUMNS);
//     Prepare = ResetColumns() plus the class's defaults; GenerateSQL = Begin(),
//     a Checks object in the class's order, then Fail(...) or
//     Succeed(InsertSQL(...)); document classes derive from DocRecord
//     (DocTables.h) and end with InsertForDocTable(...).
//     UPDATE and upsert statements are put together from Value(), Assignments()
//     and UpsertSQL(), with the literal pieces written as the statement needs them.
//  4. Its tables in schema/quenlor.sql and one line in the class list of
//     tests/records/RoundTripTest.cpp.
//
// Values HQ must not store are refused whatever the class: every statement
// ends in Succeed, which refuses the row, with code kValueRefusedCode and
// "Field <column>: <why>", when a written date column's text names no day or
// a written number is not finite (records/ValueChecks.h); a class's own
// failure gives way to that refusal too, so the row is always refused for its
// value. CopyRow refuses a source number beyond the amounts HQ holds.
//
// Failure cannot pass unnoticed: GenerateSQL's result is [[nodiscard]], and
// after a failed GenerateSQL the statement text of an earlier success is kept
// inside the object but ReturnSQL() raises RecordError naming the failure, so a
// caller that ignores the result never adds a stale statement to a batch.
// Prepare or the next successful GenerateSQL clear that state.
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "db/DbError.h"
#include "db/ResultSet.h"
#include "platform/Formats.h"
#include "records/Upsert.h"
#include "records/ValueChecks.h"

namespace qrec {

// A record used against its contract (ReturnSQL after a failure, a property
// name a statement asks for that the class does not have).
class RecordError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

enum class Kind { Const, Text, Float, Integer };

// The code of a row refused for a value HQ does not store.
inline constexpr std::string_view kValueRefusedCode = "95";

// What a statement writes in a column instead of its property's value.
struct Override {
  enum Mode { kAsIs, kFixed, kNotWritten, kDocTableOnly };
  Mode mode = kAsIs;
  std::string_view text;
};
inline constexpr Override AsIs{};
inline constexpr Override NotWritten{Override::kNotWritten, {}};
inline constexpr Override DocTableOnly{Override::kDocTableOnly, {}};
constexpr Override Fixed(std::string_view text) { return Override{Override::kFixed, text}; }

template <class R>
struct Column {
  std::string_view name;      // as the statement writes it
  std::string_view property;  // the member's name; empty for a Const column
  std::variant<std::monostate, std::string R::*, double R::*, int32_t R::*> member;
  int cut = 0;  // characters of a text kept before quoting; 0 writes it whole
  Override written;

  Kind kind() const { return static_cast<Kind>(member.index()); }
  bool Written() const { return written.mode != Override::kNotWritten; }
  bool DocTableOnly() const { return written.mode == Override::kDocTableOnly; }
};

enum class Names { Bracketed, Bare };

// Validation in a class's own order. FirstFailure: the first failing test is
// reported and later tests no longer count. LastFailure: every test runs and
// each failure overwrites the one before.
enum class Order { FirstFailure, LastFailure };

class Checks {
 public:
  explicit Checks(Order order) : order_(order) {}
  void Test(bool failing, std::string_view code, std::string_view message) {
    if (!failing || (order_ == Order::FirstFailure && failed_)) return;
    failed_ = true;
    code_ = code;
    message_ = message;
  }
  // Blank after trimming.
  void Blank(std::string_view text, std::string_view code, std::string_view message) {
    Test(qplat::Trim(text).empty(), code, message);
  }
  void Zero(double value, std::string_view code, std::string_view message) { Test(value == 0, code, message); }
  bool Failed() const { return failed_; }
  const std::string& Code() const { return code_; }
  const std::string& Message() const { return message_; }

 private:
  Order order_;
  bool failed_ = false;
  std::string code_, message_;
};

// When an assignment of an UPDATE is left out.
enum class Omit { Never, WhenZero, WhenBlank };

// One "lead value" piece of an UPDATE's SET list. Lead is written as given
// ("[Onhand] = [Onhand] + ", "SALEQTY      = SALEQTY      + "); without a
// lead it is "[<column>] = ".
struct Assign {
  Assign(const char* property) : property(property) {}  // a bare name reads as a plain assignment
  Assign(std::string_view property) : property(property) {}
  Assign(std::string_view lead, std::string_view property, Omit omit = Omit::Never)
      : lead(lead), property(property), omit(omit), hasLead(true) {}
  std::string_view lead;
  std::string_view property;
  Omit omit = Omit::Never;
  bool hasLead = false;
};

template <class R>
class Record {
 public:
  using ColumnList = std::vector<Column<R>>;

  // The statement of the last successful GenerateSQL, without terminator;
  // empty after Prepare. Raises RecordError after a failed GenerateSQL.
  const std::string& ReturnSQL() const {
    if (state_ == State::Failed) throw RecordError("ReturnSQL read after a failed GenerateSQL: " + Result());
    if (state_ == State::Unfinished) throw RecordError("ReturnSQL read after a GenerateSQL that did not finish");
    return zReturnSQL;
  }
  // The last GenerateSQL failed or ended in an exception.
  bool Failed() const { return state_ != State::Ready; }
  const std::string& ErrorCode() const { return zErrorCode; }
  const std::string& ErrorMessage() const { return zErrorMessage; }

  static const ColumnList& Columns() { return R::ColumnTable(); }
  static const Column<R>& ColumnOf(std::string_view property) {
    for (const auto& c : Columns())
      if (c.property == property) return c;
    throw RecordError("record has no property " + std::string(property));
  }

  // The value of one column as statements write it: cut, override, quoted.
  std::string Value(const Column<R>& c) const {
    if (c.written.mode == Override::kFixed) return qplat::Q(c.written.text);
    const R& self = Self();
    switch (c.kind()) {
      case Kind::Text: {
        const std::string& text = self.*std::get<std::string R::*>(c.member);
        return c.cut > 0 ? qplat::QCut(text, c.cut) : qplat::Q(text);
      }
      case Kind::Float:
        return qplat::QF(self.*std::get<double R::*>(c.member));
      case Kind::Integer:
        return qplat::QI(self.*std::get<int32_t R::*>(c.member));
      case Kind::Const:
        break;
    }
    return qplat::Q("");
  }
  std::string Value(std::string_view property) const { return Value(ColumnOf(property)); }

  // The column of that name, found without regard to case as the database
  // finds it. A name the record does not write raises RecordError.
  static const Column<R>& ColumnNamed(std::string_view name) {
    for (const auto& c : Columns())
      if (qplat::SameText(c.name, name)) return c;
    throw RecordError("record has no column " + std::string(name));
  }
  // A text cut to the width of the record's column of that name, as the
  // record writes it. For statements that write the record's table without
  // the record (a column set or order of their own), so the table's widths
  // stay written in one place: SQL Server refuses a longer text, and the
  // whole batch with it.
  static std::string CutAs(std::string_view column, std::string_view text) {
    const Column<R>& c = ColumnNamed(column);
    if (c.kind() != Kind::Text) throw RecordError("column " + std::string(column) + " holds no text");
    return c.cut > 0 ? qplat::CutText(text, c.cut) : std::string(text);
  }
  static std::string QAs(std::string_view column, std::string_view text) { return qplat::Q(CutAs(column, text)); }

 protected:
  Record() = default;
  ~Record() = default;
  Record(const Record&) = default;
  Record& operator=(const Record&) = default;

  // The first step of every Prepare: each property blank or zero, no
  // statement, no failure.
  void ResetColumns() {
    R& self = Self();
    for (const auto& c : Columns()) {
      switch (c.kind()) {
        case Kind::Text: (self.*std::get<std::string R::*>(c.member)).clear(); break;
        case Kind::Float: self.*std::get<double R::*>(c.member) = 0; break;
        case Kind::Integer: self.*std::get<int32_t R::*>(c.member) = 0; break;
        case Kind::Const: break;
      }
    }
    zReturnSQL.clear();
    zErrorCode = "0";
    zErrorMessage.clear();
    state_ = State::Ready;
  }

  // GenerateSQL's first step, and its two ends. Until Succeed or Fail the
  // record is unfinished, so a GenerateSQL left by an exception (a lost
  // connection during a look-up) leaves no statement to read either. Fail
  // keeps the earlier statement text (see top).
  void Begin() {
    zErrorCode = "0";
    zErrorMessage.clear();
    state_ = State::Unfinished;
  }
  std::string Succeed(std::string sql) {
    if (std::string refused = RefusedValue(); !refused.empty()) return Refuse(kValueRefusedCode, refused);
    zReturnSQL = std::move(sql);
    zErrorCode = "0";
    zErrorMessage.clear();
    state_ = State::Ready;
    return "0";
  }
  std::string Fail(std::string_view code, std::string_view message) {
    if (std::string refused = RefusedValue(); !refused.empty()) return Refuse(kValueRefusedCode, refused);
    return Refuse(code, message);
  }
  std::string Fail(const Checks& checks) { return Fail(checks.Code(), checks.Message()); }

  // The first written column, in statement order, whose value HQ does not
  // store (as written, after its cut), as "Field <column>: <why>"; empty when
  // there is none.
  std::string RefusedValue() const {
    const R& self = Self();
    for (const auto& c : Columns()) {
      if (!c.Written() || c.written.mode == Override::kFixed) continue;
      std::string why;
      if (c.kind() == Kind::Text && IsDateColumn(c.name)) {
        // The text as written: a column's cut is what HQ stores.
        const std::string& text = self.*std::get<std::string R::*>(c.member);
        why = DateRefusal(c.cut > 0 ? qplat::CutText(text, c.cut) : text);
      } else if (c.kind() == Kind::Float) {
        why = FiniteRefusal(self.*std::get<double R::*>(c.member));
      }
      if (!why.empty()) return FieldRefusal(c.name, why);
    }
    return {};
  }

  // Only for a class whose failure empties its statement text.
  void ClearStatement() { zReturnSQL.clear(); }

  // "INSERT INTO <table> ( <names> ) VALUES ( <values>)": names joined by
  // ", ", values by ",", every written column in description order; the
  // DocTableOnly ones only when the table is the class's "DOC" table.
  std::string InsertSQL(std::string_view table, Names names = Names::Bracketed, bool docTable = true) const {
    std::string cols, vals;
    for (const auto& c : Columns()) {
      if (!c.Written() || (c.DocTableOnly() && !docTable)) continue;
      if (!cols.empty()) {
        cols += ", ";
        vals += ",";
      }
      if (names == Names::Bracketed) {
        cols += "[";
        cols += c.name;
        cols += "]";
      } else {
        cols += c.name;
      }
      vals += Value(c);
    }
    std::string sql = "INSERT INTO ";
    sql += table;
    sql += " ( " + cols + " ) VALUES ( " + vals + ")";
    return sql;
  }

  // Assignments joined by "," in the order given (an UPDATE's order is its own).
  std::string Assignments(std::initializer_list<Assign> items) const {
    std::string out;
    bool first = true;
    for (const Assign& a : items) {
      const Column<R>& c = ColumnOf(a.property);
      if (a.omit != Omit::Never && Omitted(c, a.omit)) continue;
      if (!first) out += ",";
      first = false;
      if (a.hasLead) {
        out += a.lead;
      } else {
        out += "[";
        out += c.name;
        out += "] = ";
      }
      out += Value(c);
    }
    return out;
  }

  // The one-statement upsert: the database decides when the batch runs.
  static std::string UpsertSQL(std::string_view existsSelect, std::string_view update, std::string_view insert) {
    return qrec::UpsertSQL(existsSelect, update, insert);
  }

 private:
  R& Self() { return static_cast<R&>(*this); }
  const R& Self() const { return static_cast<const R&>(*this); }

  bool Omitted(const Column<R>& c, Omit omit) const {
    const R& self = Self();
    switch (c.kind()) {
      case Kind::Text:
        return omit == Omit::WhenBlank && qplat::Trim(self.*std::get<std::string R::*>(c.member)).empty();
      case Kind::Float:
        return omit == Omit::WhenZero && self.*std::get<double R::*>(c.member) == 0;
      case Kind::Integer:
        return omit == Omit::WhenZero && self.*std::get<int32_t R::*>(c.member) == 0;
      case Kind::Const:
        break;
    }
    return false;
  }

  std::string Result() const { return zErrorCode + " - " + zErrorMessage; }

  std::string Refuse(std::string_view code, std::string_view message) {
    zErrorCode = code;
    zErrorMessage = message;
    state_ = State::Failed;
    return Result();
  }


  std::string zErrorCode = "0";
  std::string zErrorMessage;
  std::string zReturnSQL;
  enum class State { Ready, Failed, Unfinished };
  State state_ = State::Ready;
};

// Copies the current row of a source result into every property, each field
// found by the property's name without regard to case and read in the
// property's kind; NULL reads as "" or 0. A missing field raises
// qdb::FieldNotFound, a text that is not a number or a number beyond the
// amounts HQ holds (ValueChecks.h) qdb::DbError, both naming it.
// A DocTableOnly property is the server's to set and keeps its value: the
// source (a branch's row) may well not have the column.
template <class R>
void CopyRow(R& rec, const qdb::ResultSet& source) {
  for (const auto& c : R::Columns()) {
    if (c.kind() == Kind::Const || c.DocTableOnly()) continue;
    const qdb::Field f = source.FieldByName(c.property);
    if (c.kind() == Kind::Text) {
      rec.*std::get<std::string R::*>(c.member) = f.AsString();
      continue;
    }
    try {
      if (c.kind() == Kind::Float) {
        const double v = f.AsFloat();
        if (std::string why = AmountRefusal(v); !why.empty()) throw qdb::DbError(why);
        rec.*std::get<double R::*>(c.member) = v;
      } else {
        const int64_t v = f.AsInteger();
        if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
          throw qdb::DbError(std::to_string(v) + " is out of the integer range");
        rec.*std::get<int32_t R::*>(c.member) = static_cast<int32_t>(v);
      }
    } catch (const qdb::DbError& e) {
      throw qdb::DbError("Field " + std::string(c.property) + ": " + e.what());
    }
  }
}

}  // namespace qrec

// ---- The column-list machinery behind step 1 and 3 above -------------------

#define QREC_FIELD_Text(property) std::string property;
#define QREC_FIELD_Float(property) double property = 0;
#define QREC_FIELD_Integer(property) int32_t property = 0;
#define QREC_FIELD_Const(property)
#define QREC_DECLARE_FIELD(column, property, kind, cut, ov) QREC_FIELD_##kind(property)

// Inside the class body: one public member per column, and the column list.
#define QREC_PROPERTIES(Class, LIST) \
  LIST(QREC_DECLARE_FIELD)           \
  static const std::vector<::qrec::Column<Class>>& ColumnTable();

#define QREC_MEMBER_Text(Class, property) &Class::property
#define QREC_MEMBER_Float(Class, property) &Class::property
#define QREC_MEMBER_Integer(Class, property) &Class::property
#define QREC_MEMBER_Const(Class, property) std::monostate {}
#define QREC_PROPNAME_Text(property) #property
#define QREC_PROPNAME_Float(property) #property
#define QREC_PROPNAME_Integer(property) #property
#define QREC_PROPNAME_Const(property) ""
#define QREC_COLUMN_ENTRY(column, property, kind, cut, ov)                                                     \
  ::qrec::Column<QrecSelf>{column, QREC_PROPNAME_##kind(property), QREC_MEMBER_##kind(QrecSelf, property), cut, \
                           ::qrec::ov},

// In the class's .cpp: the column list the class's statements are built from.
#define QREC_DEFINE_COLUMNS(Class, LIST)                                      \
  const std::vector<::qrec::Column<Class>>& Class::ColumnTable() {           \
    using QrecSelf = Class;                                                   \
    static const std::vector<::qrec::Column<Class>> columns = {LIST(QREC_COLUMN_ENTRY)}; \
    return columns;                                                           \
  }
