#pragma once
// What the dispatch request and the dispatch reject share: the item values of
// an invoice line with its HQ item master, and the stock transaction row
// both book at HQ.
#include <cstdint>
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

// Reads the first HQ invoice line of the source branch with the item (by
// company, source branch and item, not by invoice) joined to the item master
// of masterBranch. False when there is none or the read fails (logged).
bool GetDispatchItem(qshell::SvrContext& ctx, const std::string& masterBranch, const std::string& sourceBranch,
                     const std::string& item, double quantity, DispatchItem& out);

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
