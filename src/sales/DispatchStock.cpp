/*
 * Helpers for processing a dispatch trigger. They read the invoice line and the item's costs, read
 * the warehouse's quantity on hand, and build SQL text that is returned without being run: the
 * balance UPDATE and the STKTxan INSERT. The DispatchItem filled by GetDispatchItem supplies the
 * prices and costs that DispatchStkTxanInsert writes. QueueDispatchTrigger stores the line number
 * in PriceCode and the quantity in Text2, which is where ReadDispatchNumbers parses them back.
 */
#include "sales/DispatchStock.h"

#include "db/DbError.h"
#include "platform/Formats.h"
#include "posting/SysWriteSvrTrig.h"
#include "records/TableColumns.h"
#include "records/vtStkTxan.h"
#include "shell/ProcessorKit.h"

namespace qsales {

using qplat::Q;
using qplat::QF;
using qplat::QI;

// Takes the first DocDetails row of the item on the invoice, with the item's costs from STKMaster
// at masterBranch through a LEFT JOIN. It returns false when the read fails (logged) or no line
// matches, and in that case out is left unchanged.
bool GetDispatchItem(qshell::SvrContext& ctx, const std::string& masterBranch, const std::string& sourceBranch,
                     const std::string& invoiceNo, const std::string& item, double quantity, DispatchItem& out) {
  qdb::ResultSet rs;
  auto read = qshell::pk_ReadHQ(ctx,
            std::string("SELECT T0.[Price], T0.[PriceExcl], T0.[PriceIncl], T1.[LastCostExcl], T1.[LastCostIncl], ") +
            " T1.[AvgCostExcl], T1.[AvgCostIncl], T0.[LineNo], T1.[RebateAvgExcl], T1.[StockType], " +
            " T0.[Units], T0.[VATRate], T0.[VATIndicator] " + " FROM DocDetails T0 WiTH (NOLOCK) " +
            " LEFT JOIN STKMaster T1 WITH (NOLOCK) " + " ON T0.[CO] = T1.[CO] " + " AND T1.[Branch] = " +
            Q(masterBranch) + " AND T0.[Stockcode] = T1.[Stockcode] " + " WHERE T0.[CO] = " + Q(ctx.CurTrig.CO) +
            " AND T0.[SourceBranch] = " + Q(sourceBranch) + " AND T0.[DocNo] = " + Q(invoiceNo) +
            " AND T0.[Stockcode] = " + Q(item));
  if (!read.ok) {
    qshell::sg_Log(ctx, std::string("SysBRDispatch - [Get_Stock_Info] Error Reading STKMaster - DocDetails ") + "\r" +
                            read.error);
    return false;
  }
  rs = std::move(read.rows);
  if (rs.Eof()) return false;
  out = DispatchItem{};
  out.price = rs["Price"].AsFloat();
  // Amount uses the given quantity, not the line's own; 3 at 12.50 gives 37.50. TaxAmount is
  // PriceIncl minus PriceExcl.
  out.amount = quantity * out.price;
  out.taxAmount = rs["PriceIncl"].AsFloat() - rs["PriceExcl"].AsFloat();
  out.taxRate = rs["VATRate"].AsFloat();
  out.taxIndicator = rs["VATIndicator"].AsString();
  out.lastCostExcl = rs["LastCostExcl"].AsFloat();
  out.lastCostIncl = rs["LastCostIncl"].AsFloat();
  out.avgCostExcl = rs["AvgCostExcl"].AsFloat();
  out.avgCostIncl = rs["AvgCostIncl"].AsFloat();
  out.rebateAvgExcl = rs["RebateAvgExcl"].AsFloat();
  out.lineNo = rs["LineNo"].AsInteger();
  out.units = rs["Units"].AsInteger();
  // Kit items (StockType "K") record the whole dispatched quantity as KitQty; all other items
  // record 0.
  out.kitQty = rs["StockType"].AsString() == "K" ? quantity : 0;
  return true;
}

// Returns 0 both when the read or a field access fails (reported as a table error under unit) and
// when no balance row exists (the trigger is marked failed), so a 0 result does not by itself show
// a failure.
double DispatchOnhand(qshell::SvrContext& ctx, const std::string& unit, const std::string& branch,
                      const std::string& wh, const std::string& item, const std::string& invoiceNo) {
  const auto read = qshell::pk_ReadHQ(ctx, std::string("SELECT * FROM STKBalance WITH (NOLOCK) ") +
                                            " WHERE [CO] = " + Q(ctx.CurTrig.CO) + " AND [Branch] = " + Q(branch) +
                                            " AND [WH] = " + Q(wh) + " AND [StockCode] = " + Q(item));
  if (!read.ok) {
    qshell::pk_TableError(ctx, "STKBalance", read.error, unit, "sysd_GetSourceData", "SQL Error Reading STKBalance");
    return 0;
  }
  try {
    const auto& rs = read.rows;
    if (rs.Eof()) {
      qshell::sg_TriggerFailed(ctx, "STKBalance NOT FOUND : " + invoiceNo);
      return 0;
    }
    return rs["OnHand"].AsFloat();
  } catch (const qdb::DbError& e) {
    qshell::pk_TableError(ctx, "STKBalance", e.what(), unit, "sysd_GetSourceData", "SQL Error Reading STKBalance");
    return 0;
  }
}

// With quantity 5, Onhand 20 and Dispatch 0 become 15 and 5. When linkCode is absent, the rows for
// every link code of the item at wh are changed.
std::string DispatchStkBalanceUpdate(qshell::SvrContext& ctx, const std::string& branch, const std::string& item,
                                     const std::optional<std::string>& linkCode, const std::string& wh,
                                     const std::string& invoiceNo, double quantity) {
  const std::string qty = QF(quantity);
  return std::string("UPDATE STKBalance SET ") + " [Onhand] = [Onhand] - " + qty + "," +
         " [Dispatch] = [Dispatch] + " + qty + "," + " [LastInvoiceNo] = " + Q(invoiceNo) + "," +
         " [LastQuantity] = " + qty + "," + " [DTODate] = " + Q(qshell::sg_Date(ctx)) + "," + " [DTOTime] = " +
         Q(qshell::sg_Time()) + "," + " [DTOUser] = " + Q(ctx.SvrUser) + "," + " [DTOMacID] = " + Q(ctx.MacID) +
         " WHERE [CO] = " + Q(ctx.CurTrig.CO) + " AND [Branch] = " + Q(branch) + " AND [StockCode] = " + Q(item) +
         (linkCode ? " AND [LinkCode] = " + Q(*linkCode) : std::string()) + " AND [WH] = " + Q(wh);
}

// The stock record's columns with the stamps last, its texts as they stand.
std::string DispatchStkTxanInsert(qshell::SvrContext& ctx, const DispatchStkTxan& t) {
  static const qrec::CopyColumns columns =
      qrec::ColumnsMoved(qrec::ColumnsOf<qrec::TStkTxan>(), "Cases", {"DTODate", "DTOTime", "DTOUser", "DTOMacID"});
  static const std::string names = qrec::BracketedNames(columns);
  const auto& i = t.item;
  qrec::TStkTxan txan(ctx.vData.Quenlor);  // only holds the row: nothing is looked up
  txan.Prepare();
  txan.CO = t.co;
  txan.Branch = t.branch;
  txan.StockCode = t.stockCode;
  txan.TxTp = t.txTp;
  txan.TranDate = t.tranDate;
  txan.DocNo = t.docNo;
  txan.RefNo = t.refNo;
  txan.Qty = t.qty;
  // LinkQty also takes the dispatched quantity, and Amount is computed here from t.qty rather than
  // taken from item.amount.
  txan.LinkQty = t.qty;
  txan.Price = i.price;
  txan.Amount = t.qty * i.price;
  txan.DrCr = "D";
  txan.TaxAmount = i.taxAmount;
  txan.TaxRate = i.taxRate;
  txan.TaxIndicator = i.taxIndicator;
  txan.LastCostExcl = i.lastCostExcl;
  txan.LastCostIncl = i.lastCostIncl;
  txan.AvgCostExcl = i.avgCostExcl;
  txan.AvgCostIncl = i.avgCostIncl;
  txan.Details = t.details;
  txan.Onhand = t.onhand;
  txan.WH = t.wh;
  txan.KitQty = i.kitQty;
  txan.Version = t.version;
  txan.RebateAvgExcl = i.rebateAvgExcl;
  txan.DTODate = qshell::sg_Date(ctx);
  txan.DTOTime = qshell::sg_Time();
  txan.DTOUser = ctx.SvrUser;
  txan.DTOMacID = ctx.MacID;
  // GenerateSQL is never called, so TStkTxan's checks, defaults and look-ups do not apply. AP,
  // Units and LineNo are written from the integer texts given here.
  return qrec::RecordInsert(txan, "[STKTxan]", names, columns,
                            {{"AP", qplat::IntToStr(t.ap)},
                             {"Units", qplat::IntToStr(i.units)},
                             {"LineNo", qplat::IntToStr(i.lineNo)}},
                            qrec::Texts::AsTheyStand);
}

// The other branch goes into Description1 and the warehouse into Text3. The result is whatever
// swst_QueueTrigger returns.
bool QueueDispatchTrigger(qshell::SvrContext& ctx, const DispatchTrigger& d, const std::string& origin) {
  qpost::FollowUpTrigger f;
  f.TxTp = d.txTp;
  f.Branch = d.branch;
  f.Account = d.account;
  f.SubAccount = d.subAccount;
  f.DocNo = d.docNo;
  f.Description1 = d.otherBranch;
  f.StockCode = d.item;
  f.PriceCode = qplat::IntToStr(d.lineNo);
  f.Text1 = d.dispatchNo;
  f.Text2 = qplat::FloatToStr(d.quantity);
  f.Text3 = d.wh;
  return qpost::swst_QueueTrigger(ctx, f, origin);
}

// On the first field that fails to parse, it marks the trigger failed with the bad text and
// returns false. Quantity may already be set when only the line number fails.
bool ReadDispatchNumbers(qshell::SvrContext& ctx, const std::string& origin, double& quantity, int64_t& lineNo) {
  const auto& t = ctx.CurTrig;
  if (!qplat::TryStrToFloat(t.Text2, quantity)) {
    qshell::sg_TriggerFailed(ctx, origin + " Invalid Quantity (Text2)", "'" + t.Text2 + "' is not a number");
    return false;
  }
  if (!qplat::TryStrToInt(t.PriceCode, lineNo)) {
    qshell::sg_TriggerFailed(ctx, origin + " Invalid Line Number (PriceCode)", "'" + t.PriceCode + "' is not an integer");
    return false;
  }
  return true;
}

}  // namespace qsales
