/*
 * Pushes each line's available stock to the WooCommerce shop over its REST API. ShopStockPushOn is
 * the gate. UpdateWooStockQty walks the lines and skips non-stock types and items GetStockData
 * rejects. It reads availability across all branches through SysSTK and divides it by the line's
 * units. It then looks up the shop product by SKU and updates its stock, hiding items whose status
 * is not "A". Errors are logged per line. A failed product look-up ends the walk.
 */
#include "posting/WooStockQty.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/Formats.h"
#include "posting/SysSTK.h"
#include "shell/SysGen.h"
#include "shopclient/WooCommerceAPI.h"
#include "shopclient/WooProducts.h"

namespace WooStockQty {

using qplat::Q;
using qplat::SameText;
using qshell::sg_Log;

bool ShopStockPushOn(const qshell::SvrContext& ctx) {
  using qplat::Trim;
  return SameText(Trim(ctx.AppActive), "Y") && SameText(Trim(ctx.AppType), "WC") &&
         SameText(Trim(ctx.ParamTables.par_SYS[165]), "Y");
}

namespace {

struct StockData {
  std::string Status = "A";  // an item without a GSMMaster row counts as active
  std::string OnlineRange = "N";
};

// False on a database error (logged) or when the item is ranged online only.
bool GetStockData(qshell::SvrContext& ctx, const std::string& lookupTag, const std::string& stockCode,
                  const std::string& linkCode, StockData& out) {
  // Reset so that a missing GSMMaster row, or a failed read, never keeps a previous call's values.
  out = StockData{};
  try {
    auto rs = ctx.vData.Quenlor.Query(std::string("SELECT [Status], [OnlineRange]") + "  FROM GSMMaster WITH (NOLOCK)" +
                                      " WHERE [StockCode] = " + Q(stockCode) + "   AND [LinkCode] = " + Q(linkCode));
    if (!rs.Eof()) {
      out.Status = rs["Status"].AsString();
      out.OnlineRange = rs["OnlineRange"].AsString();
    }
  } catch (const std::exception& e) {
    sg_Log(ctx, "[" + lookupTag + "] - SQL Error Reading GSMMaster\r" + e.what());
    return false;
  }
  return !SameText(out.OnlineRange, "Y");
}

}  // namespace

bool UpdateWooStockQty(qshell::SvrContext& ctx, qdb::ResultSet& lines, const std::string& logTag,
                       const std::string& lookupTag) {
  bool result = true;
  try {
    // First() restarts the walk even if the caller left the result set advanced.
    for (lines.First(); !lines.Eof(); lines.Next()) {
      const std::string stockCode = lines["StockCode"].AsString();
      const std::string linkCode = lines["LinkCode"].AsString();
      const std::string stockType = lines["StockType"].AsString();
      // A non-numeric Units parses to 0 and, like any negative value, becomes 1.
      int64_t units = qplat::StrToIntDef(lines["Units"].AsString(), 0);
      if (units <= 0) units = 1;  // no rule divides by zero or flips the sign
      // The shop SKU is LinkCode unless that is blank, in which case it is StockCode.
      const std::string sku = qplat::Trim(linkCode).empty() ? stockCode : linkCode;
      // Types X, M and H are skipped before any database read.
      if (SameText(stockType, "X") || SameText(stockType, "M") || SameText(stockType, "H")) continue;
      StockData data;
      if (!GetStockData(ctx, lookupTag, stockCode, linkCode, data)) continue;

      double available = 0;
      try {
        // A kit is defined under the stock-sharing branch, and its availability is summed over
        // every branch and warehouse of the context's company.
        available = SameText(stockType, "K")
                        ? SysSTK::stk_GetKitOnhand(ctx, ctx.SHSTK, stockCode, "", "*ALL*", "")
                        : SysSTK::stk_GetAvailableOnhand(ctx, stockCode, "", "*ALL*", "");
      } catch (const std::exception& e) {
        sg_Log(ctx, "[" + logTag + "] Error reading availability for the SKU: " + sku + ". Reason: " +
                        (ctx.StkAvailError.empty() ? e.what() : ctx.StkAvailError));
        continue;
      }
      // Both truncations go toward zero. Example: 17.6 available with 4 units gives 17, then 4.25,
      // then 4. A value of -5.5 with 2 units gives -5, then -2.5, then -2.
      double q = std::trunc(available);
      if (q != 0) q = std::trunc(q / static_cast<double>(units));
      const int64_t quantity = static_cast<int64_t>(q);

      // A fresh API client is configured for every line from the context's store URL and keys.
      WooCommerceAPI::TWooCommerceAPI api;
      api.SetBaseURL(ctx.StoreURL);
      api.SetConsumerKey(ctx.OAuthConsumerKey);
      api.SetConsumerSecret(ctx.OAuthConsumerSecret);
      api.Endpoint = "products";
      // A failed look-up returns at once: the remaining lines are not pushed.
      if (!api.RetrieveResourceByParams("&sku=" + WooCommerceAPI::URLEncode(sku))) {
        sg_Log(ctx, "[" + logTag + "] Error retrieving product SKU: " + sku + ". Reason: " + api.LastErrorMessage());
        return false;
      }
      // Parsed without exceptions, so malformed JSON yields a discarded value that fails the array
      // test.
      const auto found = nlohmann::json::parse(api.LastResponse(), nullptr, false);
      if (!found.is_array()) {
        sg_Log(ctx, "[" + logTag + "] Unexpected shop response for the SKU: " + sku + " (not a list of products)");
        result = false;
        continue;
      }
      // A SKU the shop does not know is skipped silently and leaves result unchanged.
      if (found.empty()) continue;
      WooProducts::TWooProduct product;
      // Only the first product returned for the SKU is updated.
      if (!found[0].is_object() || !product.LoadFromJSON(found[0].dump())) {
        sg_Log(ctx, "[" + logTag + "] Unexpected shop response for the SKU: " + sku + " (not a product)");
        result = false;
        continue;
      }
      nlohmann::ordered_json body;
      // Stock management is switched on with every push. Status is never set back to public here.
      body["stock_quantity"] = quantity;
      body["manage_stock"] = true;
      if (!SameText(data.Status, "A")) {
        body["status"] = "private";
        body["catalog_visibility"] = "hidden";
        body["purchasable"] = false;
      }
      // A variation is addressed under its parent product's path.
      api.Endpoint = SameText(product.TType, "variation")
                         ? "products/" + std::to_string(product.ParentID) + "/variations/" + std::to_string(product.ID())
                         : "products/" + std::to_string(product.ID());
      // Serialized compactly with ASCII escaping, and invalid UTF-8 is replaced rather than
      // raising.
      if (!api.UpdateResource(body.dump(-1, ' ', true, nlohmann::json::error_handler_t::replace))) {
        sg_Log(ctx, "[" + logTag + "] Error updating onhand for the SKU: " + sku + ". Reason: " +
                        api.LastErrorMessage());
        result = false;
        continue;
      }
      // Successes are logged only while no earlier line has failed. After the first failure, later
      // successes go unlogged.
      if (result) sg_Log(ctx, "Success! The new onhand for the SKU (" + sku + ") is " + std::to_string(quantity) + ".");
    }
  } catch (const std::exception& e) {
    // Every read above handles its own errors, so no lost connection ends here.
    // A push never stops the server or changes the trigger's outcome.
    sg_Log(ctx, "[" + logTag + "] Error: " + e.what());
    // Any exception ends the walk with false, after it is logged.
    return false;
  }
  return result;
}

}  // namespace WooStockQty
