/*
 * Syncs one shop order into HQ or removes it, keyed by the trigger's DocNo. wor_Process sends
 * "WOOSOD" to the delete step and every other transaction type to the write step. The write step
 * fetches the order from the shop's "orders" resource and accepts either a bare object or an array
 * whose first element is the order. It loads that element into a TWooOrder and runs the statements
 * it queues as one batch. A failure is logged and returns false; each success marks the trigger
 * done.
 */
#include "shopsync/SysWooOrders.h"

#include <limits>

#include "db/DbError.h"
#include "platform/Formats.h"
#include "shell/ProcessorKit.h"
#include "shopclient/ShopJson.h"
#include "shopclient/WooClient.h"
#include "shopsync/WooOrders.h"

namespace SysWooOrders {

using qshell::sg_Log;
using qshell::SvrContext;

namespace {

// The shop's order id: DocNo as a 32-bit integer, 0 when it is none.
int32_t OrderId(const SvrContext& ctx) {
  // A parse failure and a value outside int32 both give 0: "abc" gives 0, "3000000000" exceeds
  // 2147483647 and gives 0, and "-12" gives -12.
  int64_t id = 0;
  if (!qplat::TryStrToInt(ctx.CurTrig.DocNo, id)) return 0;
  if (id < std::numeric_limits<int32_t>::min() || id > std::numeric_limits<int32_t>::max()) return 0;
  return static_cast<int32_t>(id);
}

bool wor_DeleteOrderData(SvrContext& ctx) {
  const std::string& docNo = ctx.CurTrig.DocNo;
  qshell::sg_ClearSQL(ctx);
  sg_Log(ctx, "Deleting woocoomerce sales order data. Order #" + docNo + ".");
  WooOrders::TWooOrder order;
  order.ID = OrderId(ctx);
  // Zero is the only id refused, so a negative DocNo passes through to DeleteSQL.
  if (order.ID == 0) {
    const std::string message = "Error deleting woocoomerce sales order data. ZERO Order #ID.";
    sg_Log(ctx, message);
    return qshell::sg_TriggerFailed(ctx, message);
  }
  order.DeleteSQL(ctx);
  const std::string what = "Error deleting woocoomerce sales order data. Order #" + docNo + ".";
  if (!qshell::pk_ExecBatch(ctx, what)) {
    sg_Log(ctx, what + " " + ctx.LastBatchError);
    return false;
  }
  sg_Log(ctx, "Successfully deleted woocoomerce sales order #" + docNo + ".");
  // The removal keeps the dispatcher's preset message.
  return qshell::sg_TriggerDone(ctx, ctx.CurTrig.ReturnMsg);
}

bool wor_WriteOrderData(SvrContext& ctx) {
  const std::string& docNo = ctx.CurTrig.DocNo;
  sg_Log(ctx, "Writing woocommerce order data for order #" + docNo + ".");
  auto api = WooClient::MakeClient(ctx, "orders");
  // Unlike the delete step, this step does not refuse id 0; it is sent to the shop as it is.
  if (!api->RetrieveResource(OrderId(ctx))) {
    const std::string message =
        "Error retrieving sales order data. Order #" + docNo + ". Reason: " + api->LastErrorMessage();
    sg_Log(ctx, message);
    return qshell::sg_TriggerFailed(ctx, message);
  }

  const auto response = ShopJson::Parse(api->LastResponse());
  const ShopJson::JNode* orderNode = nullptr;
  if (response && response->IsArray()) {
    if (response->items.empty()) {
      const std::string message = "Error writing order data: Empty order array response for order #" + docNo + ".";
      sg_Log(ctx, message);
      return qshell::sg_TriggerFailed(ctx, message);
    }
    orderNode = &response->items.front();
  } else if (response && response->IsObject()) {
    // orderNode points into response, so it stays valid only while response lives in this
    // function.
    orderNode = &*response;
  } else {
    const std::string message = "Error writing order data: Unexpected JSON response format for order #" + docNo + ".";
    sg_Log(ctx, message + "\r" + api->Conceal(api->LastResponse()));
    return qshell::sg_TriggerFailed(ctx, message);
  }

  // The batch is cleared only after the fetch has succeeded, so a failed fetch leaves it
  // untouched.
  qshell::sg_ClearSQL(ctx);
  WooOrders::TWooOrder order;
  try {
    order.LoadFromJSON(*orderNode);
    order.InsertSQL(ctx);
  } catch (const std::exception& e) {
    const std::string what = "[InsertSQL] Error writing woocommerce order data for order #" + docNo + ".";
    sg_Log(ctx, what + " " + e.what());
    return qshell::sg_TriggerFailed(ctx, what, e.what());
  }
  const std::string what = "[sg_ExecSQL] Error writing woocommerce order data for order #" + docNo + ".";
  if (!qshell::pk_ExecBatch(ctx, what)) {
    sg_Log(ctx, what);
    return false;
  }
  const std::string message = "Successfully wrote woocommerce order data for order #" + docNo + ".";
  sg_Log(ctx, message);
  return qshell::sg_TriggerDone(ctx, message);
}

}  // namespace

bool wor_Process(SvrContext& ctx) {
  const std::string& docNo = ctx.CurTrig.DocNo;
  sg_Log(ctx, "Processing woocommerce sales order data. Order #" + docNo + ".");
  const bool ok =
      qplat::SameText(ctx.CurTrig.TxTp, "WOOSOD") ? wor_DeleteOrderData(ctx) : wor_WriteOrderData(ctx);
  if (!ok) return false;
  sg_Log(ctx, "Successfully processed woocommerce sales order data. Order #" + docNo + ".");
  return true;
}

namespace {
const bool registered = qshell::RegisterProcessor(qshell::Routine::wor_Process, &wor_Process);
}

}  // namespace SysWooOrders
