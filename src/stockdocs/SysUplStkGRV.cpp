#include "stockdocs/SysUplStkGRV.h"

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "db/DbError.h"
#include "platform/Formats.h"
#include "records/vtGlgAccTxans.h"
#include "records/vtStkTxan.h"
#include "posting/GrvCreditorPosted.h"
#include "records/RowCopy.h"
#include "records/TableColumns.h"
#include "records/Upsert.h"
#include "shell/ProcessorKit.h"
#include "shell/SysGen.h"
#include "stockdocs/GrvTables.h"
#include "stockdocs/SysSTKAuthGRV.h"

namespace SysUplStkGRV {

using qplat::Q;
using qplat::QF;
using qplat::QI;
using qshell::SvrContext;

namespace {

const char* const kUnit = "[SysUploadStkGRV - ";

// How a branch table is selected for the voucher.
enum class Select {
  Header,  // the voucher key with the account
  Lines,   // the voucher key without the account
  Stock,   // the branch's stock transactions of the voucher, by RefNo
  Ledger,  // the branch's ledger rows, by the header's document and voucher numbers
};

struct SourceTable {
  std::string name;
  Select select = Select::Lines;
  bool byLine = false;  // read in LineNo order
  qdb::ResultSet rows;
};

// One trigger's upload.
struct GrvUpload {
  // The twenty branch tables in the order they are read; every one is read
  // before anything is written.
  std::vector<SourceTable> tables;
  std::string hdrDocNo;   // the supplier's document number
  int64_t hdrGRVNo = 0;
  bool replaceHqCopy = false;  // HQ holds the voucher but has not authorised it

