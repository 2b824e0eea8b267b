/*
 * Builds the column lists and SQL texts that copy laybye customers, headers and lines, and the
 * ledger and debtor rows that go with them. Each column list is a function-local static built once
 * on first call. The head and customer data lists are their full lists less the leading key
 * columns. Upsert, ColumnNames and RowValues turn a list and a source row into look-up, update and
 * insert texts through the qrec copy helpers. The ledger and look-up helpers report a failure both
 * to the user, through sg_ShowError, and to the caller, through an error string and their return
 * value.
 */
#include "debtors/LaybyeRecords.h"

#include <algorithm>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "platform/Formats.h"
#include "records/TableColumns.h"
#include "records/Upsert.h"
#include "records/vtDocDetails.h"
#include "records/vtDocHeader.h"
#include "records/vtDocPayments.h"
#include "records/vtPosLBTxan.h"
#include "shell/ProcessorKit.h"
#include "shell/SysGen.h"

namespace LaybyeRecords {

using qrec::CopyColumns;
using qrec::CopyKind;

namespace {

// Columns named in one text, blank-separated; those in `floats` or `integers`
// are numbers, the rest text.
CopyColumns Columns(const char* names, const char* floats, const char* integers) {
  // Splits on any run of whitespace, so repeated blanks are harmless and an empty text gives no
  // words.
  auto words = [](const char* text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
  };
  // The names must outlive the list: keep them in one never-freed store.
  static std::vector<std::unique_ptr<std::string>> store;
  const auto fl = words(floats), in = words(integers);
  CopyColumns out;
  for (const auto& w : words(names)) {
    // Each name sits behind its own pointer, so its address stays fixed when the store vector
    // grows. This keeps the rule that names outlive the list.
    store.push_back(std::make_unique<std::string>(w));
    CopyKind kind = CopyKind::Text;
    // A name in both number lists ends as Integer because the later test wins. For example, AP is
    // Integer, and LBDate, in neither list, stays Text.
    if (std::find(fl.begin(), fl.end(), w) != fl.end()) kind = CopyKind::Float;
    if (std::find(in.begin(), in.end(), w) != in.end()) kind = CopyKind::Integer;
    out.push_back({*store.back(), kind});
  }
  return out;
}

// Copies the entries of all from index `from` on. `from` must not exceed all's size.
CopyColumns Tail(const CopyColumns& all, size_t from) { return CopyColumns(all.begin() + from, all.end()); }

const char* kHeadFloats = "OpenBalance Paid Balance CostExcl CostIncl Profit TotalVAT Discount Levy Deposit Adjustments";
const char* kHeadIntegers = "AP DetailLines";

}  // namespace

const CopyColumns& CustomerColumns() {
  static const CopyColumns cols =
      Columns("CO Branch LBCustNo Name Address1 Address2 Address3 Address4 HomePhone WorkPhone CellPhone IDNo "
              "DTODate DTOTime DTOUser DTOMacID",
              "", "");
  return cols;
}

const CopyColumns& CustomerDataColumns() {
  // CustomerColumns less CO, Branch and LBCustNo, which leaves the 13 columns from Name to
  // DTOMacID.
  static const CopyColumns cols = Tail(CustomerColumns(), 3);
  return cols;
}

const CopyColumns& HeadColumns() {
  static const CopyColumns cols =
      Columns("CO Branch LBCustNo LBNo LBDate LBExpDate OpenBalance Paid Balance Status CostExcl CostIncl Profit "
              "TotalVAT RepCode Discount Levy TillNo DocNo AP Deposit DetailLines Adjustments ManualSlipNo "
              "PrevLaybyeName BackDated DateOrdered DateReceived DateCollected DeliveryDate Notes DTODate DTOTime "
              "DTOUser DTOMacID",
              kHeadFloats, kHeadIntegers);
  return cols;
}

const CopyColumns& HeadDataColumns() {
  // HeadColumns less its first four, CO, Branch, LBCustNo and LBNo, so the list starts at LBDate.
  static const CopyColumns cols = Tail(HeadColumns(), 4);
  return cols;
}

const CopyColumns& SaleLineColumns() {
  static const CopyColumns cols = [] {
    // The line's columns less those a laybye sale does not carry: the further
    // texts and the import link, and the dispatch, order-request and e-mail
    // columns.
    CopyColumns c = qrec::ColumnsWithout(
        LineColumns(), {"Text3", "Text4", "ImportTxTp", "ImportDocNo", "ImportRecID", "LineNotes", "BrenuDiscExcl"});
    c = qrec::ColumnsWithout(
        c, {"BrenuDiscIncl", "DispatchID", "DispatchItem", "PORequest", "POReqNo", "POReqQty", "EMail"});
    // The copy has always written these columns elsewhere than the line does.
    c = qrec::ColumnsMoved(c, "LinkQty", {"SplitCode", "SplitQty", "SplitUnits", "SplitPriceExcl", "SplitPriceIncl"});
    c = qrec::ColumnsMoved(c, "CostIncl", {"AvgCostExcl", "AvgCostIncl"});
    c = qrec::ColumnsMoved(c, "Profit", {"OldPrice", "PriceChange", "Supervisor", "Supervisor2"});
    c = qrec::ColumnsMoved(c, "StockType", {"SaleGroup", "Units"});
    c = qrec::ColumnsMoved(c, "AP", {"Weight"});
    c = qrec::ColumnsMoved(c, "DispatchQty", {"DispatchBox"});
    c = qrec::ColumnsMoved(c, "DispatchBalance", {"DispatchBranch", "PickQty", "PickBox"});
    c = qrec::ColumnsMoved(c, "SapDocNo", {"Dimensions"});
    c = qrec::ColumnsMoved(c, "QtyBalance", {"BaseType", "BaseRef", "BaseLine"});
    c = qrec::ColumnsMoved(c, "BasePayDisc", {"BasePrice", "BasePriceCode"});
    c = qrec::ColumnsMoved(c, "FinalTotal", {"ManQty", "ManPrice"});
    c = qrec::ColumnsMoved(c, "LoyaltyPnts", {"Variant", "DelMthd", "FabricItem"});
    return qrec::ColumnsMoved(c, "SizeCode", {"SourceBranch"});
  }();
  return cols;
}

const CopyColumns& LineColumns() {
  static const CopyColumns cols = [] {
    CopyColumns out = qrec::ColumnsOf<qrec::TDocDetails>();
    // EMail follows every TDocDetails column, and SaleLineColumns removes it again.
    out.push_back({"EMail", CopyKind::Text});
    return out;
  }();
  return cols;
}

const CopyColumns& TxanColumns() {
  static const CopyColumns cols = qrec::ColumnsOf<qrec::TPosLBTxan>();
  return cols;
}

const CopyColumns& DocumentHeaderColumns() {
  static const CopyColumns cols = [] {
    CopyColumns all = qrec::ColumnsOf<qrec::TDocHeader>();
    all.resize(126);  // the columns up to CCYSale; the later ones are HQ's own
    return all;
  }();
  return cols;
}

const CopyColumns& DocumentPaymentColumns() {
  static const CopyColumns cols = qrec::ColumnsOf<qrec::TDocPayments>();
  return cols;
}

const qrec::CopyOverrides& DocumentPaymentOverrides() {
  // CardCVC is given an empty text as its override, which RowValues and Upsert pass to the qrec
  // copy helpers for each payment row.
  static const qrec::CopyOverrides o = {{"CardCVC", ""}};
  return o;
}

std::string ColumnNames(const CopyColumns& columns) {
  std::string out;
  // Produces bracketed, comma-separated names: CO and Branch give "[CO], [Branch]", and an empty
  // list gives an empty text.
  for (const auto& c : columns) out += (out.empty() ? "[" : ", [") + std::string(c.name) + "]";
  return out;
}

std::string RowValues(const CopyColumns& columns, const qdb::ResultSet& row, const qrec::CopyOverrides& overrides) {
  std::string out;
  // Joins the values with commas and no blanks, in the list's order, so they line up with
  // ColumnNames over the same list.
  for (const auto& c : columns) out += (out.empty() ? "" : ",") + qrec::CopyValue(row, c, overrides);
  return out;
}

std::string Upsert(const std::string& table, const std::string& where, const CopyColumns& updated,
                   const CopyColumns& inserted, const qdb::ResultSet& row, const qrec::CopyOverrides& overrides) {
  // `where` is appended straight after the table name in the look-up and the update, so it must
  // begin with a blank. The insert does not use it.
  return qrec::UpsertSQL("SELECT [RecID] FROM " + table + where,
                         "UPDATE " + table + " SET " + qrec::CopyAssignments(updated, row, overrides) + where,
                         "INSERT INTO " + table + " ( " + ColumnNames(inserted) + " ) VALUES ( " +
                             RowValues(inserted, row, overrides) + ")");
}

void PrepareDocumentDebtorRow(const qshell::SvrContext& ctx, const qdb::ResultSet& doc, qrec::TDebTxan& d) {
  // Prepare runs first, so any field not set below keeps what Prepare leaves.
  d.Prepare();
  d.CO = ctx.CO;
  d.Branch = ctx.SHDEB;
  d.DebtorType = "D";
  d.Account = doc["Account"].AsString();
  d.SubAccount = d.Account;
  d.SourceBranch = doc["SourceBranch"].AsString();
  d.TranDate = doc["TranDate"].AsString();
  d.AP = static_cast<int32_t>(doc["AP"].AsInteger());
  d.DocNo = doc["DocNo"].AsString();
  d.Reference = doc["Reference"].AsString();
  d.DocType = "R";
  d.Amount = doc["TotalIncl"].AsFloat();
  d.Balance = doc["Balance"].AsFloat();
  // The receipt's whole amount is aged as current. Its own date and number also serve as payment
  // date, base document date and payment reference.
  d.DCurr = d.Amount;
  d.PaymentDate = d.TranDate;
  d.PaidAmount = doc["Deposit"].AsFloat();
  d.PaymentRef = d.DocNo;
  d.BaseDocNo = doc["BaseRef"].AsString();
  d.BaseDocDate = d.TranDate;
  d.DTODate = doc["DTODate"].AsString();
  d.DTOTime = doc["DTOTime"].AsString();
  d.DTOUser = doc["DTOUser"].AsString();
  d.DTOMacID = doc["DTOMacID"].AsString();
}

bool AddLedgerRow(qshell::SvrContext& ctx, qrec::TPosLBTxan& record, const LedgerRow& row, std::string& error,
                  const std::string& prgName, const std::string& routine) {
  // Nothing is queued when MakeLedgerRow fails, and error then holds the GenerateSQL result.
  if (!MakeLedgerRow(ctx, record, row, error, prgName, routine)) return false;
  qshell::sg_AddSQL(ctx, record.ReturnSQL());
  return true;
}

bool MakeLedgerRow(qshell::SvrContext& ctx, qrec::TPosLBTxan& record, const LedgerRow& row, std::string& error,
                   const std::string& prgName, const std::string& routine) {
  // One date fills both TxanDate and DTODate.
  const std::string today = qshell::sg_Date(ctx, 0);
  record.Prepare();
  record.CO = ctx.CO;
  record.Branch = ctx.BRANCH;
  record.LBCustNo = row.LBCustNo;
  record.LBNo = row.LBNo;
  record.TxTp = row.TxTp;
  record.TxanDate = today;
  record.Details = row.Details;
  record.Reference = row.Reference;
  record.Amount = row.Amount;
  record.DrCr = row.DrCr;
  record.AP = static_cast<int32_t>(ctx.CurAP);
  record.DTODate = today;
  record.DTOTime = qshell::sg_Time();
  record.DTOUser = ctx.SvrUser;
  record.DTOMacID = ctx.MacID;
  const std::string result = record.GenerateSQL();
  // GenerateSQL gives "0" when the record is accepted, and any other text is its reason. With
  // DialogText "Bad" and result "X" the dialog shows "Bad\rX"; with no DialogText it shows just
  // "X".
  if (result != "0") {
    qshell::sg_ShowError(ctx, row.DialogCode, row.DialogText.empty() ? result : row.DialogText + "\r" + result,
                         prgName, routine);
    error = result;
    return false;
  }
  return true;
}

int FindLaybyeAccount(qshell::SvrContext& ctx, const std::string& sqlErrorCode, const std::string& table,
                      std::string& error, const std::string& prgName) {
  // Looks up the account held in par_CO[42] under the context's company and SHDEB branch.
  const auto read = qshell::pk_ReadHQ(ctx, "SELECT [RecID] FROM DEBMaster WITH (NOLOCK)  WHERE [CO] = " +
                                                qplat::Q(ctx.CO) + " AND [Branch] = " + qplat::Q(ctx.SHDEB) +
                                                " AND [Account] = " + qplat::Q(ctx.ParamTables.par_CO[42]));
  if (!read.ok) {
    qshell::sg_ShowError(ctx, sqlErrorCode, "SQL Error on Table: " + table + "\r" + read.error, prgName,
                         "FindLaybyeAccount");
    error = read.error;
    return -1;
  }
  // Returns -1 for a failed read, 0 when no DEBMaster row matches, and 1 when one does.
  return read.rows.Eof() ? 0 : 1;
}

bool RequireLaybyeAccount(qshell::SvrContext& ctx, const std::string& sqlErrorCode, const std::string& table,
                          const std::string& prgName) {
  std::string error;
  const int account = FindLaybyeAccount(ctx, sqlErrorCode, table, error, prgName);
  // Both failures end the trigger through sg_TriggerFailed, whose result is returned. The result
  // is true only when the account exists.
  if (account < 0) return qshell::sg_TriggerFailed(ctx, "SQL Error Reading DEBMaster", error);
  if (account == 0) return qshell::sg_TriggerFailed(ctx, "DEFAULT LAYBYE ACCOUNT NOT FOUND");
  return true;
}

int FindHqHeader(qshell::SvrContext& ctx, const std::string& LBCustNo, const std::string& LBNo, int64_t& recId,
                 std::string& status, std::string& error, const std::string& prgName) {
  qdb::ResultSet rs;
  const auto& t = ctx.CurTrig;
  // The company and branch come from CurTrig, and the customer and laybye numbers from the caller.
  if (!qshell::pk_ReadHQOrShow(ctx, rs, "POSLBHEAD",
                               "SELECT [RecID], [Status] FROM POSLBHEAD WITH (NOLOCK)  WHERE [CO] = " + qplat::Q(t.CO) +
                                   "   AND [Branch] = " + qplat::Q(t.Branch) + "   AND [LBCustNo] = " + qplat::Q(LBCustNo) +
                                   "   AND [LBNo] = " + qplat::Q(LBNo),
                               error, prgName, "FindHqHeader"))
    return -1;
  // recId and status change only when a row is found; with several matches the first row read is
  // used.
  if (rs.Eof()) return 0;
  recId = rs["RecID"].AsInteger();
  status = rs["Status"].AsString();
  return 1;
}

}  // namespace LaybyeRecords
