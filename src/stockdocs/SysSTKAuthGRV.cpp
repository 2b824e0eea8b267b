#include "stockdocs/SysSTKAuthGRV.h"

#include <string>

#include "db/DbError.h"
#include "platform/Formats.h"
#include "records/vtStkBalance.h"
#include "records/vtStkDailyStats.h"
#include "posting/WooStockQty.h"
#include "shell/ProcessorKit.h"
#include "shell/SysGen.h"

namespace SysSTKAuthGRV {

using qplat::Q;
using qplat::QF;
using qplat::QI;
using qplat::Trim;
using qshell::sg_Round;
using qshell::SvrContext;

namespace {

// One authorisation: the inputs, what the header and the period gave, and the
// failure text. Built per trigger, so nothing carries over to the next one.
struct GrvAuth {
  explicit GrvAuth(SvrContext& c) : ctx(c) {}
  SvrContext& ctx;
  int64_t grvNo = 0;
  std::string account, txTp;  // from the inputs, then from the header
  int64_t orderNo = 0;
  std::string wh;             // the lines' default warehouse
  int64_t ap = 0;             // the posting period
  std::string statsDate;      // the date the daily statistics are kept under
  std::string message;        // the cause the trigger ends with when refused

  bool Fail(const std::string& text) {
    message = text;
    return false;
  }
};

// The working values of one line, in packs unless named otherwise.
struct LineValues {
  double linkQty = 0, freeLinkQty = 0, totQty = 0;
  double unitCostExcl = 0, unitCostIncl = 0;
  std::string effType;  // "STKRTD" for a returned line, else the voucher's type
};

bool CompanyParamY(const SvrContext& ctx, int no) { return Trim(ctx.ParamTables.par_CO[no]) == "Y"; }

bool sagrv_Validate_GRV(GrvAuth& a) {
  auto& ctx = a.ctx;
  qdb::ResultSet rs;
  auto read = qshell::pk_ReadHQ(ctx, "SELECT * FROM STKGRVHead WITH (NOLOCK) WHERE [CO] = " + Q(ctx.CurTrig.CO) +
                                 " AND [Branch] = " + Q(ctx.CurTrig.Branch) + " AND [Account] = " + Q(a.account) +
                                 " AND [TxTp] = " + Q(a.txTp) + " AND [GRVNo] = " + QI(a.grvNo));
  if (!read.ok)
    return a.Fail("[SysSTKAuthGRV : sagrv_Validate_GRV]-SQL Error on Table: STKGRVHead :-\r" + read.error);
  rs = std::move(read.rows);
  try {
    if (rs.Eof())
      return a.Fail("[SysSTKAuthGRV - sagrv_Read_STKGRVHead] GRV NOT FOUND On Local Database: " +
                    std::to_string(a.grvNo));
    a.account = rs["Account"].AsString();
    a.orderNo = rs["OrderNo"].AsInteger();
    a.wh = rs["WH"].AsString();
    a.txTp = rs["TxTp"].AsString();
  } catch (const qdb::DbError& e) {
    return a.Fail("[SysSTKAuthGRV : sagrv_Validate_GRV]-SQL Error on Table: STKGRVHead :-\r" + qshell::sg_DbText(e));
  }
  return true;
}

bool sagrv_ValidAP(GrvAuth& a) {
  auto& ctx = a.ctx;
  const std::string date = qshell::sg_Date(ctx);
  const std::string head = "[SysSTKAuthGRV : sagrv_ValidAP]-";
  auto read = qshell::pk_ReadHQ(ctx, "SELECT TOP 1 [AP], [APOpen], [APActive] FROM SysAP WITH (NOLOCK) WHERE [CO] = " +
                                      Q(ctx.CO) + " AND [FromDate] <= " + Q(date) + " AND [ToDate] >= " + Q(date));
  if (!read.ok) return a.Fail(head + " SQL Error on Table: SYSAP :-\r" + read.error);
  try {
    auto& rs = read.rows;
    if (rs.Eof()) return a.Fail(head + "NO Period Found for Date : " + date);
    std::string message;
    if (rs["APOpen"].AsString() == "N") message = head + "Accounting Period for : " + date + " is NOT OPEN ";
    if (rs["APActive"].AsString() == "N") message = head + "Accounting Period for : " + date + " is NOT ACTIVE ";
    if (!message.empty()) return a.Fail(message);
    a.ap = rs["AP"].AsInteger();
  } catch (const qdb::DbError& e) {
    return a.Fail(head + " SQL Error on Table: SYSAP :-\r" + qshell::sg_DbText(e));
  }
  return true;
}

// The voucher's own stock transaction dates its statistics; without one (or
// when it cannot be read) the server date stands. The upload files the
// movements under the voucher's branch, whichever branch's stock it shares:
// under the sharing branch another branch's voucher of the number would date
// them.
void sagrv_Get_STKTxan_Date(GrvAuth& a) {
  auto& ctx = a.ctx;
  a.statsDate = qshell::sg_Date(ctx);
  auto read = qshell::pk_ReadHQ(ctx, "SELECT [TranDate], [AP] FROM STKTxan WITH (NOLOCK) WHERE [CO] = " + Q(ctx.CO) +
                                      " AND [Branch] = " + Q(ctx.CurTrig.Branch) + " AND [TxTp] = " + Q(a.txTp) +
                                      " AND [RefNo] = " + QI(a.grvNo));
  if (!read.ok) return;
  try {
    auto& rs = read.rows;
    if (!rs.Eof()) a.statsDate = rs["TranDate"].AsString();
  } catch (const qdb::DbError&) {
  }
}

LineValues WorkingValues(const GrvAuth& a, const qdb::ResultSet& l) {
  LineValues v;
  const double recvQty = l["RecvQty"].AsFloat(), freeQty = l["RecvFreeQty"].AsFloat(),
               units = l["Units"].AsFloat();
  v.linkQty = recvQty * units;
  v.freeLinkQty = freeQty * units;
  v.totQty = recvQty + freeQty;
  const double docDisc = l["RecvDocDisc"].AsFloat(), docCharges = l["RecvDocCharges"].AsFloat();
  const double discPerPack = docDisc > 0 && recvQty > 0 ? sg_Round(4, docDisc / recvQty) : 0;
  const double chargesPerPack = docCharges > 0 && recvQty > 0 ? sg_Round(4, docCharges / recvQty) : 0;
  const double net = l["RecvPrice"].AsFloat() + chargesPerPack - discPerPack;
  const double factor = l["TaxRate"].AsFloat() / 100 + 1;
  if (l["TaxIndicator"].AsString() == "I") {
    v.unitCostIncl = net;
    v.unitCostExcl = sg_Round(5, net / factor);
  } else {
    v.unitCostExcl = net;
    v.unitCostIncl = sg_Round(5, net * factor);
  }
  v.effType = l["ReturnLine"].AsString() == "Y" ? "STKRTD" : a.txTp;
  return v;
}

// False when a snapshot the line needs is missing; rebate is the snapshot's
// rebate per single unit (0 when the row is not read).
bool sagrv_Read_STKGRVDAvgCosts(GrvAuth& a, const qdb::ResultSet& l, double& rebate) {
  auto& ctx = a.ctx;
  rebate = 0;
  bool needed = false;
  std::string kind;
  if (a.txTp == "STKGRV") {
    needed = true;
    kind = "GRV";
  } else if (a.txTp == "STKRTD") {
    needed = qshell::sg_GetParam(ctx, ctx.CurTrig.CO, ctx.CurTrig.Branch, "STK", "", "220") == "Y";
    kind = "RTD";
  }
  if (!needed) return true;
  const std::string stockCode = l["StockCode"].AsString(), linkCode = l["LinkCode"].AsString();
  bool found = false;
  auto read = qshell::pk_ReadHQ(ctx, "SELECT * FROM STKGRVDAvgCosts WITH (NOLOCK) WHERE [CO] = " + Q(ctx.CurTrig.CO) +
                                      " AND [Branch] = " + Q(ctx.CurTrig.Branch) + " AND [TxTp] = " + Q(a.txTp) +
                                      " AND [GRVNo] = " + QI(a.grvNo) + " AND [StockCode] = " + Q(stockCode) +
                                      " AND [LinkCode] = " + Q(linkCode));
  try {
    auto& rs = read.rows;
    if (read.ok && !rs.Eof()) {
      found = true;
      rebate = rs["NewUnitRebAmnt"].AsFloat();
    }
  } catch (const qdb::DbError&) {
    found = false;  // a row that cannot be read is a missing row
  }
  if (!found)
    return a.Fail("[SysSTKAuthGRV : sagrv_DetailLines]- " + kind + " - GRVD AvgCost Record NOT FOUND " + stockCode +
                  "-" + linkCode);
  return true;
}

bool AddBalance(GrvAuth& a, const std::string& co, const std::string& branch, const std::string& stockCode,
                const std::string& wh, double onhand, double purOrder, int64_t grvNo, std::string& result) {
  auto& ctx = a.ctx;
  qrec::TStkBalance b;
  b.Prepare();
  b.CO = co;
  b.Branch = branch;
  b.StockCode = stockCode;
  b.WH = wh;
  b.Onhand = onhand;
  b.PurOrder = purOrder;
  b.LastSupplier = a.account;
  b.LastGRVNo = grvNo;
  b.DTODate = qshell::sg_Date(ctx);
  b.DTOTime = qshell::sg_Time();
  b.DTOUser = ctx.SvrUser;
  b.DTOMacID = ctx.MacID;
  return qshell::pk_AddRecordRow(ctx, b, [&](const std::string& refused) {
    result = refused;
    return false;
  });
}

bool sagrv_UpdateStkBalance(GrvAuth& a, const qdb::ResultSet& l, const LineValues& v, const std::string& wh) {
  const std::string stockType = l["StockType"].AsString();
  if (stockType == "X" || stockType == "M") return true;
  double qty = v.linkQty + v.freeLinkQty;
  if (qty == 0) return true;
  if (v.effType == "STKRTD") qty = -qty;
  std::string result;
  if (!AddBalance(a, l["CO"].AsString(), l["Branch"].AsString(), l["StockCode"].AsString(), wh, qty,
                  v.effType == "STKGRV" ? -qty : 0, l["GRVNo"].AsInteger(), result))
    return a.Fail("[SysSTKAuthGRV : sagrv_UpdateStkBalance] - " + result);
  return true;
}

// A kit holds no stock of its own: its components move, each by its units
// per kit times the packs received.
bool sagrv_Update_KIT_Balances(GrvAuth& a, const qdb::ResultSet& l, const LineValues& v, qdb::ResultSet& components,
                               const std::string& lineWh) {
  auto& ctx = a.ctx;
  std::string type = a.txTp, wh = lineWh;
  if (l["ReturnLine"].AsString() == "Y") {
    type = "STKRTD";
    wh = ctx.ParamTables.par_Branch[4];
  }
  for (components.First(); !components.Eof(); components.Next()) {
    double compQty = static_cast<double>(components["KitUnits"].AsInteger()) * components["KitQty"].AsFloat() * v.totQty;
    if (type == "STKRTD") compQty = -compQty;
    const double purOrder = type == "STKGRV" && a.orderNo != 0 ? -compQty : 0;
    const std::string code = components["KitStockCode"].AsString();
    std::string result;
    if (!AddBalance(a, components["CO"].AsString(), components["Branch"].AsString(), code, wh, compQty, purOrder,
                    a.grvNo, result))
      return a.Fail("[sagrv_Update_KIT_Balances] Update Balance for KITS: " + code + "\r" + result);
  }
  return true;
}

bool sagrv_Get_KITDetails(GrvAuth& a, const std::string& stockCode, qdb::ResultSet& components) {
  auto& ctx = a.ctx;
  auto read = qshell::pk_ReadHQ(ctx, "SELECT * FROM STKKitMaster WITH (NOLOCK) WHERE [CO] = " + Q(ctx.CO) +
                                         " AND [Branch] = " + Q(ctx.SHSTK) + " AND [StockCode] = " + Q(stockCode) +
                                         " ORDER BY [KitQty] ");
  if (read.ok) {
    components = std::move(read.rows);
    if (!components.Eof()) return true;
  }
  return a.Fail("[SysSTKAuthGRV : sagrv_DetailLines] NO Kit Child Items Linked to : " + stockCode);
}

bool sagrv_Update_StkDailyStats(GrvAuth& a, const qdb::ResultSet& l, const LineValues& v) {
  auto& ctx = a.ctx;
  qrec::TStkDailyStats s(ctx.vData.Quenlor);
  s.Prepare();
  s.CO = ctx.CO;
  s.Branch = ctx.SHSTK;
  s.StockCode = l["StockCode"].AsString();
  s.LinkCode = l["LinkCode"].AsString();
  s.Period = a.ap != 0 ? a.ap : ctx.CurAP;
  s.DayNo = a.statsDate.size() >= 10 ? qplat::StrToIntDef(a.statsDate.substr(8, 2), 0) : 0;
  const double value = l["RecvTotal"].AsFloat() + l["RecvDocCharges"].AsFloat() - l["RecvDocDisc"].AsFloat();
  if (v.effType == "STKGRV") {
    s.GRVQty = l["RecvQty"].AsFloat();
    s.GRVLinkQty = v.linkQty;
    s.GRVTotalExcl = value;
  } else if (v.effType == "STKRTD") {
    s.ReturnQty = l["RecvQty"].AsFloat();
    s.ReturnCostEx = v.unitCostExcl;
    s.ReturnExcl = value;
  }
  return qshell::pk_AddRecordRow(ctx, s, [&](const std::string& result) {
    return a.Fail("[SysSTKAuthGRV : sagrv_Update_StkDailyStats] - " + result);
  });
}

// The order a voucher receives is its own branch's: the order upload files it
// under the branch that ordered, and branches number their own orders, so the
// purchasing-sharing branch may hold another branch's order of the number (of
// this supplier or another). The received quantities are added to what the
// row holds when the batch runs, not to what was read before it: two lines of
// one item on a voucher then both count.
bool sagrv_UpdatePurOrderLines(GrvAuth& a, const qdb::ResultSet& l, const LineValues& v) {
  auto& ctx = a.ctx;
  if (a.orderNo <= 0) return true;
  qdb::ResultSet rs;
  const std::string failed = "[SysSTKAuthGRV][sagrv_UpdatePurOrderLines] SQL Error on Table: PURORDDET :-\r";
  std::string sql;
  try {
    sql =
        "SELECT [RecID], [Quantity], [BalQty], [RecvQty], [RecFreeQty], [BalFreeQty], [GRVQuantity] FROM PUROrdDet "
        "WITH (NOLOCK) WHERE [CO] = " +
        Q(ctx.CO) + " AND [Branch] = " + Q(ctx.CurTrig.Branch) + " AND [Account] = " + Q(a.account) +
        " AND [OrderNo] = " + QI(a.orderNo) + " AND [StockCode] = " + Q(l["StockCode"].AsString()) +
        " AND [LinkCode] = " + Q(l["LinkCode"].AsString());
  } catch (const qdb::DbError& e) {
    return a.Fail(failed + qshell::sg_DbText(e));
  }
  auto read = qshell::pk_ReadHQ(ctx, sql);
  if (!read.ok) return a.Fail(failed + read.error);
  rs = std::move(read.rows);
  if (rs.Eof()) return true;
  const std::string recv = QF(l["RecvQty"].AsFloat()), free = QF(l["RecvFreeQty"].AsFloat());
  qshell::sg_AddSQL(ctx, "UPDATE PUROrdDet SET [BalQty] = [Quantity] - ([RecvQty] + " + recv +
                             "), [RecvQty] = [RecvQty] + " + recv + ", [RecFreeQty] = [RecFreeQty] + " + free +
                             ", [BalFreeQty] = [BalFreeQty] - " + free + ", [GRVCostExcl] = " + QF(v.unitCostExcl) +
                             ", [GRVCostIncl] = " + QF(v.unitCostIncl) + " WHERE [RecID] = " +
                             QI(rs["RecID"].AsInteger()));
  return true;
}

// Last costs and rebates of every pack size of the item, from the cost of one
// single unit.
bool sagrv_UpdateAvgCosts(GrvAuth& a, const qdb::ResultSet& l, const LineValues& v, double unitRebate) {
  auto& ctx = a.ctx;
  qdb::ResultSet packs;
  auto read = qshell::pk_ReadHQ(ctx, "SELECT [RecID], [Units], [CostDecimal] FROM STKMaster WITH (NOLOCK) WHERE [CO] = " +
                                     Q(ctx.CO) + " AND [Branch] = " + Q(ctx.SHSTK) +
                                     " AND [StockCode] = " + Q(l["StockCode"].AsString()) + " ORDER BY [Units] ");
  if (!read.ok) {
    return a.Fail("[SysSTKAuthGRV : sagrv_UpdateAvgCosts] SQL Error on Table: STKMASTER :-\r" + read.error);
  }
  packs = std::move(read.rows);
  double lineUnits = l["Units"].AsFloat();
  if (lineUnits <= 0) lineUnits = 1;
  const double singleExcl = sg_Round(5, v.unitCostExcl / lineUnits);
  const double singleIncl = sg_Round(5, v.unitCostIncl / lineUnits);
  for (packs.First(); !packs.Eof(); packs.Next()) {
    const double packUnits = static_cast<double>(packs["Units"].AsInteger());
    const int d = static_cast<int>(packs["CostDecimal"].AsInteger());
    const double lastExcl = sg_Round(d, packUnits * singleExcl);
    const double lastIncl = sg_Round(d, packUnits * singleIncl);
    const double rebate = sg_Round(d, packUnits * unitRebate);
    std::string set;
    if (lastExcl > 0) set = "[LastCostExcl] = " + QF(lastExcl) + ", [LastCostIncl] = " + QF(lastIncl);
    if (rebate > 0)
      set += (set.empty() ? "" : ", ") + ("[RebateLastExcl] = " + QF(rebate) + ", [RebateAvgExcl] = " + QF(rebate));
    if (!set.empty())
      qshell::sg_AddSQL(ctx, "UPDATE STKMaster SET " + set + " WHERE [RecID] = " + QI(packs["RecID"].AsInteger()));
  }
  return true;
}

bool sagrv_DetailLines(GrvAuth& a) {
  auto& ctx = a.ctx;
  qdb::ResultSet lines;
  auto read = qshell::pk_ReadHQ(ctx, "SELECT * FROM STKGRVDetl WITH (NOLOCK) WHERE [CO] = " + Q(ctx.CurTrig.CO) +
                                     " AND [Branch] = " + Q(ctx.CurTrig.Branch) + " AND [TxTp] = " + Q(a.txTp) +
                                     " AND [GRVNo] = " + QI(a.grvNo));
  if (!read.ok) {
    return a.Fail("[SysSTKAuthGRV : sagrv_DetailLines]-SQL Error on Table: STKGRVDETL :-\r" + read.error);
  }
  lines = std::move(read.rows);
  const bool snapshots = !CompanyParamY(ctx, 27);
  for (lines.First(); !lines.Eof(); lines.Next()) {
    const LineValues v = WorkingValues(a, lines);
    if (v.totQty == 0) continue;
    const bool kit = lines["StockType"].AsString() == "K";
    qdb::ResultSet components;
    if (kit && !sagrv_Get_KITDetails(a, lines["StockCode"].AsString(), components)) return false;
    std::string wh = lines["WH"].AsString();
    if (Trim(wh).empty()) wh = a.wh;
    double unitRebate = 0;
    if (!kit && snapshots && !sagrv_Read_STKGRVDAvgCosts(a, lines, unitRebate)) return false;
    if (kit) {
      if (!sagrv_Update_KIT_Balances(a, lines, v, components, wh)) return false;
    } else {
      if (!sagrv_UpdateStkBalance(a, lines, v, wh)) return false;
      if (!sagrv_Update_StkDailyStats(a, lines, v)) return false;
    }
    if (!sagrv_UpdatePurOrderLines(a, lines, v)) return false;
    if (!kit && snapshots && a.txTp == "STKGRV" && !sagrv_UpdateAvgCosts(a, lines, v, unitRebate)) return false;
  }
  return true;
}

// The authorised status and the stamps go into the main transaction, so they
// mark exactly the vouchers whose posting committed. The type is in the key:
// a GRV and an RTD of one number and account are two vouchers.
void sagrv_UpdateGRVHead(GrvAuth& a) {
  auto& ctx = a.ctx;
  qshell::sg_AddSQL(ctx, "UPDATE STKGRVHead SET [GRVStatus] = 'C', [AuthDate] = " + Q(qshell::sg_Date(ctx)) +
                             ", [AuthTime] = " + Q(qshell::sg_Time()) + ", [AuthUser] = " + Q(ctx.SvrUser) +
                             ", [AuthMacID] = " + Q(ctx.MacID) + " WHERE [CO] = " + Q(ctx.CurTrig.CO) +
                             " AND [Branch] = " + Q(ctx.CurTrig.Branch) + " AND [Account] = " + Q(a.account) +
                             " AND [TxTp] = " + Q(a.txTp) + " AND [GRVNo] = " + QI(a.grvNo));
}

bool sagrv_UpdatePurOrderHdr(GrvAuth& a, const std::string& status) {
  auto& ctx = a.ctx;
  qshell::sg_AddSQL(ctx,
                    "UPDATE [PUROrdHdr] SET [Status] = " + Q(status) + ", [GRVNo] = " + QI(a.grvNo) +
                        " WHERE [CO] = " + Q(ctx.CO) + " AND [Branch] = " + Q(ctx.CurTrig.Branch) +
                        " AND [Account] = " + Q(a.account) + " AND [OrderNo] = " + QI(a.orderNo),
                    "NEW");
  return qshell::sg_ExecSQL(ctx);
}

// An order with a line still short (or free goods still owed) is partly
// received: the lines of the voucher's own order, as above.
void sagrv_SatusDetails(GrvAuth& a) {
  auto& ctx = a.ctx;
  qdb::ResultSet rs;
  auto read = qshell::pk_ReadHQ(ctx, "SELECT [RecvQty], [Quantity], [RecFreeQty], [FreeQty] FROM PUROrdDet WITH (NOLOCK) "
                                     "WHERE [CO] = " +
                                     Q(ctx.CO) + " AND [Branch] = " + Q(ctx.CurTrig.Branch) +
                                     " AND [Account] = " + Q(a.account) + " AND [OrderNo] = " + QI(a.orderNo));
  if (!read.ok) {
    qshell::sg_Log(ctx, "[SysSTKAuthGRV - sagrv_SatusDetails] SQL Error on Table: PURORDDET :-\r" +
                            read.error);
    return;
  }
  rs = std::move(read.rows);
  for (; !rs.Eof(); rs.Next()) {
    if (rs["Quantity"].AsFloat() > rs["RecvQty"].AsFloat() || rs["FreeQty"].AsFloat() > rs["RecFreeQty"].AsFloat()) {
      sagrv_UpdatePurOrderHdr(a, "P");
      return;
    }
  }
}

// The order's status is one stage: "C", the line check and a "P" commit
// together, so the order never stays closed while a line is short, and the
// lines are read where the status they decide is written.
void sagrv_OrderStatus(GrvAuth& a, qshell::HqTransaction& orderStatus) {
  if (sagrv_UpdatePurOrderHdr(a, "C")) {
    sagrv_SatusDetails(a);
    if (!orderStatus.Commit())
      qshell::sg_Log(a.ctx, "[SysSTKAuthGRV - sagrv_AuthGRV] Order status NOT written: " + a.ctx.LastBatchError);
  }
}

}  // namespace

void sagrv_CompleteOrderStatus(SvrContext& ctx, const std::string& account, const std::string& txTp,
                               int64_t grvNo) {
  GrvAuth a(ctx);
  a.account = account;
  a.txTp = txTp;
  a.grvNo = grvNo;
  qshell::HqTransaction orderStatus(ctx);
  const std::string failed = "[SysSTKAuthGRV - sagrv_CompleteOrderStatus] Order status NOT written: ";
  auto head = qshell::pk_ReadHQ(ctx, "SELECT [OrderNo] FROM STKGRVHead WITH (NOLOCK) WHERE [CO] = " +
                                         Q(ctx.CurTrig.CO) + " AND [Branch] = " + Q(ctx.CurTrig.Branch) +
                                         " AND [Account] = " + Q(account) + " AND [TxTp] = " + Q(txTp) +
                                         " AND [GRVNo] = " + QI(grvNo));
  if (!head.ok) {
    qshell::sg_Log(ctx, failed + head.error);
    return;
  }
  try {
    if (head.rows.Eof()) return;
    a.orderNo = head.rows["OrderNo"].AsInteger();
    if (a.orderNo <= 0) return;
    // The stage names the voucher on the order: an order naming this voucher
    // has had it, and one naming a later voucher of the branch had its status
    // decided after this voucher's lines were received.
    auto order = qshell::pk_ReadHQ(ctx, "SELECT [GRVNo] FROM [PUROrdHdr] WITH (UPDLOCK, HOLDLOCK) WHERE [CO] = " +
                                            Q(ctx.CO) + " AND [Branch] = " + Q(ctx.CurTrig.Branch) +
                                            " AND [Account] = " + Q(a.account) + " AND [OrderNo] = " + QI(a.orderNo));
    if (!order.ok) {
      qshell::sg_Log(ctx, failed + order.error);
      return;
    }
    if (order.rows.Eof() || order.rows["GRVNo"].AsInteger() >= grvNo) return;
  } catch (const qdb::DbError& e) {
    qshell::sg_Log(ctx, failed + qshell::sg_DbText(e));
    return;
  }
  sagrv_OrderStatus(a, orderStatus);
}

bool sagrv_AuthGRV(SvrContext& ctx) {
  GrvAuth a(ctx);
  a.grvNo = ctx.AuthGRVInput.GRVNo;
  a.account = ctx.AuthGRVInput.Account;
  a.txTp = ctx.AuthGRVInput.TxTp;
  const std::string which = "...[" + ctx.CurTrig.Account + "] - " + ctx.CurTrig.DocNo;
  qshell::sg_Log(ctx, "[sagrv_AuthGRV] Authorising GRV " + which);
  a.message = "GRV : Starting Processes";
  auto failed = [&] {
    qshell::sg_ClearSQL(ctx);
    qshell::sg_Log(ctx, a.message);
    return qshell::sg_TriggerFailed(ctx, a.message);
  };
  if (!sagrv_Validate_GRV(a) || !sagrv_ValidAP(a)) return failed();
  sagrv_Get_STKTxan_Date(a);
  qshell::sg_ClearSQL(ctx);
  try {
    if (!sagrv_DetailLines(a)) return failed();
  } catch (const qdb::DbError& e) {
    // A line value that is not of its column's kind.
    a.Fail("[SysSTKAuthGRV : sagrv_DetailLines]-" + qshell::sg_DbText(e));
    return failed();
  }
  sagrv_UpdateGRVHead(a);
  if (!qshell::sg_ExecSQL(ctx)) {
    a.Fail("ExecSQL Not Successfull - " + ctx.LastBatchError);
    return failed();
  }
  qshell::sg_TriggerDone(ctx, "Transaction Successfull");
  {
    qshell::HqTransaction orderStatus(ctx);
    sagrv_OrderStatus(a, orderStatus);
  }
  qshell::sg_Log(ctx, "[SysSTKAuthGRV - sagrv_AuthGRV] Authorising GRV " + which + "....DONE");
  if (WooStockQty::ShopStockPushOn(ctx)) {
    const std::string push = "[SysSTKAuthGRV - sagrv_AuthGRV] Updating WooCommerce Stock Quantities - " +
                             ctx.CurTrig.DocNo;
    qshell::sg_Log(ctx, push + "....START");
    auto read = qshell::pk_ReadHQ(ctx, "SELECT * FROM STKGRVDetl WITH (NOLOCK) WHERE [CO] = " +
                                           Q(ctx.CurTrig.CO) + " AND [Branch] = " + Q(ctx.CurTrig.Branch) +
                                           " AND [TxTp] = " + Q(a.txTp) + " AND [GRVNo] = " + QI(a.grvNo));
    if (!read.ok) {
      qshell::sg_Log(ctx, "[SysSTKAuthGRV:sagrv_UpdateWooStockQty] " + read.error);
    } else {
      try {
        WooStockQty::UpdateWooStockQty(ctx, read.rows, "SysSTKAuthGRV:sagrv_UpdateWooStockQty",
                                       "SysSTKAuthGRV:sagrv_GetStockData");
      } catch (const qdb::DbError& e) {
        qshell::sg_Log(ctx, "[SysSTKAuthGRV:sagrv_UpdateWooStockQty] " + qshell::sg_DbText(e));
      }
    }
    qshell::sg_Log(ctx, push + "....DONE");
  }
  return true;
}

namespace {
const bool registered = qshell::RegisterProcessor(qshell::Routine::sagrv_AuthGRV, &sagrv_AuthGRV);
}  // namespace

}  // namespace SysSTKAuthGRV