  SourceTable& Table(const std::string& name) {
    for (auto& t : tables)
      if (t.name == name) return t;
    throw std::out_of_range("No source table " + name);
  }
};

struct SourceSpec {
  const char* name;
  Select select;
  bool byLine;
};

GrvUpload NewUpload() {
  static const SourceSpec specs[] = {
      {"STKGRVHead", Select::Header, false},   {"STKGRVDetl", Select::Lines, true},
      {"STKGRVDClm", Select::Lines, true},     {"STKGRVDReb", Select::Lines, true},
      {"STKGRVDSer", Select::Lines, true},     {"STKGRVHChg", Select::Lines, false},
      {"STKGRVHDisc", Select::Lines, false},   {"STKGRVHSupp", Select::Lines, false},
      {"STKGRVDDisc", Select::Lines, false},   {"STKGRVDSizes", Select::Lines, false},
      {"STKGRVDTally", Select::Lines, false},  {"STKGRVDBins", Select::Lines, false},
      {"STKGRVDAvgCosts", Select::Lines, false}, {"STKGRVHInv", Select::Lines, false},
      {"STKGRVHPOrd", Select::Lines, false},   {"STKGRVDRetn", Select::Lines, false},
      {"STKGRVDPrice", Select::Lines, false},  {"STKGRVDScan", Select::Lines, false},
      {"STKTxan", Select::Stock, false},       {"GLGAccTxans", Select::Ledger, false},
  };
  GrvUpload up;
  for (const auto& s : specs) {
    SourceTable t;
    t.name = s.name;
    t.select = s.select;
    t.byLine = s.byLine;
    up.tables.push_back(std::move(t));
  }
  return up;
}

// The selection of a table's rows of the voucher; the same text selects the
// rows at the branch and the earlier copy at HQ.
std::string Where(const SvrContext& ctx, const GrvUpload& up, Select select) {
  const auto& t = ctx.CurTrig;
  switch (select) {
    case Select::Header:
      return " WHERE [CO] = " + Q(t.CO) + " AND [Branch] = " + Q(t.Branch) + " AND [Account] = " + Q(t.Account) +
             " AND [TxTp] = " + Q(t.TxTp) + " AND [GRVNo] = " + Q(t.DocNo);
    case Select::Lines:
      return " WHERE [CO] = " + Q(t.CO) + " AND [Branch] = " + Q(t.Branch) + " AND [TxTp] = " + Q(t.TxTp) +
             " AND [GRVNo] = " + Q(t.DocNo);
    case Select::Stock:
      return " WHERE [CO] = " + Q(t.CO) + " AND [Branch] = " + Q(t.Branch) + " AND [TxTp] = " + Q(t.TxTp) +
             " AND [RefNo] = " + Q(t.DocNo);
    case Select::Ledger:
      return " WHERE [CO] = " + Q(t.CO) + " AND [DocTxTp] = " + Q(t.TxTp) + " AND [DocNo] = " + Q(up.hdrDocNo) +
             " AND [Ref1] = " + QI(up.hdrGRVNo);
  }
  return "";
}

const qrec::CopyColumns& ColumnsOf(const std::string& table) {
  static const qrec::CopyColumns stock = qrec::ColumnsOf<qrec::TStkTxan>();
  static const qrec::CopyColumns ledger = qrec::ColumnsOf<qrec::TGlgAccTxans>();
  if (table == "STKTxan") return stock;
  if (table == "GLGAccTxans") return ledger;
  return GrvTables::VoucherTable(table).columns;
}

std::string TableNameInSQL(const std::string& table) { return table == "STKTxan" ? "[STKTxan]" : table; }

bool sud_GetSourceData(SvrContext& ctx, GrvUpload& up) {
  for (auto& t : up.tables) {
    auto read = qshell::pk_ReadBranch(ctx, "SELECT * FROM " + t.name + " WITH (NOLOCK)" + Where(ctx, up, t.select) +
                                               (t.byLine ? " ORDER BY [LineNo]" : ""));
    if (!read.ok) {
      const std::string head = std::string(kUnit) + "sud_GetSourceData] Error Reading " + t.name;
      const bool blank = t.select == Select::Stock || t.select == Select::Ledger;
      qshell::sg_Log(ctx, head + "\r" + read.error);
      return qshell::sg_TriggerFailed(ctx, qplat::CutText(head + (blank ? " " : "") + "\r" + read.error, 200));
    }
    t.rows = std::move(read.rows);
    if (t.select == Select::Header) {
      if (t.rows.Eof())
        return qshell::sg_TriggerFailed(ctx, std::string(kUnit) + "sud_GetSourceData]-NO STKGRVHead Record Found");
      // The ledger rows are found by these two (a field that is not of its
      // kind raises and ends the trigger with the cause).
      up.hdrDocNo = t.rows["DocNo"].AsString();
      up.hdrGRVNo = t.rows["GRVNo"].AsInteger();
    } else if (t.name == "STKGRVDetl" && t.rows.Eof()) {
      return qshell::sg_TriggerFailed(ctx, std::string(kUnit) + "sud_GetSourceData]-NO STKGRVDetl Records Found");
    }
  }
  return true;
}

std::string GLogKey(const SvrContext& ctx, const std::string& txTp) {
  const auto& t = ctx.CurTrig;
  return " WHERE [CO] = " + Q(t.CO) + " AND [Branch] = " + Q(t.Branch) + " AND [Account] = " + Q(t.Account) +
         " AND [TxTp] = " + Q(txTp) + " AND [GRVNo] = " + Q(t.DocNo);
}

// The HQ log row made from the branch header when the branch keeps no log
// row. Its date goes through the row copy's check, as every copied date does:
// the log commits before the voucher is looked at. Inserted only while HQ holds no row of its key, so a trigger that comes
// again never adds a second one.
void sud_CreateSTKGLog(SvrContext& ctx, GrvUpload& up) {
  const auto& h = up.Table("STKGRVHead").rows;
  const bool grv = h["TxTp"].AsString() == "STKGRV";
  const std::string txTp = grv ? "STKGRV" : "STKRTD";
  const std::string created = Q(h["CreateDate"].AsString()) + "," + Q(h["CreateTime"].AsString()) + "," +
                              Q(h["CreateUser"].AsString()) + "," + Q(h["CreateMacID"].AsString());
  // The log's columns without the scan stamps and the transporter, TxTp last.
  std::string columns;
  for (const auto& c : qrec::ColumnsWithout(GrvTables::GLogColumns(),
                                            {"TxTp", "ScanDate", "ScanTime", "ScanUser", "ScanMacID", "Transporter"}))
    columns += "[" + std::string(c.name) + "], ";
  const std::string sql =
      "INSERT INTO STKGLog ( " + columns + "[TxTp] ) SELECT " + Q(h["CO"].AsString()) + "," +
      Q(h["Branch"].AsString()) + "," + Q(h["Account"].AsString()) + "," + Q(h["SubAccount"].AsString()) + "," +
      QI(h["GRVNo"].AsInteger()) + "," + qrec::CopyValue(h, {"GRVDate", qrec::CopyKind::Text}) + "," + Q(h["DocType"].AsString()) + "," + created +
      "," + created + "," + created + "," + created + "," + "'','','',''," + Q(grv ? "G" : "R") + "," + Q(txTp) +
      " WHERE NOT EXISTS ( SELECT [RecID] FROM STKGLog WITH (NOLOCK)" + GLogKey(ctx, txTp) + " )";
  qshell::sg_AddSQL(ctx, sql, "NEW");
  qshell::sg_ExecSQL(ctx);
}

// Committed on its own before the voucher is looked at, so the log follows the
// branch even for a voucher then refused. Its outcome is not looked at: the
// batch runner reports a failure itself.
bool sud_CopySTKGLog(SvrContext& ctx, GrvUpload& up) {
  const auto& t = ctx.CurTrig;
  auto read = qshell::pk_ReadBranch(ctx, "SELECT * FROM STKGLog WITH (NOLOCK)" + GLogKey(ctx, t.TxTp));
  if (!read.ok) {
    const std::string head = std::string(kUnit) + "sud_GetSourceData] Error Reading STKGLog";
    qshell::sg_Log(ctx, head + "\r" + read.error);
    return qshell::sg_TriggerFailed(ctx, qplat::CutText(head + "STKGLog\r" + read.error, 200));
  }
  const qdb::ResultSet& log = read.rows;
  if (log.Eof()) {
    sud_CreateSTKGLog(ctx, up);
    return true;
  }
  const auto& cols = GrvTables::GLogColumns();
  // GRVDate, DocType, the 24 stamps, GRVType and Transporter: all but the key.
  // The posting stamps are HQ's own where the branch has none: a voucher sent
  // again after HQ posted it must not lose the record of that posting.
  const bool branchPosted = !qplat::Trim(log["PostDate"].AsString()).empty();
  qrec::CopyColumns updated;
  for (auto c = cols.begin() + 6; c != cols.end(); ++c) {
    const bool postStamp =
        c->name == "PostDate" || c->name == "PostTime" || c->name == "PostUser" || c->name == "PostMacID";
    if (branchPosted || !postStamp) updated.push_back(*c);
  }
  const std::string insertTxTp = log["GRVType"].AsString() == "G" ? "STKGRV" : "STKRTD";
  const std::string sql =
      qrec::UpsertSQL("SELECT [RecID] FROM STKGLog WITH (NOLOCK) " + GLogKey(ctx, t.TxTp),
                      "UPDATE STKGLog SET " + qrec::CopyAssignments(updated, log) + GLogKey(ctx, t.TxTp),
                      qrec::CopyInsert("STKGLog", cols, log, {{"TxTp", insertTxTp}}));
  qshell::sg_AddSQL(ctx, sql, "NEW");
  qshell::sg_ExecSQL(ctx);
  return true;
}

// Whether HQ holds no creditor posting of the voucher, for an authorised
// voucher about to be refused. A failed look-up fails the trigger: it must not
// read as "not posted".
bool sud_PostingPending(SvrContext& ctx, GrvUpload& up, bool& pending) {
  const auto& t = ctx.CurTrig;
  const auto read =
      qshell::pk_ReadHQ(ctx, qpost::GrvPostedQuery({ctx.CO, ctx.SHCRD, t.Branch, t.TxTp, up.hdrGRVNo}));
  if (!read.ok) {
    qshell::sg_Log(ctx, "[SysUplStkGRV - sud_Validation] Error Reading CRDTxans\r" + read.error);
    return qshell::sg_TriggerFailed(ctx, std::string(kUnit) + "sud_Validation]- Error Reading CRDTxans\r" + read.error);
  }
  pending = read.rows.Eof();
  return true;
}

// A voucher is refused only when HQ has authorised it: its header holds the
// "C" and the server's own user that the authorisation stamps inside its
// transaction. A copy HQ holds without those stamps (its authorisation failed,
// or the outcome never reached the branch) is replaced, so the trigger can
// complete on a later run. An authorised voucher without its creditor posting
// is refused too, but flagged, so the dispatcher can run the posting it still
// lacks when one is due.
bool sud_Validation(SvrContext& ctx, GrvUpload& up) {
  auto read = qshell::pk_ReadHQ(ctx, "SELECT [RecID], [GRVStatus], [AuthUser] FROM STKGRVHead WITH (NOLOCK)" +
                                         Where(ctx, up, Select::Header));
  if (!read.ok) {
    qshell::sg_Log(ctx, "[SysUplStkGRV - sud_Validation] Error Reading STKGRVHead\r" + read.error);
    return qshell::sg_TriggerFailed(ctx, std::string(kUnit) + "sud_Validation]- Error Reading STKGRVHead\r" + read.error);
  }
  auto& hq = read.rows;
  for (hq.First(); !hq.Eof(); hq.Next()) {
    if (qplat::Trim(hq["GRVStatus"].AsString()) == "C" &&
        qplat::SameText(qplat::Trim(hq["AuthUser"].AsString()), ctx.SvrUser)) {
      SysSTKAuthGRV::sagrv_CompleteOrderStatus(ctx, ctx.CurTrig.Account, ctx.CurTrig.TxTp, up.hdrGRVNo);
      bool pending = false;
      if (!sud_PostingPending(ctx, up, pending)) return false;
      if (pending) {
        qshell::sg_Log(ctx, std::string(kUnit) + "sud_Validation] Authorised, no creditor posting found");
        ctx.GRVPostingPending = true;
      } else {
        // A run that stopped between the posting's commit and its
        // recalculation ends here: the balances still follow the posting.
        qpost::RecalcGrvCreditors(ctx, {ctx.CO, ctx.SHCRD, ctx.CurTrig.Branch, ctx.CurTrig.TxTp, up.hdrGRVNo});
      }
      return qshell::sg_TriggerFailed(ctx, std::string(kUnit) + "sud_Validation]- Document Already Uploaded");
    }
  }
  up.replaceHqCopy = !hq.IsEmpty();
  return true;
}

// The creditor's name from the branch; empty when there is none. A read error
// is reported and still gives the empty name.
std::string sud_GetAccountName(SvrContext& ctx, const std::string& account) {
  const auto read = qshell::pk_ReadBranch(ctx, "SELECT [Name] FROM CRDMaster WITH (NOLOCK) WHERE CO = " +
                                                   Q(ctx.CurTrig.CO) + " AND Branch = " + Q(ctx.SHCRD) +
                                                   " AND Account = " + Q(account));
  if (read.ok) return read.rows.Eof() ? "" : read.rows["Name"].AsString();
  const std::string text = std::string(kUnit) + "sud_GetAccountName] Error Reading CRDMaster\r" + read.error;
  qshell::sg_TriggerFailed(ctx, qplat::CutText(text, 200));
  qshell::sg_Log(ctx, text);
  return "";
}

// A return without a supplier row at the branch gets one made from the header.
void sud_WriteDefaultSTKGRVHSupp(SvrContext& ctx, GrvUpload& up) {
  const auto& h = up.Table("STKGRVHead").rows;
  const auto& t = ctx.CurTrig;
  const std::string account = h["Account"].AsString();
  const std::string name = sud_GetAccountName(ctx, account);
  // The voucher table's columns, the transporter after the claim and the
  // foreign total before its tax, as this row has always been written.
  static const std::string names = [] {
    qrec::CopyColumns c = qrec::ColumnsMoved(GrvTables::VoucherTable("STKGRVHSupp").columns, "ClaimTotal", {"Transporter"});
    return qrec::BracketedNames(qrec::ColumnsMoved(c, "CCYRate", {"CCYTotal"}));
  }();
  qshell::sg_AddSQL(ctx,
                    "INSERT INTO STKGRVHSupp ( " + names + " ) VALUES ( " +
                        Q(ctx.CO) + "," + Q(t.Branch) + "," + Q(t.Account) + "," + Q(t.TxTp) + "," +
                        QI(up.hdrGRVNo) + "," + Q(account) + "," + Q(name) + "," + Q(up.hdrDocNo) + "," +
                        QF(h["DocTotalIncl"].AsFloat()) + "," + QF(h["DocTotalExcl"].AsFloat()) + "," +
                        QF(h["DocTax"].AsFloat()) + ",'','0','N','','','0','0','0')");
}

// The ledger lines the copy writes, among HQ's. A branch's ledger holds its
// own lines only, so the branch read names no branch; HQ's holds every
// branch's, where two branches' vouchers of one number and supplier document
// meet. The voucher's lines are those under the source branches and
// accounts its branch lines carry; "" when it has none.
std::string LedgerOwners(GrvUpload& up) {
  auto& rows = up.Table("GLGAccTxans").rows;
  std::set<std::pair<std::string, std::string>> owners;
  for (rows.First(); !rows.Eof(); rows.Next())
    owners.insert({rows["SourceBranch"].AsString(), rows["Account"].AsString()});
  std::string any;
  for (const auto& [branch, account] : owners)
    any += (any.empty() ? "" : " OR ") + std::string("( [SourceBranch] = ") + Q(branch) + " AND [Account] = " +
           Q(account) + " )";
  return any.empty() ? "" : " AND ( " + any + " )";
}

// The earlier HQ copy goes in the same transaction as the new one, so HQ
// never holds the voucher twice nor loses it.
void DeleteHqCopy(SvrContext& ctx, GrvUpload& up) {
  for (const auto& t : up.tables) {
    if (t.name == "STKGRVDDisc") continue;  // never copied
    if (t.select == Select::Ledger) {
      const std::string owners = LedgerOwners(up);
      if (!owners.empty()) qshell::sg_AddSQL(ctx, "DELETE FROM " + t.name + Where(ctx, up, t.select) + owners);
      continue;
    }
    qshell::sg_AddSQL(ctx, "DELETE FROM " + TableNameInSQL(t.name) + Where(ctx, up, t.select));
  }
}

bool sud_WriteTargetData(SvrContext& ctx, GrvUpload& up) {
  const std::string step = std::string(kUnit) + "sud_WriteTargetData] Error Writing Target Data";
  qshell::sg_ClearSQL(ctx);
  try {
    if (up.replaceHqCopy) DeleteHqCopy(ctx, up);
    for (auto& t : up.tables) {
      if (t.name == "STKGRVDDisc") continue;  // read with the voucher, never copied
      const auto& cols = ColumnsOf(t.name);
      if (t.select == Select::Header) {
        // The current row only: one voucher, one header.
        qshell::sg_AddSQL(ctx, qrec::CopyInsert(t.name, cols, t.rows));
      } else {
        for (t.rows.First(); !t.rows.Eof(); t.rows.Next())
          qshell::sg_AddSQL(ctx, qrec::CopyInsert(TableNameInSQL(t.name), cols, t.rows));
      }
      if (t.name == "STKGRVHSupp" && qplat::Trim(ctx.CurTrig.TxTp) == "STKRTD" && t.rows.IsEmpty())
        sud_WriteDefaultSTKGRVHSupp(ctx, up);
    }
  } catch (const qdb::DbError& e) {
    qshell::sg_ClearSQL(ctx);
    return qshell::sg_TriggerFailed(ctx, step, qshell::sg_DbText(e));
  }
  if (!qshell::pk_ExecBatch(ctx, step)) return false;
  return qshell::sg_TriggerDone(ctx, "Transaction Successfull");
}

}  // namespace

bool sud_UploadStkGRV(SvrContext& ctx) {
  const auto& t = ctx.CurTrig;
  const std::string which = "...[" + t.Account + "] - " + t.DocNo;
  qshell::sg_Log(ctx, "[sud_UploadStkGRV] Uploading GRV" + which);
  GrvUpload up = NewUpload();
  if (!sud_GetSourceData(ctx, up)) {
    qshell::sg_Log(ctx, "[sud_UploadStkGRV] Source Data NOT FOUND" + which);
    return false;
  }
  if (!sud_CopySTKGLog(ctx, up)) return false;
  if (!sud_Validation(ctx, up)) return false;
  if (!sud_WriteTargetData(ctx, up)) {
    qshell::sg_Log(ctx, "[sud_UploadStkGRV] Error Writing Target Data" + which);
    return false;
  }
  return true;
}

namespace {
const bool registered = qshell::RegisterProcessor(qshell::Routine::sud_UploadStkGRV, &sud_UploadStkGRV);
}  // namespace

}  // namespace SysUplStkGRV
