#pragma once
// What the dispatch request and the dispatch reject share: the item values of
// an invoice line with its HQ item master, the on hand and the stock
// transaction row both book at HQ, and the balance change.
#include <cstdint>
#include <optional>
#include <string>

#include "shell/SvrContext.h"

namespace qsales {

struct DispatchItem {
  double price = 0, amount = 0, taxAmount = 0, taxRate = 0;
  std::string taxIndicator;
  double lastCostExcl = 0, lastCostIncl = 0, avgCostExcl = 0, avgCostIncl = 0, rebateAvgExcl = 0;
  int64_t units = 0, lineNo = 0;
  double kitQty = 0;
};

// Reads the HQ line with the item of the source branch's invoice invoiceNo,
// joined to the item master of masterBranch. The branch's other invoices of
// the item price nothing here: the dispatch is of this invoice. False when
// there is none or the read fails (logged).
bool GetDispatchItem(qshell::SvrContext& ctx, const std::string& masterBranch, const std::string& sourceBranch,
                     const std::string& invoiceNo, const std::string& item, double quantity, DispatchItem& out);

// HQ's on hand of the item in the branch's warehouse, before the change. A
// missing balance row ends the trigger "5" with "STKBalance NOT FOUND :
// <invoiceNo>", a failed read with the "999999" dialog naming `unit` and
// "SQL Error Reading STKBalance"; both give 0.
double DispatchOnhand(qshell::SvrContext& ctx, const std::string& unit, const std::string& branch,
                      const std::string& wh, const std::string& item, const std::string& invoiceNo);

// The branch's balance of the item in its warehouse: on hand down and
// awaiting dispatch up by the quantity; a missing balance row is not
// created. A link code, when given, narrows the row further.
std::string DispatchStkBalanceUpdate(qshell::SvrContext& ctx, const std::string& branch, const std::string& item,
                                     const std::optional<std::string>& linkCode, const std::string& wh,
                                     const std::string& invoiceNo, double quantity);

// One STKTxan row as the dispatch processors write it.
struct DispatchStkTxan {
  std::string co, branch, stockCode, txTp, tranDate, docNo, refNo, details, wh, version;
  int64_t ap = 0;
  double qty = 0, onhand = 0;
  DispatchItem item;
};
std::string DispatchStkTxanInsert(qshell::SvrContext& ctx, const DispatchStkTxan& t);

// The trigger one dispatch processor queues for the other branch of the
// dispatch, in one-branch mode, stamped by the server.
struct DispatchTrigger {
  std::string txTp, branch, account, subAccount, docNo, otherBranch, item, dispatchNo, wh;
  int64_t lineNo = 0;
  double quantity = 0;
};

// Adds the trigger to SQLBatch. A refused record is logged and ends the trigger
// "5" with "<origin> Error Writing Trigger <type>".
bool QueueDispatchTrigger(qshell::SvrContext& ctx, const DispatchTrigger& d, const std::string& origin);

// The trigger's quantity (Text2) and line number (PriceCode), which must be
// numbers; otherwise the trigger ends "5" naming the field.
bool ReadDispatchNumbers(qshell::SvrContext& ctx, const std::string& origin, double& quantity, int64_t& lineNo);

}  // namespace qsales
