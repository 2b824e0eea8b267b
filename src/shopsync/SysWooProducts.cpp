#include "shopsync/SysWooProducts.h"

#include "platform/Formats.h"
#include "shell/ProcessorKit.h"
#include "shopclient/ShopJson.h"
#include "shopclient/WooClient.h"
#include "shopclient/WooProducts.h"

namespace SysWooProducts {

using qplat::Q;
using qshell::sg_Log;
using qshell::SvrContext;

namespace {

struct ProductSync {
  std::string sku;            // LinkCode, or StockCode when LinkCode is blank
  std::string stockType;      // the item's StockType in GSMMaster
  std::string tag;            // "S/D" of the messages
  std::string lookupFailure;  // why the item's stock type could not be read
};

// The item's stock type from HQ's item master; false (with the reason in
// lookupFailure, logged) when the item is missing or the read fails.
bool wpd_GetStockData(SvrContext& ctx, ProductSync& p, const std::string& stockCode, const std::string& linkCode) {
  p.stockType.clear();
  const auto read = qshell::pk_ReadHQ(ctx, std::string("SELECT [StockType] FROM GSMMaster WITH (NOLOCK)") +
                                               " WHERE [StockCode] = " + Q(stockCode) + "   AND [LinkCode] = " +
                                               Q(linkCode));
  if (!read.ok) {
    p.lookupFailure = "[wpd_GetStockData] SQL Error reading Table \"STKMaster\". ERORR - " + read.error;
  } else if (read.rows.Eof()) {
    p.lookupFailure = "[wpd_GetStockData] Stock Item  \"" + p.sku + "\" NOT FOUND.";
  } else {
    p.stockType = read.rows["StockType"].AsString();
    return true;
  }
  sg_Log(ctx, p.lookupFailure);
  return false;
}

bool WriteProduct(SvrContext& ctx, ProductSync& p) {
  const auto& t = ctx.CurTrig;
  sg_Log(ctx, "Writing woocommerce product data for #" + p.tag);
  auto api = WooClient::MakeClient(ctx, "products");
  if (!api->RetrieveResourceByParams("&sku=" + WooCommerceAPI::URLEncode(p.sku))) {
    const std::string message = "Error retrieving product data for #" + p.tag + ". Reason: " + api->LastErrorMessage();
    sg_Log(ctx, message);
    return qshell::sg_TriggerFailed(ctx, message);
  }
  const auto response = ShopJson::Parse(api->LastResponse());
  const ShopJson::JNode* node = nullptr;
  if (response && response->IsArray()) {
    if (response->items.empty()) {
      const std::string message = "Error writing product data: Empty product array response for product #" + p.tag + ".";
      sg_Log(ctx, message);
      return qshell::sg_TriggerFailed(ctx, message);
    }
    node = &response->items.front();
  } else if (response && response->IsObject()) {
    node = &*response;
  } else {
    const std::string message =
        "Error writing product data: Unexpected JSON response format for product #" + p.tag + ".";
    sg_Log(ctx, message + "\r" + api->Conceal(api->LastResponse()));
    return qshell::sg_TriggerFailed(ctx, message);
  }

  const std::string insertFailed = "[InsertSQL] Error writing woocommerce product data for #" + p.tag + ".";
  qshell::sg_ClearSQL(ctx);
  const bool inserted = qshell::pk_CatchStepError(
      [&] {
        WooProducts::TWooProduct product;
        // The reader's compact text is the element itself: numbers as the shop
        // wrote them, strings escaped, members in order.
        product.LoadFromJSON(ShopJson::CompactEscaped(*node));
        product.AppID = ctx.AppID;
        product.StockType = p.stockType;
        product.StockCode = t.StockCode;
        product.LinkCode = t.LinkCode;
        // A failed term look-up leaves the batch empty: running it would report
        // success with nothing written.
        if (!product.InsertSQL(ctx)) {
          sg_Log(ctx, insertFailed);
          return qshell::sg_TriggerFailed(ctx, insertFailed);
        }
        return true;
      },
      [&](const std::string& what) {
        sg_Log(ctx, insertFailed + " " + what);
        return qshell::sg_TriggerFailed(ctx, insertFailed, what);
      });
  if (!inserted) return false;
  const std::string what = "[sg_ExecSQL] Error writing woocommerce product data for #" + p.tag + ".";
  if (!qshell::pk_ExecBatch(ctx, what)) {
    sg_Log(ctx, what + " " + ctx.LastBatchError);
    return false;
  }
  const std::string message = "Successfully wrote woocommerce product data for #" + p.tag;
  sg_Log(ctx, message);
  return qshell::sg_TriggerDone(ctx, message);
}

bool DeleteProduct(SvrContext& ctx, ProductSync& p) {
  sg_Log(ctx, "Deleting woocoomerce product data for #" + p.tag);
  WooProducts::TWooProduct product;
  product.AppID = ctx.AppID;
  product.StockType = p.stockType;
  product.StockCode = ctx.CurTrig.StockCode;
  product.LinkCode = ctx.CurTrig.LinkCode;
  product.DeleteSQL(ctx);
  const std::string what = "Error deleting woocoomerce product data for #" + p.tag + ".";
  if (!qshell::pk_ExecBatch(ctx, what)) {
    sg_Log(ctx, what + " " + ctx.LastBatchError);
    return false;
  }
  sg_Log(ctx, "Successfully deleted woocoomerce product data for #" + p.tag);
  // The removal keeps the dispatcher's preset message.
  return qshell::sg_TriggerDone(ctx, ctx.CurTrig.ReturnMsg);
}

}  // namespace

bool wpd_Process(SvrContext& ctx) {
  const auto& t = ctx.CurTrig;
  ProductSync p;
  p.sku = qplat::Trim(t.LinkCode).empty() ? t.StockCode : t.LinkCode;
  p.tag = p.sku + "/" + t.Description1;
  // The product is fetched or removed also when the item's look-up fails; the
  // trigger then ends "5" with the look-up's reason.
  const bool found = wpd_GetStockData(ctx, p, t.StockCode, t.LinkCode);
  sg_Log(ctx, "Starting woocommerce Product processing: [" + p.sku + "] " + t.Description1);
  const bool stepOk = qplat::SameText(t.TxTp, "WOOSPD") ? DeleteProduct(ctx, p) : WriteProduct(ctx, p);
  if (!stepOk) return false;
  if (!found) return qshell::sg_TriggerFailed(ctx, p.lookupFailure);
  sg_Log(ctx, "Successfully processed woocommerce Product : [" + p.sku + "] " + t.Description1);
  return true;
}

namespace {
const bool registered = qshell::RegisterProcessor(qshell::Routine::wpd_Process, &wpd_Process);
}

}  // namespace SysWooProducts
