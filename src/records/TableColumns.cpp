/*
 * Defines the column lists (name and copy kind) that plain row copies build their statements from,
 * and helpers that derive one list from another by filtering, moving or respelling columns, or
 * render a list as bracketed names. Each list accessor returns a reference to a function-local
 * static that is built on its first call and shared afterwards; C++ runs that first initialization
 * once, even when threads race to it. The stock lists are layered: the sale, replace and history
 * lists are built from STKBalanceCopyColumns or STKDailyStatsCopyColumns, so a change to a base
 * list carries into every list built from it.
 */
#include "records/TableColumns.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/Formats.h"
#include "records/vtStkBalance.h"
#include "records/vtStkDailyStats.h"

namespace qrec {

namespace {
// One-letter aliases of the copy kinds keep each table below to a short name-kind pair per column.
constexpr auto T = CopyKind::Text;
constexpr auto F = CopyKind::Float;
constexpr auto I = CopyKind::Integer;

// True when the column's name matches any of the names under qplat::SameText. An empty name list
// matches nothing, so ColumnsWithout then copies the whole list and ColumnsOnly returns an empty
// one.
bool Named(const CopyColumn& c, std::initializer_list<std::string_view> names) {
  return std::any_of(names.begin(), names.end(), [&c](std::string_view n) { return qplat::SameText(n, c.name); });
}
}  // namespace

// Names that match no column are passed over silently, unlike ColumnsMoved and ColumnsSpelled,
// which throw. The kept columns stay in the input's order.
CopyColumns ColumnsWithout(const CopyColumns& columns, std::initializer_list<std::string_view> names) {
  CopyColumns out;
  for (const auto& c : columns)
    if (!Named(c, names)) out.push_back(c);
  return out;
}

// The result follows the input's order, not the order named: asking for {"Units", "SaleQty"} gives
// SaleQty first when the list has it first.
CopyColumns ColumnsOnly(const CopyColumns& columns, std::initializer_list<std::string_view> names) {
  CopyColumns out;
  for (const auto& c : columns)
    if (Named(c, names)) out.push_back(c);
  return out;
}

CopyColumns ColumnsMoved(const CopyColumns& columns, std::string_view after,
                         std::initializer_list<std::string_view> names) {
  CopyColumns moved, out;
  // First pass: collect the moved columns in the order named, so that order, not the list's, is
  // the one they are put back in. A name the list lacks throws before anything is built.
  for (std::string_view name : names) {
    const auto it = std::find_if(columns.begin(), columns.end(),
                                 [name](const CopyColumn& c) { return qplat::SameText(c.name, name); });
    if (it == columns.end()) throw RecordError("column list has no column " + std::string(name));
    moved.push_back(*it);
  }
  bool placed = false;
  for (const auto& c : columns) {
    // Moved columns are skipped wherever they stood. Exact comparison is enough here because each
    // entry of moved is a copy taken from this same list.
    if (std::any_of(moved.begin(), moved.end(), [&c](const CopyColumn& m) { return m.name == c.name; })) continue;
    out.push_back(c);
    // The anchor is tested only on columns that were kept, so naming it among the moved columns
    // leaves placed false and throws below. Example: A, B, C, D with after "A" and names {"D",
    // "B"} gives A, D, B, C.
    if (qplat::SameText(c.name, after)) {
      out.insert(out.end(), moved.begin(), moved.end());
      placed = true;
    }
  }
  if (!placed) throw RecordError("column list has no column " + std::string(after));
  return out;
}

// Each spelling renames the first column that matches it under SameText and leaves its kind and
// place alone; for example, spelling "TRANDATE" turns a column TranDate into TRANDATE. A spelling
// with no match throws.
CopyColumns ColumnsSpelled(const CopyColumns& columns, std::initializer_list<std::string_view> spellings) {
  CopyColumns out = columns;
  for (std::string_view spelling : spellings) {
    const auto it = std::find_if(out.begin(), out.end(),
                                 [spelling](const CopyColumn& c) { return qplat::SameText(c.name, spelling); });
    if (it == out.end()) throw RecordError("column list has no column " + std::string(spelling));
    it->name = spelling;
  }
  return out;
}

// The blanks after a comma are those set by the previous column: 1 unless a gap names that column,
// and the last matching gap wins. With gaps {{"A", 3}}, columns A, B, C give "[A],   [B], [C]". A
// gap after the last column has no effect, and an empty list gives an empty string.
std::string BracketedNames(const CopyColumns& columns, std::initializer_list<NameGap> gaps) {
  std::string out;
  int blanks = 0;
  for (const auto& c : columns) {
    if (!out.empty()) out += "," + std::string(blanks, ' ');
    out += "[";
    out += c.name;
    out += "]";
    blanks = 1;
    for (const NameGap& g : gaps)
      if (qplat::SameText(g.after, c.name)) blanks = g.blanks;
  }
  return out;
}

const CopyColumns& CRDBalancesColumns() {
  static const CopyColumns cols = {
      {"CO", T},      {"Branch", T},  {"Account", T}, {"AP", I},      {"DCurr", F},       {"D030", F},
      {"D060", F},    {"D090", F},    {"D120", F},    {"D150", F},    {"D180", F},        {"DOver", F},
      {"PDC", F},     {"DeliveryBalance", F},         {"DTODate", T}, {"DTOTime", T},     {"DTOUser", T},
      {"DTOMacID", T}, {"BCurr", F},  {"B030", F},    {"B060", F},    {"B090", F},        {"B120", F},
      {"B150", F},    {"B180", F},    {"BOver", F}};
  return cols;
}

// Every column is copied as text except Amount, which is a float.
const CopyColumns& POSCHEQMSTColumns() {
  static const CopyColumns cols = {
      {"CO", T},          {"Branch", T},    {"TranDate", T},    {"Account", T},        {"Name", T},
      {"CheqDate", T},    {"Cheqno", T},    {"CheqAccNo", T},   {"CheqName", T},       {"Cheqbank", T},
      {"Phone", T},       {"Idno", T},      {"Amount", F},      {"Supervisor", T},     {"DocTxTp", T},
      {"Docno", T},       {"Tillno", T},    {"DepositDate", T}, {"Status", T},         {"RescheduleDate", T},
      {"DTODate", T},     {"DTOTime", T},   {"DTOUser", T},     {"DTOMacID", T},       {"Comment", T},
      {"PdcIndicator", T}};
  return cols;
}

// Past the four texts (Trantime included), every figure is copied as a float, and that includes
// counts such as Slipcnt and Sliplines.
const CopyColumns& PosDailyStatsColumns() {
  static const CopyColumns cols = {
      {"CO", T},           {"Branch", T},        {"TranDate", T},      {"Trantime", T},      {"Salesexcl", F},
      {"Salesincl", F},    {"TotalVAT", F},      {"Exemptsales", F},   {"Taxablesales", F},  {"Discount", F},
      {"Slipcnt", F},      {"Sliplines", F},     {"Avgslip", F},       {"Avgslipprft", F},   {"Totalcostexcl", F},
      {"Profit", F},       {"Gp", F},            {"Rebates", F},       {"Nettcostexcl", F},  {"Nettprofit", F},
      {"Nettgp", F},       {"Roundingup", F},    {"Roundingdown", F},  {"Charity", F},       {"Retnexcl", F},
      {"Retnincl", F},     {"RetnVAT", F},       {"Retnprft", F}};
  return cols;
}

// Only CashUpNo, OrderNo and BufferPeriod are integers; the floats are the amounts, Vat,
// Handlingfee, and the currency rate and amount.
const CopyColumns& POSVouchersColumns() {
  static const CopyColumns cols = {
      {"CO", T},             {"VoucherBranch", T},   {"Voucherno", T},       {"VoucherType", T},
      {"Datecreated", T},    {"VoucherexpDate", T},  {"Amount", F},          {"Vat", F},
      {"VoucherTxTp", T},    {"Status", T},          {"DocTxTp", T},         {"Docno", T},
      {"Tillno", T},         {"Account", T},         {"Name", T},            {"Address1", T},
      {"Address2", T},       {"Address3", T},        {"Address4", T},        {"Phone", T},
      {"Idno", T},           {"Description", T},     {"PaidDate", T},        {"Paidtillno", T},
      {"PaidTxTp", T},       {"PaidDocNo", T},       {"Cashed", T},          {"BaseBranch", T},
      {"Basevoucherno", T},  {"Basevoucheramnt", F}, {"TargetBranch", T},    {"Targetvoucherno", T},
      {"Targetvoucheramnt", F}, {"DTODate", T},      {"DTOTime", T},         {"DTOUser", T},
      {"DTOMacID", T},       {"Voucherkey", T},      {"Pensionno", T},       {"Externalno", T},
      {"Handlingfee", F},    {"RetnCounterNo", T},   {"OrigInvoiceNo", T},   {"PickupDate", T},
      {"PickupTime", T},     {"CashUpNo", I},        {"PickupTill", T},      {"EmptiesVerified", T},
      {"ReferenceNo", T},    {"EMail", T},           {"OrderNo", I},         {"BufferPeriod", I},
      {"CCYCode", T},        {"CCYRateDate", T},     {"CCYRate", F},         {"CCYAmount", F}};
  return cols;
}

const CopyColumns& STKBalanceCopyColumns() {
  static const CopyColumns cols = [] {
    // The balance record's columns, those it writes fixed copied as what they
    // are fixed to (the link code a text, the day balances and Damaged
    // figures), and the period after the link code.
    CopyColumns c;
    // Columns follow TStkBalance::Columns() in its order, and each record kind is mapped to the
    // copy kind of the same name.
    for (const auto& col : TStkBalance::Columns()) {
      switch (col.kind()) {
        case Kind::Text: c.push_back({col.name, T}); break;
        case Kind::Float: c.push_back({col.name, F}); break;
        case Kind::Integer: c.push_back({col.name, I}); break;
        // A Const column is copied as text when its written text is empty and as a float
        // otherwise.
        case Kind::Const: c.push_back({col.name, col.written.text.empty() ? T : F}); break;
      }
      // AP is not a record column: it is put in right after LinkCode as an integer. If the record
      // has no LinkCode column, the list has no AP.
      if (qplat::SameText(col.name, "LinkCode")) c.push_back({"AP", I});
    }
    return c;
  }();
  return cols;
}

const CopyColumns& STKDailyStatsCopyColumns() {
  static const CopyColumns cols = [] {
    // The statistics record's own list, with Units appended last as an integer.
    CopyColumns c = ColumnsOf<TStkDailyStats>();
    c.push_back({"Units", I});
    return c;
  }();
  return cols;
}

const CopyColumns& STKDailyStatsSaleColumns() {
  // Built from the copy list, which this call builds first if it has not been built yet. The
  // subset keeps that list's order, so Units comes last.
  static const CopyColumns cols = ColumnsOnly(
      STKDailyStatsCopyColumns(), {"SaleQty", "SaleCostex", "SaleExcl", "RebateExcl", "LinkQty", "Onhand", "Units"});
  return cols;
}

const CopyColumns& STKBalanceReplaceColumns() {
  // The replace list is the copy list with AP dropped; every other column stays in its place.
  static const CopyColumns cols = ColumnsWithout(STKBalanceCopyColumns(), {"AP"});
  return cols;
}

const CopyColumns& STKBalHistColumns() {
  static const CopyColumns cols = [] {
    const auto& balance = STKBalanceCopyColumns();
    CopyColumns c;
    // The history keeps Damaged among the quantities, before Unpacked.
    for (const auto& col : balance) {
      // Exact comparison: Damaged is dropped where the balance list has it and put back as a float
      // just before Unpacked. With no Unpacked in the balance list the history has no Damaged, and
      // with no Damaged there it still gains one before Unpacked.
      if (col.name == "Damaged") continue;
      if (col.name == "Unpacked") c.push_back({"Damaged", F});
      c.push_back(col);
    }
    return c;
  }();
  return cols;
}

const CopyColumns& STKDailyCostsColumns() {
  // Day-major order: for each day 1 to 31 the six cost kinds, with the day padded to two digits,
  // so day 3 gives LastCost03 through RebAvg03 and day 31 gives LastCost31. That is 31 days times
  // 6 kinds, or 186 names.
  static const std::vector<std::string> dayNames = [] {
    std::vector<std::string> n;
    static const char* kinds[6] = {"LastCost", "BaseCost", "AvgCost", "BuyCost", "RebLast", "RebAvg"};
    for (int d = 1; d <= 31; ++d)
      for (const char* k : kinds) n.push_back(std::string(k) + (d < 10 ? "0" : "") + std::to_string(d));
    return n;
  }();
  static const CopyColumns cols = [] {
    // The six leading columns plus the 186 day names make 192 columns.
    CopyColumns c = {{"CO", T}, {"Branch", T}, {"StockCode", T}, {"LinkCode", T}, {"Period", I}, {"Description2", T}};
    for (const auto& n : dayNames) c.push_back({n, F});
    return c;
  }();
  return cols;
}

const CopyColumns& STKSTakeHeadColumns() {
  // BatchNo, AP, ItemCount and AdjustNo are the integers; the values are floats.
  static const CopyColumns cols = {
      {"CO", T},
      {"Branch", T},
      {"BatchNo", I},
      {"BatchDate", T},
      {"Details", T},
      {"Status", T},
      {"AP", I},
      {"WH", T},
      {"ExtractMthd", T},
      {"CountMthd", T},
      {"RefreshOH", T},
      {"ItemCount", I},
      {"StockValue", F},
      {"CountValue", F},
      {"AdjustValue", F},
      {"AdjustNo", I},
      {"DTODate", T},
      {"DTOTime", T},
      {"DTOUser", T},
      {"DTOMacID", T},
      {"ExtractSelection", T},
      {"ApplyProgress", T}};
  return cols;
}

const CopyColumns& STKSTakeSummaryColumns() {
  // Quantities and values are floats; BatchNo is the only integer.
  static const CopyColumns cols = {
      {"CO", T},
      {"Branch", T},
      {"BatchNo", I},
      {"StockCode", T},
      {"Description1", T},
      {"StockType", T},
      {"Onhand", F},
      {"CostExcl", F},
      {"CostIncl", F},
      {"TotalCount", F},
      {"AdjustQty", F},
      {"VarTotalExcl", F},
      {"VarTotalIncl", F},
      {"CountUpdated", T},
      {"Dispatch", F}};
  return cols;
}

const CopyColumns& STKSTakeCountsColumns() {
  // BatchNo, Units, PageNo, LineNo and CounterID are integers; every quantity, the second counts
  // included, is a float.
  static const CopyColumns cols = {
      {"CO", T},
      {"Branch", T},
      {"BatchNo", I},
      {"StockCode", T},
      {"LinkCode", T},
      {"StockType", T},
      {"Units", I},
      {"CountQty", F},
      {"CountLinkQty", F},
      {"PageNo", I},
      {"LineNo", I},
      {"CountName", T},
      {"ScannerFile", T},
      {"ScannerDTO", T},
      {"Description1", T},
      {"BarCode", T},
      {"PackSize", T},
      {"CostExcl", F},
      {"CostIncl", F},
      {"SecondCountQty", F},
      {"SecondCountLinkQty", F},
      {"CounterID", I}};
  return cols;
}

const CopyColumns& STKKitSalesColumns() {
  // Period and DayNo are integers; every quantity and value is a float.
  static const CopyColumns cols = {
      {"CO", T},           {"Branch", T},     {"StockCode", T},  {"Period", I},       {"DayNo", I},
      {"SaleQty", F},      {"SaleCostex", F}, {"SaleExcl", F},   {"RebateExcl", F},   {"ReturnQty", F},
      {"ReturnCostex", F}, {"ReturnExcl", F}, {"ReturnRebate", F}, {"DTODate", T},    {"DTOTime", T},
      {"DTOUser", T},      {"DTOMacID", T}};
  return cols;
}

const CopyColumns& DEBBRDispDetColumns() {
  // Units is copied as a float here, unlike in the stock-take count lines; DispatchNo, LineNo,
  // DispatchID and DispBoxes are the integers.
  static const CopyColumns cols = {
      {"CO", T},          {"Branch", T},       {"Account", T},   {"TxTp", T},         {"DocNo", T},
      {"DispatchNo", I},  {"LineNo", I},       {"StockCode", T}, {"LinkCode", T},     {"Description1", T},
      {"Description2", T}, {"TileItem", T},    {"SqmBox", F},    {"Quantity", F},     {"Units", F},
      {"WH", T},          {"InvQty", F},       {"DispatchID", I}, {"DispBoxes", I},   {"DispatchQty", F},
      {"DispatchBalance", F}, {"FromBranch", T}};
  return cols;
}

const CopyColumns& DEBBRDispHdrColumns() {
  // DispatchNo, PrintCount, IBTNo and DetailLines are integers; the rest is text.
  static const CopyColumns cols = {
      {"CO", T},         {"Branch", T},      {"Account", T},     {"Name", T},        {"TxTp", T},
      {"DocNo", T},      {"DispatchNo", I},  {"DispDate", T},    {"PrintCount", I},  {"Address1", T},
      {"Address2", T},   {"Address3", T},    {"Address4", T},    {"PostCode", T},    {"Telephone", T},
      {"Telephone2", T}, {"CellPhone", T},   {"Email", T},       {"Notes", T},       {"WH", T},
      {"SourceTxTp", T}, {"SourceDocNo", T}, {"IBTNo", I},       {"FromBranch", T},  {"ToBranch", T},
      {"DetailLines", I}, {"AuthUser", T},   {"Status", T},      {"DTODate", T},     {"DTOTime", T},
      {"DTOUser", T},    {"DTOMacID", T}};
  return cols;
}

const CopyColumns& POSPayOutsColumns() {
  // CashupNo and GRVNo are integers; Amount and VATAmount are floats.
  static const CopyColumns cols = {
      {"CO", T},         {"Branch", T},     {"TillNo", T},    {"CashupNo", I},  {"DocNo", T},    {"TxTp", T},
      {"PayoutCode", T}, {"PayDate", T},    {"Paytime", T},   {"Payee", T},     {"Details", T},  {"Reference", T},
      {"Supervisor", T}, {"Amount", F},     {"VATAmount", F}, {"GLAcNo", T},    {"SAPGLAcNo", T}, {"GRVNo", I},
      {"DTODate", T},    {"DTOTime", T},    {"DTOUser", T},   {"DTOMacID", T}};
  return cols;
}

const CopyColumns& POSCOFPayOutsColumns() {
  // The till column is COFTillNo, as PayoutTillColumn names it for the cash office, and there is
  // no cash-up number; GRVNo follows the currency code.
  static const CopyColumns cols = {
      {"CO", T},        {"Branch", T},    {"COFTillNo", T}, {"DocNo", T},      {"TxTp", T},     {"PayoutCode", T},
      {"PayDate", T},   {"PayTime", T},   {"Payee", T},     {"Details", T},    {"Reference", T}, {"Supervisor", T},
      {"Amount", F},    {"VATAmount", F}, {"GLAcNo", T},    {"SAPGLAcNo", T},  {"DTODate", T},  {"DTOTime", T},
      {"DTOUser", T},   {"DTOMacID", T},  {"CCYCode", T},   {"GRVNo", I}};
  return cols;
}

}  // namespace qrec
