#include "shopsync/SysWooOrders.h"

#include <limits>

#include "db/DbError.h"
#include "platform/Formats.h"
#include "shell/SysGen.h"
#include "shopclient/ShopJson.h"
#include "shopclient/WooClient.h"
#include "shopsync/WooOrders.h"
#include "shell/ProcessorKit.h"

namespace SysWooOrders {

using qshell::sg_Log;
using qshell::SvrContext;

namespace {

// The shop's order id: DocNo as a 32-bit integer, 0 when it is none.
int32_t OrderId(const SvrContext& ctx) {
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
  if (order.ID == 0) {
    ctx.CurTrig.ReturnMsg = "Error deleting woocoomerce sales order data. ZERO Order #ID.";
    sg_Log(ctx, ctx.CurTrig.ReturnMsg);
    return false;
  }
  order.DeleteSQL(ctx);
  if (!qshell::sg_ExecSQL(ctx)) {
    const std::string what = "Error deleting woocoomerce sales order data. Order #" + docNo + ".";
    sg_Log(ctx, what + " " + ctx.LastBatchError);
    qshell::sg_TriggerFailed(ctx, what, ctx.LastBatchError);
    return false;
  }
  sg_Log(ctx, "Successfully deleted woocoomerce sales order #" + docNo + ".");
  return true;
}

bool wor_WriteOrderData(SvrContext& ctx) {
  const std::string& docNo = ctx.CurTrig.DocNo;
  sg_Log(ctx, "Writing woocommerce order data for order #" + docNo + ".");
  auto api = WooClient::MakeClient(ctx, "orders");
  if (!api->RetrieveResource(OrderId(ctx))) {
    ctx.CurTrig.ReturnMsg =
        "Error retrieving sales order data. Order #" + docNo + ". Reason: " + api->LastErrorMessage();
    sg_Log(ctx, ctx.CurTrig.ReturnMsg);
    return false;
  }

  const auto response = ShopJson::Parse(api->LastResponse());
  const ShopJson::JNode* orderNode = nullptr;
  if (response && response->IsArray()) {
    if (response->items.empty()) {
      ctx.CurTrig.ReturnMsg = "Error writing order data: Empty order array response for order #" + docNo + ".";
      sg_Log(ctx, ctx.CurTrig.ReturnMsg);
      return false;
    }
    orderNode = &response->items.front();
  } else if (response && response->IsObject()) {
    orderNode = &*response;
  } else {
    ctx.CurTrig.ReturnMsg = "Error writing order data: Unexpected JSON response format for order #" + docNo + ".";
    sg_Log(ctx, ctx.CurTrig.ReturnMsg + "\r" + api->LastResponse());
    return false;
  }

  qshell::sg_ClearSQL(ctx);
  WooOrders::TWooOrder order;
  try {
    order.LoadFromJSON(*orderNode);
    order.InsertSQL(ctx);
  } catch (const std::exception& e) {
    const std::string what = "[InsertSQL] Error writing woocommerce order data for order #" + docNo + ".";
    sg_Log(ctx, what + " " + e.what());
    qshell::sg_TriggerFailed(ctx, what, e.what());
    return false;
  }
  if (!qshell::sg_ExecSQL(ctx)) {
    const std::string what = "[sg_ExecSQL] Error writing woocommerce order data for order #" + docNo + ".";
    sg_Log(ctx, what);
    qshell::sg_TriggerFailed(ctx, what, ctx.LastBatchError);
    return false;
  }
  ctx.CurTrig.ReturnMsg = "Successfully wrote woocommerce order data for order #" + docNo + ".";
  sg_Log(ctx, ctx.CurTrig.ReturnMsg);
  return true;
}

}  // namespace

bool wor_Process(SvrContext& ctx) {
  const std::string& docNo = ctx.CurTrig.DocNo;
  sg_Log(ctx, "Processing woocommerce sales order data. Order #" + docNo + ".");
  const bool ok =
      qplat::SameText(ctx.CurTrig.TxTp, "WOOSOD") ? wor_DeleteOrderData(ctx) : wor_WriteOrderData(ctx);
  if (!ok) {
    qshell::sg_TriggerFailed(ctx, ctx.CurTrig.ReturnMsg);
    return false;
  }
  qshell::sg_TriggerDone(ctx, ctx.CurTrig.ReturnMsg);
  sg_Log(ctx, "Successfully processed woocommerce sales order data. Order #" + docNo + ".");
  return true;
}

namespace {
const bool registered = qshell::RegisterProcessor(qshell::Routine::wor_Process, &wor_Process);
}

}  // namespace SysWooOrders
