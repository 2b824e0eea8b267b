/*
 * Copies one cash-office day of a branch into HQ and then posts the day's sales journals to the
 * general ledger. The day is the trigger's StockCode. poscof_Process runs the steps in a fixed
 * order over one CashOfficeDay: poscof_ReadSourceDoc reads eleven result sets from the branch,
 * poscof_WriteTargetData upserts the first ten through the DayTables descriptions, and
 * poscof_WriteTillPickups replaces HQ's till pick-ups. The sales journal is then checked and
 * replaced inside one HQ transaction before SysGLGPostSalesJournals posts it. A read failure ends
 * the run at once; a later step's failure is kept in firstFailure while the remaining steps still
 * run.
 */
#include "cashoffice/SysPOSCOF.h"

#include <array>
#include <map>
#include <optional>
#include <set>
#include <string_view>
#include <vector>

#include "cashoffice/SysGLGPostSalesJournals.h"
#include "cashoffice/SysPOSCOPDebRefund.h"
#include "db/DbError.h"
#include "platform/Formats.h"
#include "records/RowCopy.h"
#include "records/TableColumns.h"
#include "records/Upsert.h"
#include "shell/ProcessorKit.h"
#include "shell/SysGen.h"

namespace SysPOSCOF {

using qplat::Q;
using qrec::CopyColumns;
using qrec::CopyKind;
using qshell::SvrContext;

namespace {

// One-letter aliases for the copy kinds, so the column lists below can name a kind per column
// briefly.
constexpr CopyKind T = CopyKind::Text;
constexpr CopyKind F = CopyKind::Float;
constexpr CopyKind I = CopyKind::Integer;

// Where a key value of an upsert comes from.
enum class From { TriggerCO, TriggerBranch, Day, Row };

// In the WHERE of the existence test and the update, the key is spelled as written. A From::Row
// key reads its value from rowColumn of the branch row, so POSCOFPickUps writes PickupDate while
// reading PickUpDate.
struct KeyColumn {
  std::string_view written;  // as the key conditions spell it
  From from;
  std::string_view rowColumn = {};  // for From::Row, the branch row's column
  // Text by default; only the CashUpNo keys set I, so their value enters the WHERE as an integer.
  CopyKind kind = T;
};

// One table of the day: how the branch read selects it and, for the ten
// upserted ones, how its upsert spells it and which values it keys on.
struct DayTable {
  std::string_view table;        // as read at the branch and named in messages
  std::string_view dateColumn;   // the day's column in the branch read
  std::string_view readSql;      // the read's own form when it departs from the usual one
  // The three names can differ from table in case only, as in PosCOFControlHist; they go into the
  // SELECT, the UPDATE and the INSERT respectively.
  std::string_view testName, updateName, insertName;
  std::string_view testColumn;   // what the existence test selects
  std::vector<KeyColumn> keys;
  // Each column with its kind, in insert order; UpdateColumns derives the update list from it when
  // update is empty.
  CopyColumns insert;
  std::optional<CopyColumns> update;  // default: the insert list without the keys
};

// Builds a list with an explicit kind per column, kept in the given order; only the two
// currency-transaction tables use it.
CopyColumns Columns(std::initializer_list<std::pair<std::string_view, CopyKind>> list) {
  CopyColumns out;
  for (const auto& [name, kind] : list) out.push_back({name, kind});
  return out;
}

// Text for the named columns, floating point for the others.
CopyColumns Floats(std::initializer_list<std::string_view> names, std::set<std::string_view> texts,
                   std::set<std::string_view> integers = {}) {
  CopyColumns out;
  for (auto n : names) out.push_back({n, texts.count(n) ? T : integers.count(n) ? I : F});
  return out;
}

// The four DTO stamp columns, which are text in each list below that carries them.
const std::set<std::string_view> kStamps = {"DTODate", "DTOTime", "DTOUser", "DTOMacID"};
// Returns the given names plus the four stamps, for use as the texts set of Floats.
std::set<std::string_view> WithStamps(std::initializer_list<std::string_view> names) {
  std::set<std::string_view> s = kStamps;
  s.insert(names);
  return s;
}

// The key of the two day-level tables: the trigger's company and branch, with TranDate set to the
// processed day rather than a row value.
const std::vector<KeyColumn> kDayKey = {{"CO", From::TriggerCO}, {"Branch", From::TriggerBranch},
                                        {"TranDate", From::Day}};

// The eleven tables of the day in the order of the read; the last one, the
// sales journals, is replaced rather than upserted.
const std::vector<DayTable>& DayTables() {
  // Built once on the first call. The order matters: poscof_ReadSourceDoc tests indexes 0 and 1
  // for emptiness, poscof_WriteTillPickups takes index 7's insert list, and the journals sit in
  // source slot 10, past the last table.
  static const std::vector<DayTable> tables = [] {
    std::vector<DayTable> t;
    // Upserted on kDayKey; every column outside the stamps and the key trio is floating point.
    t.push_back({"POSCOFControlHist", "TranDate", {}, "PosCOFControlHist", "PosCOFControlHist", "PosCOFControlHist",
                 "[RECID]", kDayKey,
                 Floats({"CO", "Branch", "TranDate", "OpenFloat", "CloseFloat", "Cash", "Cheques", "Creditcards",
                         "Vouchers", "Transfers", "Tender1Amount", "Tender2Amount", "Tender3Amount", "Tender4Amount",
                         "Payouts", "Deposits", "PDCheques", "DTODate", "DTOTime", "DTOUser", "DTOMacID", "Wallets",
                         "CCYAmount1", "CCYAmount2", "CCYAmount3", "CCYAmount4", "CCYAmount5"},
                        WithStamps({"CO", "Branch", "TranDate"}))});
    // Same shape as the control history: one row per company, branch and day, amounts as floats.
    t.push_back({"POSCOFConsolidateHist", "TranDate", {}, "POSCOFConsolidateHist", "PosCOFConsolidateHist",
                 "PosCOFConsolidateHist", "[RECID]", kDayKey,
                 Floats({"CO", "Branch", "TranDate", "OpenFloat", "Cash", "Cheques", "CreditCards", "Vouchers",
                         "Transfers", "Tender1Amount", "Tender2Amount", "Tender3Amount", "Tender4Amount", "Payouts",
                         "Deposits", "PDCheques", "VouchersPaid", "CloseFloat", "DTODate", "DTOTime", "DTOUser",
                         "DTOMacID", "RoundingUp", "RoundingDown", "FloatVariance", "TillsOverUnder",
                         "VouchersUnPaid", "VouchersCommission", "Wallets"},
                        WithStamps({"CO", "Branch", "TranDate"}))});
    {
      // The cash office's pay-out without the GRV number, its currency code
      // before the stamps.
      const CopyColumns insert =
          qrec::ColumnsMoved(qrec::ColumnsWithout(qrec::POSCOFPayOutsColumns(), {"GRVNo"}), "SAPGLAcNo", {"CCYCode"});
      // An existing pay-out keeps its till; its date and debtor are set again.
      const CopyColumns update = qrec::ColumnsWithout(insert, {"CO", "Branch", "COFTillNo", "DocNo", "TxTp", "PayoutCode"});
      // Read through its readSql, which has no NOLOCK, and keyed on seven columns, five of them
      // from the row. Its explicit update list keeps the keys PayDate and SAPGLAcNo, which a
      // derived list would drop.
      t.push_back({"POSCOFPayOuts", "PayDate", "SELECT * FROM POSCOFPayOuts ", "POSCOFPayOuts", "POSCOFPayOuts",
                   "POSCOFPayOuts", "[RECID]",
                   {{"CO", From::TriggerCO},
                    {"Branch", From::TriggerBranch},
                    {"PayDate", From::Row, "PayDate"},
                    {"TxTp", From::Row, "TxTp"},
                    {"PayoutCode", From::Row, "PayoutCode"},
                    {"DocNo", From::Row, "DocNo"},
                    {"SAPGLAcNo", From::Row, "SAPGLAcNo"}},
                   insert, update});
    }
    // The existence test selects RECID without brackets. The insert spells COFTillno, which IsKey
    // still matches to the COFTillNo key case-insensitively.
    t.push_back({"POSCOFDeposits", "DepositDate", {}, "POSCOFDeposits", "POSCOFDeposits", "POSCOFDeposits", "RECID",
                 {{"CO", From::TriggerCO},
                  {"Branch", From::TriggerBranch},
                  {"COFTillNo", From::Row, "COFTillNo"},
                  {"DepositDate", From::Row, "DepositDate"},
                  {"DepositTime", From::Row, "DepositTime"},
                  {"DepositSlipNo", From::Row, "DepositSlipNo"}},
                 Floats({"CO", "Branch", "COFTillno", "DepositDate", "DepositTime", "DepositSlipNo", "Reference",
                         "Cash", "Cheques", "Tender1Amount", "Tender2Amount", "Tender3Amount", "Tender4Amount",
                         "CCYAmount1", "CCYAmount2", "CCYAmount3", "CCYAmount4", "CCYAmount5", "CBDepDate", "CBTxRef",
                         "GLTrace", "DTODate", "DTOTime", "DTOUser", "DTOMacID"},
                        WithStamps({"CO", "Branch", "COFTillno", "DepositDate", "DepositTime", "DepositSlipNo",
                                    "Reference", "CBDepDate"}),
                        {"CBTxRef", "GLTrace"})});
    // ReadSql gives this table its own WHERE on CO, Branch and PickUpDate, appended to the readSql
    // shown here.
    t.push_back({"POSCOFPickUps", "PickUpDate", "SELECT * FROM POSCOFPickUps WITH (NOLOCK) ", "POSCOFPickups",
                 "POSCOFPickups", "POSCOFPickUps", "[RecID]",
                 {{"CO", From::TriggerCO},
                  {"Branch", From::TriggerBranch},
                  {"COFTillNo", From::Row, "COFTillNo"},
                  {"PickupDate", From::Row, "PickUpDate"},
                  {"PickupTime", From::Row, "PickUpTime"}},
                 Floats({"CO", "Branch", "COFTillNo", "PickUpDate", "PickUpTime", "Cash", "Cheques", "CreditCards",
                         "Vouchers", "Transfers", "Wallets", "TenderAmount1", "TenderAmount2", "TenderAmount3",
                         "TenderAmount4", "CCYAmount1", "CCYAmount2", "CCYAmount3", "CCYAmount4", "CCYAmount5",
                         "Details", "CashUpNo", "DTODate", "DTOTime", "DTOUser", "DTOMacID"},
                        WithStamps({"CO", "Branch", "COFTillNo", "PickUpDate", "PickUpTime", "Details"}),
                        {"CashUpNo"})});
    // Keyed by the trigger's company and branch plus the row's COFTillNo, TranDate and integer
    // CashUpNo.
    t.push_back({"POSCOFTillHist", "TranDate", {}, "POSCOFTillHist", "PosCOFTillHist", "PosCOFTillHist", "[RECID]",
                 {{"CO", From::TriggerCO},
                  {"Branch", From::TriggerBranch},
                  {"COFTillNo", From::Row, "COFTillNo"},
                  {"TranDate", From::Row, "TranDate"},
                  {"CashUpNo", From::Row, "CashUpNo", I}},
                 Floats({"CO", "Branch", "COFTillNo", "TranDate", "Name", "Status", "OpenFloat", "CloseFloat", "Cash",
                         "Cheques", "CreditCards", "Vouchers", "Transfers", "TenderAmount1", "TenderAmount2",
                         "TenderAmount3", "TenderAmount4", "DTODate", "DTOTime", "DTOUser", "DTOMacID", "CashUpNo",
                         "Wallets"},
                        WithStamps({"CO", "Branch", "COFTillNo", "TranDate", "Name", "Status"}), {"CashUpNo"})});
    {
      // Amounts and counts are floating point, three numbers are integers, the rest text.
      const std::set<std::string_view> floats = {
          "OpenFloat",      "CloseFloat",    "Cash",          "Cheques",       "CreditCards",   "Vouchers",
          "Transfers",      "TenderAmount1", "TenderAmount2", "TenderAmount3", "TenderAmount4", "CCYAmount1",
          "CCYAmount2",     "CCYAmount3",    "CCYAmount4",    "CCYAmount5",    "Wallets",       "CashCount",
          "ChequesCount",   "CreditCardsCount", "VouchersCount", "TransfersCount", "Tender1Count", "Tender2Count",
          "Tender3Count",   "Tender4Count",  "WalletsCount",  "CCYCount1",     "CCYCount2",     "CCYCount3",
          "CCYCount4",      "CCYCount5",     "Pickups",       "Payouts",       "OverUnder",     "DefaultFloat",
          "RoundingUp",     "RoundingDown",  "CashCountGross", "ManDiscount",  "ManTotal",      "ParkSalesMaxLimit"};
      const std::set<std::string_view> integers = {"CashUpNo", "VoidCount", "ExpressCallTime"};
      // Unlike Floats, the default here is text: a name is float only if listed in floats and
      // integer only if listed in integers.
      CopyColumns cols;
      for (std::string_view n :
           {"CO",            "Branch",        "TillNo",        "CashUpDate",     "CashUpNo",      "Name",
            "DefaultName",   "CashierID",     "OpenFloat",     "CloseFloat",     "Cash",          "Cheques",
            "CreditCards",   "Vouchers",      "Transfers",     "TenderAmount1",  "TenderAmount2", "TenderAmount3",
            "TenderAmount4", "CCYAmount1",    "CCYAmount2",    "CCYAmount3",     "CCYAmount4",    "CCYAmount5",
            "Wallets",       "CashCount",     "ChequesCount",  "CreditCardsCount", "VouchersCount", "TransfersCount",
            "Tender1Count",  "Tender2Count",  "Tender3Count",  "Tender4Count",   "WalletsCount",  "CCYCount1",
            "CCYCount2",     "CCYCount3",     "CCYCount4",     "CCYCount5",      "CCYCode1",      "CCYCode2",
            "CCYCode3",      "CCYCode4",      "CCYCode5",      "TenderCode1",    "TenderCode2",   "TenderCode3",
            "TenderCode4",   "Pickups",       "Payouts",       "OverUnder",      "LastCashUpDate", "LastCashUpTime",
            "LastTxTp",      "LastDocNo",     "DTODate",       "DTOTime",        "DTOUser",       "DTOMacID",
            "TillMessage",   "SealNo",        "SealSecurity",  "COFTillNo",      "DefaultFloat",  "VoidCount",
            "RoundingUp",    "RoundingDown",  "CashCountGross", "TenderForm1",   "TenderForm2",   "TenderForm3",
            "TenderForm4",   "ManDiscount",   "ManTotal",      "ReturnTill",     "ReturnVouchers", "DepositSlipNo",
            "DepositDate",   "DepositTime",   "ReliefTill",    "AdminTill",      "TellerTill",    "OffLineTill",
            "ParkSalesOnly", "ParkSalesMaxLimit", "CashDevice", "ExpressTill",   "ExpressStatus", "ExpressCallTime",
            "ExpressCallTill", "SysLock"})
        cols.push_back({n, floats.count(n) ? F : integers.count(n) ? I : T});
      // Read by CashUpDate but keyed on CashupDate equal to the day. SameText lets IsKey drop
      // CashUpDate from the derived update list.
      t.push_back({"POSTillHistory", "CashUpDate", {}, "POSTillHistory", "POSTillHistory", "POSTillHistory",
                   "[RECID]",
                   {{"CO", From::TriggerCO},
                    {"Branch", From::TriggerBranch},
                    {"TillNo", From::Row, "TillNo"},
                    {"CashupDate", From::Day},
                    {"CashUpNo", From::Row, "CashUpNo", I}},
                   cols});
    }
    // CO and Branch come from the row rather than the trigger. The branch read already filters
    // both to the trigger's values, so they agree.
    t.push_back({"POSTillPickUps", "PickUpDate", {}, "POSTillPickUps", "POSTillPickUps", "POSTillPickUps",
                 "[RECID]",
                 {{"CO", From::Row, "CO"},
                  {"Branch", From::Row, "Branch"},
                  {"TillNo", From::Row, "TillNo"},
                  {"CashupNo", From::Row, "CashUpNo", I},
                  {"PickUpDate", From::Row, "PickUpDate"},
                  {"PickUpTime", From::Row, "PickUpTime"}},
                 Floats({"CO", "Branch", "TillNo", "CashUpNo", "PickUpDate", "PickUpTime", "Cash", "Cheques",
                         "CreditCards", "Vouchers", "Transfers", "TenderAmount1", "TenderAmount2", "TenderAmount3",
                         "TenderAmount4", "Wallets", "PickUpNotes", "PickUpCoins", "CashOfficeTill", "COFTillNo",
                         "DTODate", "DTOTime", "DTOUser", "DTOMacID"},
                        WithStamps({"CO", "Branch", "TillNo", "PickUpDate", "PickUpTime", "CashOfficeTill",
                                    "COFTillNo"}),
                        {"CashUpNo"})});
    // Two tables of the same shape that differ only in the till column: COFTillNo gives
    // POSCOFTillCCYTxans and TillNo gives POSTillCCYTxans. Their derived update lists keep TxTp,
    // TxNo, DocNo and the currency columns.
    for (const std::string_view till : {std::string_view("COFTillNo"), std::string_view("TillNo")}) {
      const std::string_view name = till == "COFTillNo" ? "POSCOFTillCCYTxans" : "POSTillCCYTxans";
      t.push_back({name, "TranDate", {}, name, name, name, "[RECID]",
                   {{"CO", From::Row, "CO"},
                    {"Branch", From::Row, "Branch"},
                    {till, From::Row, till},
                    {"TranDate", From::Row, "TranDate"},
                    {"TranTime", From::Row, "TranTime"}},
                   Columns({{"CO", T}, {"Branch", T}, {till, T}, {"TxTp", T}, {"TxNo", I}, {"DocNo", T},
                            {"TranDate", T}, {"TranTime", T}, {"CCYCode", T}, {"CCYRateDate", T}, {"CCYRate", F},
                            {"CCYAmount", F}})});
    }
    // Ten tables; the journals have no DayTable and are written by poscof_WriteSalesJournal.
    return t;
  }();
  return tables;
}

// The journal copy's columns: AP, ContraGL and GLTrace are integers, the listed names are text,
// and the rest are floats. Posted, PostDate and GLTrace arrive exactly as the branch holds them.
const CopyColumns& SalesJournalColumns() {
  static const CopyColumns cols = Floats(
      {"CO",        "Branch",      "TranDate",      "TxTp",          "Details",       "Reference",     "CostCenter",
       "AP",        "ContraGL",    "TotalExcl",     "TotalIncl",     "TotalVAT",      "TotalCost",     "TotalExempt",
       "Cash",      "Cheques",     "CreditCards",   "Vouchers",      "Transfers",     "TenderAmount1", "TenderAmount2",
       "TenderAmount3", "TenderAmount4", "RoundingUp", "RoundingDown", "Posted",     "PostDate",      "GLTrace",
       "DTODate",   "DTOTime",     "DTOUser",       "DTOMacID",      "FloatVariance", "TillShortage",
       "VouchersCommission", "ContraGLSubAcc", "RefNo1", "RefNo2",    "RefNo3",        "Wallets",       "SourceBranch",
       "DocDiscount", "DocDiscVAT", "RefNo4",       "RefNo5"},
      WithStamps({"CO", "Branch", "TranDate", "TxTp", "Details", "Reference", "CostCenter", "Posted", "PostDate",
                  "RefNo1", "RefNo2", "RefNo3", "SourceBranch", "RefNo4", "RefNo5"}),
      {"AP", "ContraGL", "GLTrace"});
  return cols;
}

// The state of one day.
struct CashOfficeDay {
  // Taken from the trigger's StockCode; every branch read filters on it, and the day-keyed upserts
  // use it as their date key.
  std::string COFDate;
  std::array<qdb::ResultSet, 11> source;  // in the order of the read; the last holds the journals
  // Holds one entry per posted row found, so a type can appear more than once.
  std::vector<std::string> postedTypes;   // journal types HQ has posted already
  std::string firstFailure;               // the first failed step, with its cause
};

// Keeps only the earliest message, because later steps still run and could otherwise overwrite the
// reported cause.
void StepFailed(CashOfficeDay& day, const std::string& message) {
  if (day.firstFailure.empty()) day.firstFailure = message;
}

// Example for POSCOFDeposits: "SELECT * FROM POSCOFDeposits WITH (NOLOCK)  WHERE [CO] = ... AND
// [Branch] = ... AND [DepositDate] = " with the day appended.
std::string ReadSql(const SvrContext& ctx, const DayTable& t, const std::string& day) {
  const auto& trig = ctx.CurTrig;
  if (t.table == "POSCOFPickUps")
    return std::string(t.readSql) + " WHERE CO = " + Q(trig.CO) + " AND Branch = " + Q(trig.Branch) +
           " AND PickUpDate = " + Q(day);
  // A readSql replaces only the SELECT ... FROM head; the WHERE on CO, Branch and dateColumn is
  // still appended.
  const std::string head = t.readSql.empty() ? "SELECT * FROM " + std::string(t.table) + " WITH (NOLOCK) "
                                             : std::string(t.readSql);
  return head + " WHERE [CO] = " + Q(trig.CO) + " AND [Branch] = " + Q(trig.Branch) + " AND [" +
         std::string(t.dateColumn) + "] = " + Q(day);
}

// Fills day.source from the branch in DayTables order. A read error, or an empty control history
// (0) or consolidate history (1), fails the trigger itself and returns false with later sets
// unread. Empty sets elsewhere are accepted.
bool poscof_ReadSourceDoc(SvrContext& ctx, CashOfficeDay& day) {
  const auto& trig = ctx.CurTrig;
  const auto& tables = DayTables();
  for (size_t i = 0; i < day.source.size(); ++i) {
    // The source array has eleven slots and DayTables has ten, so only the last index, 10, is the
    // journals.
    const bool journals = i == tables.size();
    const std::string table = journals ? "GLGSalesPosting" : std::string(tables[i].table);
    // Journals match on SourceBranch, not Branch, as do the HQ check and the HQ delete later on.
    const std::string sql = journals ? "SELECT * FROM GLGSalesPosting WITH (NOLOCK)  WHERE [CO] = " + Q(trig.CO) +
                                           " AND [SourceBranch] = " + Q(trig.Branch) + " AND [TranDate] = " +
                                           Q(day.COFDate)
                                     : ReadSql(ctx, tables[i], day.COFDate);
    auto read = qshell::pk_ReadBranch(ctx, sql);
    if (!read.ok) {
      qshell::sg_Log(ctx, "[SysPOSCOF - poscof_ReadSourceDoc] Error Reading " + table + "\r" + read.error);
      qshell::sg_TriggerFailed(ctx, "[SysPOSCOF - poscof_ReadSourceDoc]-SQL Error Reading Source " + table, read.error);
      return false;
    }
    // The rows stay in the day for the write steps that follow.
    day.source[i] = std::move(read.rows);
    if (i == 0 && day.source[i].Eof()) {
      qshell::sg_TriggerFailed(ctx, "[SysPOSCOF - poscof_ReadSourceDoc] - POSCOFControlHist Source Data NOT FOUND [" +
                              trig.CO + " - " + trig.Branch + "] - " + day.COFDate);
      return false;
    }
    if (i == 1 && day.source[i].Eof()) {
      qshell::sg_TriggerFailed(ctx, "[SysPOSCOF - poscof_ReadSourceDoc] -POSCOFConsolidateHist Source Data NOT FOUND" +
                              trig.CO + "-" + trig.Branch + "-" + day.COFDate);
      return false;
    }
  }
  return true;
}

// Trigger and day values are quoted by Q. Row values go through CopyValue with the key's kind, so
// CashUpNo enters as the row's integer.
std::string KeyValue(const SvrContext& ctx, const KeyColumn& k, const qdb::ResultSet& row, const std::string& day) {
  switch (k.from) {
    case From::TriggerCO: return Q(ctx.CurTrig.CO);
    case From::TriggerBranch: return Q(ctx.CurTrig.Branch);
    case From::Day: return Q(day);
    case From::Row: return qrec::CopyValue(row, {k.rowColumn, k.kind});
  }
  // Reached only when from holds a value outside the four enumerators.
  return Q("");
}

// Compares both spellings case-insensitively, so an insert column counts as a key in the written
// form (PickupDate) or the row form (PickUpDate).
bool IsKey(const DayTable& t, std::string_view column) {
  for (const auto& k : t.keys)
    if (qplat::SameText(k.written, column) || qplat::SameText(k.rowColumn, column)) return true;
  return false;
}

// The update list of a table: its own, or the insert list without the keys.
const CopyColumns& UpdateColumns(const DayTable& t) {
  if (t.update) return *t.update;
  // Cached per table name and filled on the first request. Later calls reuse the entry, and
  // std::map nodes stay put, so the returned reference remains valid.
  static std::map<std::string_view, CopyColumns> derived;
  auto [it, fresh] = derived.try_emplace(t.table);
  // Example: the control history's 27 insert columns minus CO, Branch and TranDate leave 24 to
  // update.
  if (fresh)
    for (const auto& c : t.insert)
      if (!IsKey(t, c.name)) it->second.push_back(c);
  return it->second;
}

// The key clause is built in key order: " WHERE [CO] = ... AND [Branch] = ... AND [TranDate] =
// ..." for kDayKey. The same clause ends both the existence test and the UPDATE, so both address
// the same rows.
std::string UpsertSql(const SvrContext& ctx, const DayTable& t, const qdb::ResultSet& row, const std::string& day) {
  std::string key;
  for (const auto& k : t.keys)
    key += (key.empty() ? " WHERE [" : " AND [") + std::string(k.written) + "] = " + KeyValue(ctx, k, row, day);
  return qrec::UpsertSQL(
      "SELECT " + std::string(t.testColumn) + " FROM " + std::string(t.testName) + key,
      "UPDATE " + std::string(t.updateName) + " SET " + qrec::CopyAssignments(UpdateColumns(t), row) + key,
      qrec::CopyInsert(t.insertName, t.insert, row));
}

// Clears any queued SQL and queues one upsert per branch row of the ten tables; the journals are
// excluded because the loop stops at 10. It then runs the queue through sg_ExecSQL. A failure is
// recorded and the run continues.
bool poscof_WriteTargetData(SvrContext& ctx, CashOfficeDay& day) {
  qshell::sg_ClearSQL(ctx);
  const auto& tables = DayTables();
  // First() rewinds each set before it is walked.
  for (size_t i = 0; i < tables.size(); ++i)
    for (day.source[i].First(); !day.source[i].Eof(); day.source[i].Next())
      qshell::sg_AddSQL(ctx, UpsertSql(ctx, tables[i], day.source[i], day.COFDate));
  if (qshell::sg_ExecSQL(ctx)) return true;
  StepFailed(day, "[SysPOSCOF - poscof_WriteTargetData] Error Writing Cash Office Tables - " + ctx.LastBatchError);
  return false;
}

// The day's till pick-ups at HQ become exactly the branch's: the delete and
// the inserts commit together.
bool poscof_WriteTillPickups(SvrContext& ctx, CashOfficeDay& day) {
  // Re-reads the day's till pick-ups from the branch rather than reusing source[7].
  const auto& trig = ctx.CurTrig;
  qdb::ResultSet rows;
  auto read = qshell::pk_ReadBranch(ctx, "SELECT * FROM POSTillPickups WITH (NOLOCK)  WHERE [CO] = " + Q(trig.CO) +
                                         " AND [Branch] = " + Q(trig.Branch) + " AND [PickupDate] = " + Q(day.COFDate));
  if (!read.ok) {
    qshell::sg_Log(ctx, std::string("[SysPOSCOF - poscof_ReadSourceDoc] Error Reading POSTillPickups") + "\r" +
                            read.error);
    StepFailed(day, std::string("[SysPOSCOF - poscof_ReadSourceDoc]-SQL Error Reading Source POSTillPickups - ") +
                        read.error);
    return false;
  }
  rows = std::move(read.rows);
  // The delete is queued before the inserts, so HQ rows the branch no longer has disappear. An
  // empty branch read leaves HQ with no pick-ups for the day.
  qshell::sg_AddSQL(ctx,
                    "DELETE FROM POSTillPickups  WHERE [CO] = " + Q(trig.CO) + " AND [Branch] = " + Q(trig.Branch) +
                        " AND [PickUpDate] = " + Q(day.COFDate),
                    "NEW");
  // Index 7 is POSTillPickUps; only its insert list is used here.
  const DayTable& pickups = DayTables()[7];
  for (; !rows.Eof(); rows.Next()) qshell::sg_AddSQL(ctx, qrec::CopyInsert("POSTillPickUps", pickups.insert, rows));
  if (qshell::sg_ExecSQL(ctx)) return true;
  StepFailed(day, "[SysPOSCOF - poscof_WriteTillPickups] Error Writing POSTillPickUps - " + ctx.LastBatchError);
  return false;
}

// The journal types of the day HQ has posted already; they are left alone.
// A journal row's posted mark, date and trace are copied in from the branch
// with the row, so the mark alone proves nothing: a row counts as posted when
// HQ's ledger holds lines of its trace for its type, day and branch, which
// only HQ's own posting of that row writes (the trace numbers are HQ's).
bool poscof_CheckSalesJournal(SvrContext& ctx, CashOfficeDay& day) {
  const auto& trig = ctx.CurTrig;
  // Logs, records the step failure and returns false, for both the read error and a thrown
  // DbError.
  const auto failed = [&](const std::string& dbText) {
    qshell::sg_Log(ctx, std::string("[SysPOSCOF - poscof_ReadSourceDoc] Error Reading GLGSalesPosting") + "\r" +
                            dbText);
    StepFailed(day, std::string("[SysPOSCOF - poscof_ReadSourceDoc]-SQL Error Reading Source GLGSalesPosting - ") +
                        dbText);
    return false;
  };
  // Read at HQ: posted rows of the day that have at least one GLGAccTxans line matching on CO,
  // GLTrace, TranDate and SourceBranch, with the row's TxTp as both TxTp and DocTxTp.
  auto read = qshell::pk_ReadHQ(ctx,
        "SELECT [RecID], [TxTp] FROM GLGSalesPosting WITH (NOLOCK)  WHERE [CO] = " + Q(trig.CO) +
        " AND [SourceBranch] = " + Q(trig.Branch) + " AND [TranDate] = " + Q(day.COFDate) + " AND [Posted] = " +
        Q("Y") +
        " AND EXISTS (SELECT [RecID] FROM GLGAccTxans WITH (NOLOCK) WHERE GLGAccTxans.[CO] = GLGSalesPosting.[CO]"
        " AND GLGAccTxans.[GLTrace] = GLGSalesPosting.[GLTrace] AND GLGAccTxans.[TxTp] = GLGSalesPosting.[TxTp]"
        " AND GLGAccTxans.[DocTxTp] = GLGSalesPosting.[TxTp] AND GLGAccTxans.[TranDate] = GLGSalesPosting.[TranDate]"
        " AND GLGAccTxans.[SourceBranch] = GLGSalesPosting.[SourceBranch])");
  if (!read.ok) return failed(read.error);
  // A DbError raised while walking the rows also fails the check. postedTypes may then be partly
  // filled, but checked stays false, so it goes unused.
  try {
    qdb::ResultSet& rs = read.rows;
    for (; !rs.Eof(); rs.Next()) day.postedTypes.push_back(rs["TxTp"].AsString());
  } catch (const qdb::DbError& e) {
    return failed(e.what());
  }
  // Logged only; the run continues and leaves those types alone.
  if (!day.postedTypes.empty())
    qshell::sg_Log(ctx, "Cash Office Process - GLGSalesPosting for " + day.COFDate + " Already Processed");
  return true;
}

// Trims and compares case-insensitively, so "ab " at the branch matches "AB" at HQ.
bool Posted(const CashOfficeDay& day, const std::string& txTp) {
  for (const auto& t : day.postedTypes)
    if (qplat::SameText(qplat::Trim(t), qplat::Trim(txTp))) return true;
  return false;
}

// The day's journal rows at HQ become the branch's, but for the types HQ has
// posted: those are neither deleted nor copied again.
bool poscof_WriteSalesJournal(SvrContext& ctx, CashOfficeDay& day) {
  const auto& trig = ctx.CurTrig;
  std::string keep;
  // Comma-separated quoted posted types. When it is empty, the delete has no NOT IN clause and
  // removes all of the day's journal rows at HQ.
  for (const auto& t : day.postedTypes) keep += (keep.empty() ? "" : ",") + Q(t);
  qshell::sg_AddSQL(ctx,
                    "DELETE FROM GLGSalesPosting  WHERE [CO] = " + Q(trig.CO) + " AND [SourceBranch] = " +
                        Q(trig.Branch) + " AND [TranDate] = " + Q(day.COFDate) +
                        (keep.empty() ? "" : " AND [TxTp] NOT IN (" + keep + ")"),
                    "NEW");
  // Slot 10, the branch's journals, rewound before the walk.
  qdb::ResultSet& rows = day.source.back();
  for (rows.First(); !rows.Eof(); rows.Next())
    if (!Posted(day, rows["TxTp"].AsString()))
      qshell::sg_AddSQL(ctx, qrec::CopyInsert("[GLGSalesPosting]", SalesJournalColumns(), rows));
  // The batch runs inside the caller's HqTransaction and is committed there, not here.
  if (qshell::sg_ExecSQL(ctx)) return true;
  StepFailed(day, "[SysPOSCOF - poscof_WriteSalesJournal] Error Writing GLGSalesPosting - " + ctx.LastBatchError);
  return false;
}

}  // namespace

// Runs one cash-office day for the current trigger. It returns false and fails the trigger on any
// recorded failure; otherwise it marks the trigger done.
bool poscof_Process(SvrContext& ctx) {
  CashOfficeDay day;
  day.COFDate = ctx.CurTrig.StockCode;
  qshell::sg_Log(ctx, "Cash Office Process: " + day.COFDate);
  qshell::sg_Log(ctx, "Cash Office Process - Reading Source Data");
  // Only the read ends the run early, and poscof_ReadSourceDoc has already failed the trigger.
  if (!poscof_ReadSourceDoc(ctx, day)) return false;
  qshell::sg_Log(ctx, "Cash Office Process - Writing Target Data");
  // Results of the two writes are ignored here; failures land in day.firstFailure, and the later
  // steps still run.
  poscof_WriteTargetData(ctx, day);
  qshell::sg_Log(ctx, "Cash Office Process - Writing Till Pickups");
  poscof_WriteTillPickups(ctx, day);
  qshell::sg_Log(ctx, "Cash Office Process - Debtor Refunds");
  // Runs on the day's own trigger, whose fields name no pay-out in practice.
  SysPOSCOPDebRefund::poscdr_RunForDay(ctx);
  qshell::sg_Log(ctx, "Cash Office Process - Check Existing Sales Journal");
  bool checked = false;
  {
    // The check and the replacement it decides commit as one.
    qshell::HqTransaction journals(ctx);
    // If the check fails, nothing is queued for the journals and Commit is never called.
    checked = poscof_CheckSalesJournal(ctx, day);
    if (checked) {
      qshell::sg_Log(ctx, "Cash Office Process - Writing Sales Journal");
      // Commit is attempted only after the write succeeded. A failed write has already recorded
      // its own message and leaves the transaction uncommitted.
      if (poscof_WriteSalesJournal(ctx, day) && !journals.Commit())
        StepFailed(day, "[SysPOSCOF - poscof_WriteSalesJournal] Error Writing GLGSalesPosting - " +
                            ctx.LastBatchError);
    }
  }
  // Ledger posting runs whenever the check succeeded, even after a failed journal write or commit.
  // postedTypes is passed as the skip list, so types HQ has already posted are not posted again.
  if (checked) {
    qshell::sg_Log(ctx, "Cash Office Process - Posting Sales Journals to GL");
    // The posting routine leaves its failure text in ReturnMsg, which becomes the step failure
    // unless an earlier one exists.
    if (!SysGLGPostSalesJournals::glsjp_Read_Journals(ctx, day.COFDate, day.postedTypes))
      StepFailed(day, ctx.CurTrig.ReturnMsg);
  }
  // Only the first recorded failure reaches the trigger; success is reported only when none was
  // recorded.
  if (!day.firstFailure.empty()) {
    qshell::sg_TriggerFailed(ctx, day.firstFailure);
    return false;
  }
  qshell::sg_TriggerDone(ctx, "Transaction Successfull");
  qshell::sg_Log(ctx, "Cash Office Process - COMPLETE");
  qshell::sg_Log(ctx, " ");
  return true;
}

namespace {
// Initialised during static initialisation, which ties Routine::poscof_Process to poscof_Process;
// the bool itself is never read.
const bool registered = qshell::RegisterProcessor(qshell::Routine::poscof_Process, &poscof_Process);
}  // namespace

}  // namespace SysPOSCOF
