// Shop product sync end to end against the mock shop: the product found by
// SKU, its rows at HQ and the item's online flags.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ShopSyncFixture.h"

namespace {

using nlohmann::ordered_json;
using Rows = std::vector<std::string>;

// Builds a simple product with the given id and SKU and a price of "12.50". It has one category
// and one attribute, Colour, with the option Red. The fixture seeds Red as term 31 for app 1,
// which is how TermId 31 reaches WooProductAttributeTerms.
ordered_json Product(int64_t id, const std::string& sku) {
  return ordered_json::parse(R"({"id": )" + std::to_string(id) + R"(, "name": "Mug", "sku": ")" + sku +
                             R"(", "type": "simple", "permalink": "https://shop.example/mug", "price": "12.50",
    "attributes": [{"id": 1, "name": "Colour", "position": 0, "visible": true, "variation": false,
                    "options": ["Red"]}],
    "categories": [{"id": 4, "name": "Kitchen", "slug": "kitchen"}]})");
}

struct ProductSync : qtest::ShopSyncFixture {
  // Seeds two stock items in both masters with OnlineRange 'N': AB with link code "A&B 1" and
  // PLAIN with an empty link code. It also seeds the term Red for app 1.
  ProductSync() {
    Hq("INSERT INTO GSMMaster (StockCode, LinkCode, StockType, OnlineRange) VALUES ('AB', 'A&B 1', 'S', 'N'),"
       "('PLAIN', '', 'S', 'N');"
       "INSERT INTO STKMaster (CO, Branch, StockCode, LinkCode, StockType, OnlineRange) VALUES "
       "('01', '001', 'AB', 'A&B 1', 'S', 'N'), ('01', '001', 'PLAIN', '', 'S', 'N');"
       "INSERT INTO WooAttributeTerms (AppId, AttributeId, TermId, Name) VALUES (1, 1, 31, 'Red')");
  }
  // Adds a trigger with the stock code, the link code and the description "Mug", then runs one
  // cycle. Messages name the item as "#<code>/Mug".
  int64_t Run(const std::string& stockCode, const std::string& linkCode, const std::string& txTp = "WOOSPA") {
    const auto id = AddTrigger(txTp, {{"StockCode", stockCode}, {"LinkCode", linkCode}, {"Description1", "Mug"}});
    RunCycle();
    return id;
  }
  // Returns the item's OnlineRange flag from the given master as text, "Y" or "N" in these tests.
  std::string Online(const std::string& table, const std::string& stockCode) const {
    return HqScalar("SELECT OnlineRange FROM " + table + " WHERE StockCode = '" + stockCode + "'");
  }
};

TEST(ProductSync, FetchBySkuStoresTheProductAndPutsTheItemOnline) {
  ProductSync f;
  // Two products are served, and only the one whose SKU equals the link code is stored.
  f.shop.AddProduct(Product(501, "A&B 1"));
  f.shop.AddProduct(Product(502, "other"));
  const auto id = f.Run("AB", "A&B 1");
  EXPECT_EQ(f.Status(id), "9") << f.Message(id);
  EXPECT_EQ(f.Message(id), "Successfully wrote woocommerce product data for #A&B 1/Mug");
  const auto requests = f.shop.Requests();
  ASSERT_EQ(requests.size(), 1u);
  // The link code is sent as the SKU query value with & encoded as %26 and the space as %20. A raw
  // & would split the query.
  EXPECT_NE(requests[0].target.find("&sku=A%26B%201"), std::string::npos) << requests[0].target;
  EXPECT_EQ(f.HqLines("SELECT AppId, StockCode, LinkCode, ProductId, Price FROM WooProducts"),
            Rows({"1|AB|A&B 1|501|12.5"}));
  EXPECT_EQ(f.HqLines("SELECT TermId FROM WooProductAttributeTerms"), Rows({"31"}));
  EXPECT_EQ(f.Online("GSMMaster", "AB"), "Y");
  EXPECT_EQ(f.Online("STKMaster", "AB"), "Y");
  qtest::ExpectRedeliveryChangesNothing(f, id, {"RecID"});  // the product's rows are replaced whole

  // Fetching again keeps one row in each product table.
  const auto again = f.Run("AB", "A&B 1");  // a repeat doubles nothing
  EXPECT_EQ(f.Status(again), "9");
  EXPECT_EQ(f.HqCount("WooProducts"), 1);
  EXPECT_EQ(f.HqCount("WooProductCategories"), 1);
  EXPECT_EQ(f.HqCount("WooProductAttributes"), 1);

  // The lower-case removal type deletes the product rows and sets both masters back to "N".
  const auto removed = f.Run("AB", "A&B 1", "woospd");
  EXPECT_EQ(f.Status(removed), "9");
  EXPECT_EQ(f.Message(removed), "Transaction NOT Catered for by HQ Service");
  EXPECT_EQ(f.HqCount("WooProducts"), 0);
  EXPECT_EQ(f.Online("GSMMaster", "AB"), "N");
  EXPECT_EQ(f.Online("STKMaster", "AB"), "N");
}

