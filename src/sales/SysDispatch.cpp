#include "sales/SysDispatch.h"

#include <vector>

#include "db/DbError.h"
#include "platform/Formats.h"
#include "sales/DispatchStock.h"
#include "records/RowCopy.h"
#include "records/TableColumns.h"
#include "shell/ProcessorKit.h"

namespace SysDispatch {

using qplat::Q;
using qrec::CopyKind;
using qshell::SvrContext;

namespace {

// The stock transaction that books a request at HQ.
constexpr const char* kBookingTxTp = "STKDRB";

struct DispatchRequest {
  std::string invoiceNo, item, requestingBranch, dispatchingBranch, account, subAccount, dispatchNo, wh;
  double quantity = 0;
  int64_t lineNo = 0;
  std::string invoiceHeaderBranch;  // read 1's Branch, forwarded as the sub-account
  qdb::ResultSet line;              // read 4: the branch's dispatch line
  qdb::ResultSet header;            // read 5: the branch's dispatch header
  bool hqHeaderFound = false;       // read 6: this branch's header of the note
  qsales::DispatchItem stock;
};

// A failed read: "999999" dialog, Status "5", nothing written.
bool ReadFailed(SvrContext& ctx, const std::string& table, const std::string& error) {
  return qshell::pk_TableError(ctx, table, error, "SysDispatch", "sysd_GetSourceData", "SQL Error Reading " + table);
}

bool NotFound(SvrContext& ctx, const std::string& what, const DispatchRequest& rq) {
  return qshell::sg_TriggerFailed(ctx, what + " NOT FOUND : " + rq.invoiceNo);
}

bool sysd_GetSourceData(SvrContext& ctx, DispatchRequest& rq) {
  const std::string co = Q(ctx.CurTrig.CO);
  struct Read {
    const char* table;  // as the statement and the messages name it
    const char* missing;
    std::string conditions;
    qdb::ResultSet* keep;
  };
  qdb::ResultSet invoiceHeader, scratch;
  const std::string invoice = " WHERE [CO] = " + co + " AND [SourceBranch] = " + Q(rq.requestingBranch) +
                              " AND [DocNo] = " + Q(rq.invoiceNo);
  const std::string note =
      " WHERE [CO] = " + co + " AND [Branch] = " + Q(rq.subAccount) + " AND [DocNo] = " + Q(rq.invoiceNo);
  Read reads[] = {
      {"DocHeader", "Doc Header", invoice, &invoiceHeader},
      {"DocDetails", "Doc DocDetails", invoice + " AND [StockCode] = " + Q(rq.item), &scratch},
      {"DEBDISPINV", "Doc DEBDISPINV", note, &scratch},
      {"DEBDispDet", "DEBDispDet",
       note + " AND [DispatchNo] = " + Q(rq.dispatchNo) + " AND [StockCode] = " + Q(rq.item), &rq.line},
      {"DEBDispHdr", "DEBDispHdr",
       note + " AND [DispatchNo] = " + Q(rq.dispatchNo) + " AND [Account] = " + Q(rq.account), &rq.header},
  };
  const char* tables[] = {"DocHeader", "DocDetails", "DEBDISPINV", "DEBBRDispDet", "DEBBRDispHdr"};
  for (size_t i = 0; i < std::size(reads); ++i) {
    auto read = qshell::pk_ReadBranch(ctx, std::string("SELECT * FROM ") + tables[i] + " WITH (NOLOCK) " +
                                              reads[i].conditions);
    if (!read.ok) return ReadFailed(ctx, reads[i].table, read.error);
    *reads[i].keep = std::move(read.rows);
    if (reads[i].keep->Eof()) return NotFound(ctx, reads[i].missing, rq);
    if (i == 0) rq.invoiceHeaderBranch = invoiceHeader["Branch"].AsString();
  }
  // Branches number their invoices and notes themselves: another branch's
  // note of this number to the same dispatching branch is not this one's. A
  // header filed before headers named the asking branch names none; it still
  // stands for its note.
  const auto hq = qshell::pk_ReadHQ(ctx,
        std::string("SELECT * FROM DEBBRDispHdr WITH (NOLOCK) ") + " WHERE [CO] = " + co + " AND [Branch] = " +
        Q(rq.dispatchingBranch) + " AND [DocNo] = " + Q(rq.invoiceNo) + " AND [DispatchNo] = " + Q(rq.dispatchNo) +
        " AND [Account] = " + Q(rq.account) + " AND [FromBranch] IN (" + Q(rq.requestingBranch) + ", '')");
  if (!hq.ok) return ReadFailed(ctx, "DEBBRDispHdr", hq.error);
  rq.hqHeaderFound = !hq.rows.Eof();
  return true;
}

// A dispatching branch the company does not have would file the note where
// no branch ever reads it, while the stock moved all the same.
bool DispatchingBranchKnown(SvrContext& ctx, const DispatchRequest& rq) {
  const auto read = qshell::pk_ReadHQ(ctx, std::string("SELECT [Branch] FROM SysBranch WITH (NOLOCK) ") +
                                               " WHERE [CO] = " + Q(ctx.CurTrig.CO) + " AND [Branch] = " +
                                               Q(rq.dispatchingBranch));
  if (!read.ok)
    return qshell::pk_TableError(ctx, "SysBranch", read.error, "SysDispatch", "sysd_Process",
                                 "SQL Error Reading SysBranch");
  if (read.rows.Eof())
    return qshell::sg_TriggerFailed(ctx, "[SysDispatch - sysd_Process] Dispatching Branch NOT FOUND : '" +
                                             rq.dispatchingBranch + "' is no branch of company " + ctx.CurTrig.CO);
  return true;
}

// A request HQ already filed is not booked a second time: a run again after
// a lost write-back must not move the stock twice. Branches number their
// invoices and dispatch notes themselves: a request is filed when HQ holds
// its line for its debtor from the branch that asked and that branch's stock
// booking (as sysd_Insert_STKTxan writes it). A line filed before lines
// recorded who asked carries no asking branch; the booking tells whose it is.
enum class Filed { No, Yes, ReadFailed };
Filed AlreadyFiled(SvrContext& ctx, const DispatchRequest& rq) {
  std::string line;
  try {
    line = std::string("SELECT [RecID] FROM DEBBRDispDet WITH (NOLOCK) ") + " WHERE [CO] = " + Q(ctx.CurTrig.CO) +
           " AND [Branch] = " + Q(rq.dispatchingBranch) + " AND [DocNo] = " + Q(rq.invoiceNo) +
           " AND [DispatchNo] = " + qrec::CopyValue(rq.line, {"DispatchNo", CopyKind::Integer}) +
           " AND [StockCode] = " + Q(rq.item) + " AND [Account] = " + Q(rq.line["Account"].AsString()) +
           " AND [FromBranch] IN (" + Q(rq.requestingBranch) + ", '')";
  } catch (const qdb::DbError& e) {
    ReadFailed(ctx, "DEBBRDispDet", e.what());
    return Filed::ReadFailed;
  }
  const auto lines = qshell::pk_ReadHQ(ctx, line);
  if (!lines.ok) {
    ReadFailed(ctx, "DEBBRDispDet", lines.error);
    return Filed::ReadFailed;
  }
  if (lines.rows.Eof()) return Filed::No;
  const std::string booking = std::string("SELECT [RecID] FROM STKTxan WITH (NOLOCK) ") + " WHERE [CO] = " +
                              Q(ctx.CO) + " AND [Branch] = " + Q(ctx.BRANCH) + " AND [TxTp] = " + Q(kBookingTxTp) +
                              " AND [DocNo] = " + Q(rq.invoiceNo) + " AND [RefNo] = " + Q(rq.dispatchNo) +
                              " AND [StockCode] = " + Q(rq.item);
  const auto bookings = qshell::pk_ReadHQ(ctx, booking);
  if (!bookings.ok) {
    ReadFailed(ctx, "STKTxan", bookings.error);
    return Filed::ReadFailed;
  }
  return bookings.rows.Eof() ? Filed::No : Filed::Yes;
}

// The branch's line filed under the dispatching branch, naming the branch
// that asked: the reject answers that branch's line only.
void sysd_Insert_DispDet(SvrContext& ctx, DispatchRequest& rq) {
  qshell::sg_AddSQL(ctx, qrec::CopyInsert("[DEBBRDispDet]", qrec::DEBBRDispDetColumns(), rq.line,
                                          {{"CO", ctx.CurTrig.CO},
                                           {"Branch", rq.dispatchingBranch},
                                           {"FromBranch", rq.requestingBranch}}));
}

// The branch's header, from the branch that asked to the dispatching branch
// and not yet dispatched. The header is found again by the branch that asked,
// so that is what it names, whatever the branch's own row holds.
void sysd_Insert_DispHdr(SvrContext& ctx, DispatchRequest& rq) {
  qshell::sg_AddSQL(ctx, qrec::CopyInsert("[DEBBRDispHdr]", qrec::DEBBRDispHdrColumns(), rq.header,
                                          {{"CO", ctx.CurTrig.CO},
                                           {"Branch", rq.dispatchingBranch},
                                           {"FromBranch", rq.requestingBranch},
                                           {"ToBranch", rq.dispatchingBranch},
                                           {"Status", "0"}}));
}

bool Get_Stock_Info(SvrContext& ctx, DispatchRequest& rq) {
  if (!qsales::GetDispatchItem(ctx, rq.requestingBranch, rq.requestingBranch, rq.invoiceNo, rq.item, rq.quantity,
                               rq.stock))
    return false;
  rq.lineNo = rq.stock.lineNo;
  return true;
}

void sysd_Insert_STKTxan(SvrContext& ctx, DispatchRequest& rq) {
  qsales::DispatchStkTxan t;
  t.co = ctx.CO;
  t.branch = ctx.BRANCH;
  t.stockCode = rq.item;
  t.txTp = kBookingTxTp;
  t.tranDate = ctx.SvrDate;
  t.ap = ctx.CurAP;
  t.docNo = rq.invoiceNo;
  t.refNo = rq.dispatchNo;
  t.qty = rq.quantity;
  t.details = "Dispatch request from Branch: " + rq.requestingBranch;
  // HQ on hand of the requesting branch's item and warehouse, before the change.
  t.onhand = qsales::DispatchOnhand(ctx, "SysDispatch", rq.requestingBranch, rq.wh, rq.item, rq.invoiceNo);
  t.wh = rq.wh;
  t.version = ctx.PrgVersion;
  t.item = rq.stock;
  qshell::sg_AddSQL(ctx, qsales::DispatchStkTxanInsert(ctx, t));
}

// On hand goes down and awaiting dispatch up by the line's quantity; a
// missing balance row is not created.
void sysd_Update_STKBalance(SvrContext& ctx, DispatchRequest& rq) {
  qshell::sg_AddSQL(ctx, qsales::DispatchStkBalanceUpdate(ctx, rq.requestingBranch, rq.item, std::nullopt, rq.wh,
                                                          rq.invoiceNo, rq.quantity));
}

bool sysd_Write_Trigger(SvrContext& ctx, DispatchRequest& rq) {
  return qsales::QueueDispatchTrigger(ctx,
                                      {"DEBDSP", rq.dispatchingBranch, rq.account, rq.invoiceHeaderBranch, rq.invoiceNo,
                                       rq.requestingBranch, rq.item, rq.dispatchNo, rq.wh, rq.lineNo, rq.quantity},
                                      "[SysDispatch - sysd_Write_Trigger]");
}

}  // namespace

bool sysd_Process(SvrContext& ctx) {
  DispatchRequest rq;
  const auto& t = ctx.CurTrig;
  rq.invoiceNo = t.DocNo;
  rq.item = t.StockCode;
  rq.requestingBranch = t.Branch;
  rq.dispatchingBranch = t.Description1;
  rq.account = t.Account;
  rq.subAccount = t.SubAccount;
  rq.dispatchNo = t.Text1;
  rq.wh = t.Text3;
  if (!qsales::ReadDispatchNumbers(ctx, "[SysDispatch - sysd_Process]", rq.quantity, rq.lineNo)) return false;
  qshell::sg_ClearSQL(ctx);
  if (!DispatchingBranchKnown(ctx, rq) || !sysd_GetSourceData(ctx, rq)) return false;
  switch (AlreadyFiled(ctx, rq)) {
    case Filed::ReadFailed: return false;
    case Filed::Yes:
      qshell::sg_TriggerDone(ctx, "Dispatch Request already at HQ : " + rq.invoiceNo + " - not booked again");
      return true;
    case Filed::No: break;
  }
  sysd_Insert_DispDet(ctx, rq);
  if (!rq.hqHeaderFound) sysd_Insert_DispHdr(ctx, rq);
  if (!Get_Stock_Info(ctx, rq)) {
    qshell::sg_ClearSQL(ctx);
    NotFound(ctx, "Doc DocDetails - STKMaster", rq);
    return false;
  }
  sysd_Insert_STKTxan(ctx, rq);
  sysd_Update_STKBalance(ctx, rq);
  if (!sysd_Write_Trigger(ctx, rq)) {
    qshell::sg_ClearSQL(ctx);
    return false;
  }
  return qshell::pk_ExecBatch(ctx, "[SysDispatch - sysd_Process] Error Writing Dispatch Request");
}

namespace {
const bool registered = qshell::RegisterProcessor(qshell::Routine::sysd_Process, &sysd_Process);
}  // namespace

}  // namespace SysDispatch
