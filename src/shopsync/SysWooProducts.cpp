#include "shopsync/SysWooProducts.h"

#include "db/DbError.h"
#include "platform/Formats.h"
#include "shell/SysGen.h"
#include "shopclient/ShopJson.h"
#include "shopclient/WooClient.h"
#include "shopclient/WooProducts.h"
#include "shell/ProcessorKit.h"

namespace SysWooProducts {

using qplat::Q;
using qshell::sg_Log;
using qshell::SvrContext;

namespace {

struct ProductSync {
  std::string sku;        // LinkCode, or StockCode when LinkCode is blank
  std::string stockType;  // the item's StockType in GSMMaster
  std::string tag;        // "S/D" of the messages
};

// The item's stock type from HQ's item master; false (with the reason in
// ReturnMsg) when the item is missing or the read fails.
bool wpd_GetStockData(SvrContext& ctx, ProductSync& p, const std::string& stockCode, const std::string& linkCode) {
  p.stockType.clear();
  try {
    auto rs = ctx.vData.Quenlor.Query(std::string("SELECT [StockType] FROM GSMMaster WITH (NOLOCK)") +
                                      " WHERE [StockCode] = " + Q(stockCode) + "   AND [LinkCode] = " + Q(linkCode));
    if (!rs.Eof()) {
      p.stockType = rs["StockType"].AsString();
      return true;
    }
    ctx.CurTrig.ReturnMsg = "[wpd_GetStockData] Stock Item  \"" + p.sku + "\" NOT FOUND.";
  } catch (const qdb::DbConnectionError&) {
    throw;
  } catch (const qdb::DbError& e) {
    ctx.CurTrig.ReturnMsg =
        std::string("[wpd_GetStockData] SQL Error reading Table \"STKMaster\". ERORR - ") + qshell::sg_DbText(e);
  }
  sg_Log(ctx, ctx.CurTrig.ReturnMsg);
  return false;
}

bool WriteProduct(SvrContext& ctx, ProductSync& p) {
  const auto& t = ctx.CurTrig;
  sg_Log(ctx, "Writing woocommerce product data for #" + p.tag);
  auto api = WooClient::MakeClient(ctx, "products");
  if (!api->RetrieveResourceByParams("&sku=" + WooCommerceAPI::URLEncode(p.sku))) {
    ctx.CurTrig.ReturnMsg = "Error retrieving product data for #" + p.tag + ". Reason: " + api->LastErrorMessage();
    sg_Log(ctx, ctx.CurTrig.ReturnMsg);
    return false;
  }
  const auto response = ShopJson::Parse(api->LastResponse());
  const ShopJson::JNode* node = nullptr;
  if (response && response->IsArray()) {
    if (response->items.empty()) {
      ctx.CurTrig.ReturnMsg = "Error writing product data: Empty product array response for product #" + p.tag + ".";
      sg_Log(ctx, ctx.CurTrig.ReturnMsg);
      return false;
    }
    node = &response->items.front();
  } else if (response && response->IsObject()) {
    node = &*response;
  } else {
    ctx.CurTrig.ReturnMsg = "Error writing product data: Unexpected JSON response format for product #" + p.tag + ".";
    sg_Log(ctx, ctx.CurTrig.ReturnMsg + "\r" + api->LastResponse());
    return false;
  }

  const std::string insertFailed = "[InsertSQL] Error writing woocommerce product data for #" + p.tag + ".";
  qshell::sg_ClearSQL(ctx);
  try {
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
      ctx.CurTrig.ReturnMsg = insertFailed;
      return false;
    }
  } catch (const qdb::DbConnectionError&) {
    throw;
  } catch (const std::exception& e) {
    sg_Log(ctx, insertFailed + " " + e.what());
    qshell::sg_TriggerFailed(ctx, insertFailed, e.what());
    return false;
  }
  if (!qshell::sg_ExecSQL(ctx)) {
    const std::string what = "[sg_ExecSQL] Error writing woocommerce product data for #" + p.tag + ".";
    sg_Log(ctx, what + " " + ctx.LastBatchError);
    qshell::sg_TriggerFailed(ctx, what, ctx.LastBatchError);
    return false;
  }
  ctx.CurTrig.ReturnMsg = "Successfully wrote woocommerce product data for #" + p.tag;
  sg_Log(ctx, ctx.CurTrig.ReturnMsg);
  return true;
}

bool DeleteProduct(SvrContext& ctx, ProductSync& p) {
  sg_Log(ctx, "Deleting woocoomerce product data for #" + p.tag);
  WooProducts::TWooProduct product;
  product.AppID = ctx.AppID;
  product.StockType = p.stockType;
  product.StockCode = ctx.CurTrig.StockCode;
  product.LinkCode = ctx.CurTrig.LinkCode;
  product.DeleteSQL(ctx);
  if (!qshell::sg_ExecSQL(ctx)) {
    const std::string what = "Error deleting woocoomerce product data for #" + p.tag + ".";
    sg_Log(ctx, what + " " + ctx.LastBatchError);
    qshell::sg_TriggerFailed(ctx, what, ctx.LastBatchError);
    return false;
  }
  sg_Log(ctx, "Successfully deleted woocoomerce product data for #" + p.tag);
  return true;
}

}  // namespace

bool wpd_Process(SvrContext& ctx) {
  const auto& t = ctx.CurTrig;
  ProductSync p;
  p.sku = qplat::Trim(t.LinkCode).empty() ? t.StockCode : t.LinkCode;
  p.tag = p.sku + "/" + t.Description1;
  bool result = wpd_GetStockData(ctx, p, t.StockCode, t.LinkCode);
  std::string lookupMessage;
  if (!result) {
    qshell::sg_TriggerFailed(ctx, ctx.CurTrig.ReturnMsg);
    lookupMessage = ctx.CurTrig.ReturnMsg;
  }
  sg_Log(ctx, "Starting woocommerce Product processing: [" + p.sku + "] " + t.Description1);
  const bool stepOk = qplat::SameText(t.TxTp, "WOOSPD") ? DeleteProduct(ctx, p) : WriteProduct(ctx, p);
  if (!stepOk) {
    qshell::sg_TriggerFailed(ctx, ctx.CurTrig.ReturnMsg);
    return false;
  }
  if (!result) {
    // The product was stored, but the item is missing at HQ: the trigger says so.
    ctx.CurTrig.ReturnMsg = lookupMessage;
    return false;
  }
  qshell::sg_TriggerDone(ctx, ctx.CurTrig.ReturnMsg);
  sg_Log(ctx, "Successfully processed woocommerce Product : [" + p.sku + "] " + t.Description1);
  return true;
}

namespace {
const bool registered = qshell::RegisterProcessor(qshell::Routine::wpd_Process, &wpd_Process);
}

}  // namespace SysWooProducts