TEST(ProductSync, ABlankLinkCodeAsksForTheStockCode) {
  ProductSync f;
  f.shop.AddProduct(Product(601, "PLAIN"));
  // Both an empty and an all-space link code make the request use the stock code as the SKU.
  for (const std::string linkCode : {"", "  "}) {
    const auto id = f.Run("PLAIN", linkCode);
    EXPECT_EQ(f.Status(id), "9") << f.Message(id);
    EXPECT_EQ(f.Message(id), "Successfully wrote woocommerce product data for #PLAIN/Mug");
  }
  EXPECT_EQ(f.shop.Requests().size(), 2u);
  for (const auto& r : f.shop.Requests()) EXPECT_NE(r.target.find("&sku=PLAIN"), std::string::npos) << r.target;
}

TEST(ProductSync, AnItemMissingAtHqIsStoredButTheTriggerSaysSo) {
  ProductSync f;
  f.shop.AddProduct(Product(701, "GHOST"));
  // GHOST is in neither master. The product row is still written, but the trigger ends "5". Note
  // the two spaces before the quoted code in the message.
  const auto id = f.Run("GHOST", "");
  EXPECT_EQ(f.Status(id), "5");
  EXPECT_EQ(f.Message(id), "[wpd_GetStockData] Stock Item  \"GHOST\" NOT FOUND.");
  EXPECT_EQ(f.HqCount("WooProducts", "StockCode = 'GHOST'"), 1);
}

TEST(ProductSync, AFailingTermLookUpWritesNothing) {
  ProductSync f;
  f.shop.AddProduct(Product(501, "A&B 1"));
  // Renaming the column makes the term look-up fail. Neither the product rows nor the online flag
  // change, so both are written together or not at all.
  f.Hq("ALTER TABLE WooAttributeTerms RENAME COLUMN TermId TO Gone");
  const auto id = f.Run("AB", "A&B 1");
  EXPECT_EQ(f.Status(id), "5");
  EXPECT_EQ(f.Message(id), "[InsertSQL] Error writing woocommerce product data for #A&B 1/Mug.");
  EXPECT_EQ(f.HqCount("WooProducts"), 0);
  EXPECT_EQ(f.Online("GSMMaster", "AB"), "N");
}

TEST(ProductSync, ShopFailuresEndFive) {
  ProductSync f;
  // No product is served, so the search returns an empty array and the trigger ends "5".
  const auto none = f.Run("AB", "A&B 1");
  EXPECT_EQ(f.Status(none), "5");
  EXPECT_EQ(f.Message(none), "Error writing product data: Empty product array response for product #A&B 1/Mug.");
  // A wrong secret makes the shop refuse the request. The message then starts with the retrieval
  // prefix, and any detail may follow it.
  f.ctx.OAuthConsumerSecret = "wrong";
  const auto refused = f.Run("AB", "A&B 1");
  EXPECT_EQ(f.Status(refused), "5");
  EXPECT_EQ(f.Message(refused).rfind("Error retrieving product data for #A&B 1/Mug. Reason: [RetrieveResourceByParams]", 0),
            0u)
      << f.Message(refused);
  EXPECT_EQ(f.HqCount("WooProducts"), 0);
}

}  // namespace
