#include "sales/SysDispatchReject.h"

#include "platform/Formats.h"
#include "sales/DispatchStock.h"
#include "records/RowCopy.h"
#include "shell/ProcessorKit.h"

namespace SysDispatchReject {

using qplat::Q;
using qrec::CopyKind;
using qshell::SvrContext;

namespace {

struct DispatchReject {
  std::string invoiceNo, item, linkCode, invoicingBranch, dispatchingBranch, account, subAccount, brDispatchNo, wh;
  double quantity = 0;  // the trigger's, then the branch line's DispatchQty
  int64_t lineNo = 0;
  std::string invoiceHeaderBranch;  // read 1's Branch, forwarded as the sub-account
  int64_t dispatchNo = 0;           // the line's HQ dispatch number
  std::string brDispStatus;
  qdb::ResultSet line;      // read 4
  qdb::ResultSet header;    // read 5
  qdb::ResultSet hqLine;    // HQ's line of the dispatch
  qdb::ResultSet hqHeader;  // HQ's header of the dispatch
  qsales::DispatchItem stock;
};

bool ReadFailed(SvrContext& ctx, const std::string& table, const std::string& routine, const std::string& error) {
  return qshell::pk_TableError(ctx, table, error, "SysDispatchReject", routine, "SQL Error Reading " + table);
}

bool NotFound(SvrContext& ctx, const std::string& what, const DispatchReject& rj) {
  return qshell::sg_TriggerFailed(ctx, what + " NOT FOUND : " + rj.invoiceNo);
}

struct Read {
  const char* table;    // as the statement names it
  const char* word;     // as the error messages name it
  const char* missing;  // as the not-found message names it
  std::string conditions;
  qdb::ResultSet* keep;
};

// Runs the reads in order on one connection; the first that fails or finds
// nothing ends them with Status "5". after(i) runs once read i found its row.
template <class After>
bool RunReads(SvrContext& ctx, DispatchReject& rj, qdb::DbConnection& conn, Read* reads, size_t n,
              const std::string& routine, After after) {
  for (size_t i = 0; i < n; ++i) {
    auto read = qshell::pk_Read(ctx, conn, std::string("SELECT * FROM ") + reads[i].table + " WITH (NOLOCK) " +
                                  reads[i].conditions);
    if (!read.ok) return ReadFailed(ctx, reads[i].word, routine, read.error);
    *reads[i].keep = std::move(read.rows);
    if (reads[i].keep->Eof()) return NotFound(ctx, reads[i].missing, rj);
    after(i);
  }
  return true;
}

// The dispatching branch holds the notes of every branch that asked it, and
// branches number their invoices and notes themselves: a note is the asking
// (invoicing) branch's. A row filed before notes recorded who asked names
// none; it is taken as before, after a row that names the branch.
std::string AskedBy(const DispatchReject& rj) {
  return " AND [FromBranch] IN (" + Q(rj.invoicingBranch) + ", '') ORDER BY [FromBranch] DESC";
}

bool sysdr_GetSourceData(SvrContext& ctx, DispatchReject& rj) {
  const std::string co = Q(ctx.CurTrig.CO);
  qdb::ResultSet invoiceHeader, scratch;
  const std::string invoice = " WHERE [CO] = " + co + " AND [SourceBranch] = " + Q(rj.invoicingBranch) +
                              " AND [DocNo] = " + Q(rj.invoiceNo);
  const std::string dispatching =
      " WHERE [CO] = " + co + " AND [Branch] = " + Q(rj.dispatchingBranch) + " AND [DocNo] = " + Q(rj.invoiceNo);
  // Only HQ is given the asking branch of a line at start-up: a branch
  // database of an older build has none, and its line is then told by the
  // answer's number alone, as before; its header names the asker either way.
  const bool lineNamesAsker = ctx.vData.Branch.HasColumn("DEBBRDispDet", "FromBranch");
  Read reads[] = {
      {"DocHeader", "DocHeader", "Doc Header", invoice, &invoiceHeader},
      {"DocDetails", "DocDetails", "Doc DocDetails", invoice + " AND [StockCode] = " + Q(rj.item), &scratch},
      {"DEBDISPINV", "DEBDISPINV", "Doc DEBDISPINV",
       " WHERE [CO] = " + co + " AND [Branch] = " + Q(rj.subAccount) + " AND [DocNo] = " + Q(rj.invoiceNo),
       &scratch},
      {"DEBBRDispDet", "DEBDispDet", "DEBDispDet",
       dispatching + " AND [BRDispatchNo] = " + Q(rj.brDispatchNo) + " AND [StockCode] = " + Q(rj.item) +
           (lineNamesAsker ? AskedBy(rj) : std::string()),
       &rj.line},
      {"DEBBRDispHdr", "DEBBRDispHdr", "DEBBRDispHdr", "", &rj.header},
  };
  return RunReads(ctx, rj, ctx.vData.Branch, reads, std::size(reads), "sysd_GetSourceData", [&](size_t i) {
    if (i == 0) rj.invoiceHeaderBranch = invoiceHeader["Branch"].AsString();
    if (i == 3) {
      rj.dispatchNo = rj.line["DispatchNo"].AsInteger();
      rj.brDispStatus = rj.line["BRDispStatus"].AsString();
      rj.quantity = rj.line["DispatchQty"].AsFloat();
      reads[4].conditions = dispatching + " AND [DispatchNo] = " + qplat::QI(rj.dispatchNo) + AskedBy(rj);
    }
  });
}

bool sysdr_GetLocalData(SvrContext& ctx, DispatchReject& rj) {
  const std::string line = " WHERE [CO] = " + Q(ctx.CurTrig.CO) + " AND [Branch] = " + Q(rj.dispatchingBranch) +
                           " AND [DocNo] = " + Q(rj.invoiceNo) + " AND [DispatchNo] = " + qplat::QI(rj.dispatchNo);
  Read reads[] = {
      {"DEBBRDispDet", "DEBDispDet", "DEBDispDet", line + " AND [StockCode] = " + Q(rj.item) + AskedBy(rj),
       &rj.hqLine},
      {"DEBBRDispHdr", "DEBBRDispHdr", "DEBBRDispHdr", line + AskedBy(rj), &rj.hqHeader},
  };
  return RunReads(ctx, rj, ctx.vData.Quenlor, reads, std::size(reads), "sysdr_GetLocalData", [](size_t) {});
}

bool Get_Stock_Info(SvrContext& ctx, DispatchReject& rj) {
  const std::string& master = rj.brDispStatus == "R" ? rj.invoicingBranch : rj.dispatchingBranch;
  if (!qsales::GetDispatchItem(ctx, master, rj.invoicingBranch, rj.invoiceNo, rj.item, rj.quantity, rj.stock))
    return false;
  rj.lineNo = rj.stock.lineNo;
  return true;
}

// HQ's line the reject answers is the one read found: the invoicing
// branch's, or one filed before lines named who asked.
void sysdr_Update_DispDet(SvrContext& ctx, DispatchReject& rj) {
  const auto& l = rj.line;
  qshell::sg_AddSQL(ctx, std::string("UPDATE [DEBBRDispDet] SET ") + "[BROnhand] = " +
                             qrec::CopyValue(l, {"BROnhand", CopyKind::Float}) + "," + "[BRDispatchNo] = " +
                             qrec::CopyValue(l, {"BRDispatchNo", CopyKind::Integer}) + "," + "[BRDispDate] = " +
                             qrec::CopyValue(l, {"BRDispDate", CopyKind::Text}) + "," + "[BRDispStatus] = " +
                             qrec::CopyValue(l, {"BRDispStatus", CopyKind::Text}) + "," + "[BRDispNotes] = " +
                             qrec::CopyValue(l, {"BRDispNotes", CopyKind::Text}) + " WHERE [CO] = " +
                             Q(ctx.CurTrig.CO) + " AND [Branch] = " + Q(rj.dispatchingBranch) +
                             " AND [StockCode] = " + Q(rj.item) + " AND [LinkCode] = " + Q(rj.linkCode) +
                             " AND [DispatchNo] = " + qplat::QI(rj.dispatchNo) + " AND [DocNo] = " + Q(rj.invoiceNo) +
                             " AND [FromBranch] = " + Q(rj.hqLine["FromBranch"].AsString()));
}

// Every HQ dispatch header of the invoice for that branch, whatever its
// number, from the branch that asked as HQ's header read found it.
void sysdr_Update_DispHdr(SvrContext& ctx, DispatchReject& rj) {
  const auto& h = rj.header;
  qshell::sg_AddSQL(ctx, std::string("UPDATE [DEBBRDispHdr] SET ") + "[Status] = " +
                             qrec::CopyValue(h, {"Status", CopyKind::Text}) + "," + " [DTODate] = " +
                             Q(qshell::sg_Date(ctx)) + "," + " [DTOTime] = " + Q(qshell::sg_Time()) + "," +
                             " [DTOUser] = " + Q(ctx.SvrUser) + "," + " [DTOMacID] = " + Q(ctx.MacID) + "," +
                             "[BRDispStatus] = " + qrec::CopyValue(h, {"BRDispStatus", CopyKind::Text}) +
                             " WHERE [CO] = " + Q(ctx.CurTrig.CO) + " AND [Branch] = " + Q(rj.dispatchingBranch) +
                             " AND [DocNo] = " + Q(rj.invoiceNo) +
                             " AND [FromBranch] = " + Q(rj.hqHeader["FromBranch"].AsString()));
}

// Branches that file their invoices under one sharing branch can hold one
// invoice number each: the record is the debtor's. One that names no debtor
// is marked as before.
void sysdr_Update_DispInv(SvrContext& ctx, DispatchReject& rj) {
  qshell::sg_AddSQL(ctx, std::string("UPDATE [DEBDispInv] SET ") + " [Status] = " + Q("P") + "," + " [DTODate] = " +
                             Q(qshell::sg_Date(ctx)) + "," + " [DTOTime] = " + Q(qshell::sg_Time()) + "," +
                             " [DTOUser] = " + Q(ctx.SvrUser) + "," + " [DTOMacID] = " + Q(ctx.MacID) + "," +
                             " [Comment] = " +
                             Q("Partial status auto-refresh: Some items on the invoice were returned or dispatched.") +
                             " WHERE [CO] = " + Q(ctx.CurTrig.CO) + " AND [Branch] = " + Q(rj.subAccount) +
                             " AND [DocNo] = " + Q(rj.invoiceNo) + " AND [Account] IN (" + Q(rj.account) + ", '')");
}

void sysdr_Insert_STKTxan(SvrContext& ctx, DispatchReject& rj) {
  qsales::DispatchStkTxan t;
  t.co = ctx.CO;
  t.branch = ctx.BRANCH;
  t.stockCode = rj.item;
  t.txTp = "STKDRR";
  t.tranDate = ctx.SvrDate;
  t.ap = ctx.CurAP;
  t.docNo = rj.invoiceNo;
  t.refNo = qplat::IntToStr(rj.dispatchNo);
  t.qty = rj.quantity;
  t.details = "Dispatch rejected at: " + rj.dispatchingBranch;
  // HQ on hand of the item and warehouse of the branch the reject books, before the change.
  t.onhand = qsales::DispatchOnhand(ctx, "SysDispatchReject",
                                    rj.brDispStatus == "R" ? rj.invoicingBranch : rj.dispatchingBranch, rj.wh, rj.item,
                                    rj.invoiceNo);
  t.wh = rj.wh;
  t.version = ctx.PrgVersion;
  t.item = rj.stock;
  qshell::sg_AddSQL(ctx, qsales::DispatchStkTxanInsert(ctx, t));
}

// The signs are those of the request: on hand down, awaiting dispatch up.
void sysdr_Update_STKBalance(SvrContext& ctx, DispatchReject& rj) {
  qshell::sg_AddSQL(ctx, qsales::DispatchStkBalanceUpdate(ctx, rj.invoicingBranch, rj.item, rj.linkCode, rj.wh,
                                                          rj.invoiceNo, rj.quantity));
}

bool sysdr_Write_Trigger(SvrContext& ctx, DispatchReject& rj) {
  return qsales::QueueDispatchTrigger(
      ctx,
      {"DEBDSR", rj.invoicingBranch, rj.account, rj.invoiceHeaderBranch, rj.invoiceNo, rj.dispatchingBranch, rj.item,
       qplat::IntToStr(rj.dispatchNo), rj.wh, rj.lineNo, rj.quantity},
      "[SysDispatchReject - sysdr_Write_Trigger]");
}

}  // namespace

bool sysdr_Process(SvrContext& ctx) {
  DispatchReject rj;
  const auto& t = ctx.CurTrig;
  rj.invoiceNo = t.DocNo;
  rj.item = t.StockCode;
  rj.linkCode = t.LinkCode;
  rj.dispatchingBranch = t.Branch;
  rj.invoicingBranch = t.Description1;
  rj.account = t.Account;
  rj.subAccount = t.SubAccount;
  rj.brDispatchNo = t.Text1;
  rj.wh = t.Text3;
  if (!qsales::ReadDispatchNumbers(ctx, "[SysDispatchReject - sysdr_Process]", rj.quantity, rj.lineNo)) return false;
  qshell::sg_ClearSQL(ctx);
  if (!sysdr_GetSourceData(ctx, rj)) return false;
  // A line missing at HQ ends "5" with nothing queued.
  if (sysdr_GetLocalData(ctx, rj)) {
    if (!Get_Stock_Info(ctx, rj)) return NotFound(ctx, "Doc DocDetails - STKMaster", rj);
    // HQ's line of the invoicing branch already holds this reject: a run
    // again after a lost write-back must not move the stock a second time.
    if (rj.brDispStatus == "R" && rj.hqLine["BRDispStatus"].AsString() == "R" &&
        rj.hqLine["BRDispatchNo"].AsString() == rj.line["BRDispatchNo"].AsString())
      return qshell::sg_TriggerDone(ctx, "Dispatch Reject already at HQ : " + rj.invoiceNo + " - not applied again");
    if (rj.brDispStatus == "R") {
      sysdr_Update_DispDet(ctx, rj);
      sysdr_Update_DispHdr(ctx, rj);
      sysdr_Update_DispInv(ctx, rj);
      sysdr_Insert_STKTxan(ctx, rj);
      sysdr_Update_STKBalance(ctx, rj);
      if (!sysdr_Write_Trigger(ctx, rj)) {
        qshell::sg_ClearSQL(ctx);
        return false;
      }
    }
  }
  return qshell::pk_ExecBatch(ctx, "[SysDispatchReject - sysdr_Process] Error Writing Dispatch Reject");
}

namespace {
const bool registered = qshell::RegisterProcessor(qshell::Routine::sysdr_Process, &sysdr_Process);
}  // namespace

}  // namespace SysDispatchReject
