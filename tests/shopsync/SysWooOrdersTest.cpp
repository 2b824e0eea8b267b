// Shop order sync end to end: a trigger at the branch, the order served by the
// mock shop, one server cycle, then the HQ order tables and the outcome.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ShopSyncFixture.h"

namespace {

using Rows = std::vector<std::string>;

// The thirteen HQ tables that one order fills. OrderRows sums their counts, and the first test
// checks that each one holds a row for order 1234. A table left out of this list drops out of both
// checks, so the row totals in the refetch and failure tests would no longer see it.
const char* const kOrderTables[] = {
    "WooOrders",        "WooOrderMetaData",         "WooOrderLineItems",   "WooOrderLineTaxes",
    "WooOrderLineMetaData", "WooOrderTaxLines",     "WooOrderShippingLines", "WooOrderShippingTaxes",
    "WooOrderShippingMetaData", "WooOrderFeeLines", "WooOrderCouponLines", "WooOrderCouponMetaData",
    "WooOrderRefunds"};

std::string LineItem(int id, const std::string& name, const std::string& price) {
  return R"({"id":)" + std::to_string(id) + R"(,"name":")" + name +
         R"(","product_id":501,"variation_id":0,"quantity":2,"tax_class":"","subtotal":"100.00",)"
         R"("subtotal_tax":"15.00","total":"100.00","total_tax":"15.00","sku":"MUG","price":)" + price +
         R"(,"taxes":[{"id":1,"total":"15.00","subtotal":"15.00"}],)"
         R"("meta_data":[{"id":)" + std::to_string(id + 100) + R"(,"key":"colour","value":"red"}]})";
}

// Wraps the given line items in a full order 1234. Around them sit fixed parts chosen to test
// conversions: total is an empty string, prices_include_tax is true and date_paid is null. The
// meta values are a number, an array and an object. There are two tax lines, one of them compound,
// and one shipping line. The fee line has markup in its name. The coupon has an array meta value,
// and there is one refund.
std::string OrderJson(const std::vector<std::string>& items) {
  std::string lines;
  // A comma goes only between items, so {a, b} gives "a,b" and an empty vector gives an empty
  // line_items array.
  for (const auto& item : items) lines += (lines.empty() ? "" : ",") + item;
  return R"({"id":1234,"parent_id":0,"number":"1234","order_key":"wc_order_x","created_via":"checkout",)"
         R"("version":"8.0.0","status":"processing","currency":"ZAR","date_created":"2024-03-07T09:00:00",)"
         R"("date_created_gmt":"2024-03-07T07:00:00","date_modified":"2024-03-07T09:01:00",)"
         R"("date_modified_gmt":"2024-03-07T07:01:00","discount_total":"10.00","discount_tax":"1.50",)"
         R"("shipping_total":"50.00","shipping_tax":"7.50","cart_tax":"15.00","total":"","total_tax":"22.50",)"
         R"("prices_include_tax":true,"customer_id":77,"customer_ip_address":"10.0.0.1",)"
         R"("customer_user_agent":"Mozilla","customer_note":"Leave at O'Brien's door",)"
         R"("billing":{"first_name":"Ann","last_name":"O'Neil","company":"","address_1":"1 Main Rd",)"
         R"("address_2":"","city":"Cape Town","state":"WC","postcode":"8001","country":"ZA",)"
         R"("email":"ann@example.com","phone":"021 555"},)"
         R"("shipping":{"first_name":"Bob","last_name":"Shipper","company":"Acme","address_1":"2 Dock St",)"
         R"("address_2":"","city":"Durban","state":"KZN","postcode":"4001","country":"ZA"},)"
         R"("payment_method":"cod","payment_method_title":"Cash on delivery","transaction_id":"",)"
         R"("date_paid":null,"date_paid_gmt":null,"date_completed":null,"date_completed_gmt":null,"cart_hash":"abc",)"
         R"("meta_data":[{"id":1,"key":"gift_amount","value":12.50},)"
         "{\"id\":2,\"key\":\"pair\",\"value\":[1.50,\"\xC3\xA9\"]},"
         R"({"id":3,"key":"object","value":{"a":1}}],)"
         R"("line_items":[)" + lines + R"(],)"
         R"("tax_lines":[{"id":31,"rate_code":"ZA-VAT-1","rate_id":1,"label":"VAT","compound":true,)"
         R"("tax_total":"15.00","shipping_tax_total":"7.50","meta_data":[]},)"
         R"({"id":32,"rate_code":"ZA-LEVY","rate_id":2,"label":"Levy","compound":false,"tax_total":"1",)"
         R"("shipping_tax_total":"0","meta_data":[]}],)"
         R"("shipping_lines":[{"id":41,"method_title":"Flat rate","method_id":"flat_rate","total":"50.00",)"
         R"("total_tax":"7.50","taxes":[{"id":1,"total":"7.50"}],"meta_data":[{"id":42,"key":"Items","value":"Mug x 2"}]}],)"
         R"("fee_lines":[{"id":51,"name":"<i>Handling</i> fee","tax_class":"","tax_status":"taxable","total":"10.00",)"
         R"("total_tax":"1.50","taxes":[{"id":1,"total":"1.50"}],"meta_data":[]}],)"
         R"("coupon_lines":[{"id":61,"code":"SAVE10","discount":"10.00","discount_tax":"1.50",)"
         R"("meta_data":[{"id":62,"key":"coupon_data","value":[1,2]},{"id":63,"key":"note","value":"x"}]}],)"
         R"("refunds":[{"id":71,"reason":"Broken","total":"-10.00"}]})";
}

// Two lines: the first has HTML tags in its name, and the second has its price as a quoted string.
const std::string kTwoLines = OrderJson({LineItem(11, "<b>Red</b> Mug", "12.50"), LineItem(12, "Plate", "\"5\"")});

struct OrderSync : qtest::ShopSyncFixture {
  // Adds one trigger of type txTp carrying DocNo and runs one server cycle. It returns the trigger
  // id so that Status and Message can read the outcome. WOOSOA fetches the order and woosod or
  // WOOSOD removes it.
  int64_t Fetch(const std::string& docNo = "1234", const std::string& txTp = "WOOSOA") {
    const auto id = AddTrigger(txTp, {{"DocNo", docNo}});
    RunCycle();
    return id;
  }
  // Counts every row in the order tables with no filter, so rows of other branches, shops or
  // orders count too.
  int64_t OrderRows() const {
    int64_t n = 0;
    for (const char* table : kOrderTables) n += HqCount(table);
    return n;
  }
};

TEST(OrderSync, FetchFillsTheThirteenTablesAsTheShopSentThem) {
  OrderSync f;
  f.shop.SetRawAnswer("orders/1234", kTwoLines);
  const auto id = f.Fetch();
  // Status "9" marks a finished trigger. The message names the order number.
  EXPECT_EQ(f.Status(id), "9") << f.Message(id);
  EXPECT_EQ(f.Message(id), "Successfully wrote woocommerce order data for order #1234.");
  for (const char* table : kOrderTables)
    EXPECT_EQ(f.HqCount(table, "CO = '01' AND Branch = '001' AND AppID = 1 AND OrderId = 1234") > 0, true) << table;

  // Traced from kTwoLines: total "" is stored as 0 and total_tax "22.50" as 22.5. Discount "10.00"
  // is stored as 10 and prices_include_tax true as 1. The apostrophes in the note and the surname
  // survive. The null date_paid leaves the last field empty.
  EXPECT_EQ(f.HqLines("SELECT OrderNo, Status, Total, TotalTax, DiscountTotal, PricesIncludeTax, CustomerID, "
                     "CustomerNote, BillingLastName, BillingEmail, ShippingFirstName, ShippingCompany, DatePaid "
                     "FROM WooOrders"),
            Rows({"1234|processing|0|22.5|10|1|77|Leave at O'Brien's door|O'Neil|ann@example.com|Bob|Acme|"}));
  // The number is kept as its written text 12.50. The array is stored as JSON text with its
  // non-ASCII string escaped. The object leaves the value empty.
  EXPECT_EQ(f.HqLines("SELECT ID, MetaKey, MetaValue FROM WooOrderMetaData ORDER BY ID"),
            Rows({"1|gift_amount|12.50", "2|pair|[1.50,\"\\u00e9\"]", "3|object|"}));
  // Tags are stripped from names. The price 12.50 becomes 12.5, and the quoted "5" becomes the
  // number 5.
  EXPECT_EQ(f.HqLines("SELECT ID, Name, Quantity, Price, SKU FROM WooOrderLineItems ORDER BY ID"),
            Rows({"11|Red Mug|2|12.5|MUG", "12|Plate|2|5|MUG"}));
  // Fee taxes share the line-item table, under the fee line's id.
  EXPECT_EQ(f.HqLines("SELECT LineID, TaxID, Compound, TaxTotal FROM WooOrderLineTaxes ORDER BY LineID"),
            Rows({"11|1|0|0", "12|1|0|0", "51|1|0|0"}));
  // Compound true is stored as -1 and false as 0. Tax_total "1" reads 1 and shipping tax "7.50"
  // reads 7.5.
  EXPECT_EQ(f.HqLines("SELECT ID, RateID, Label, Compound, TaxTotal, ShippingTaxTotal FROM WooOrderTaxLines ORDER BY ID"),
            Rows({"31|1|VAT|-1|15|7.5", "32|2|Levy|0|1|0"}));
  // The fee name loses its tags just as line item names do.
  EXPECT_EQ(f.HqLines("SELECT ID, Name, TaxStatus, Total FROM WooOrderFeeLines"), Rows({"51|Handling fee|taxable|10"}));
  EXPECT_EQ(f.HqLines("SELECT ShippingId, MetaId, MetaValue FROM WooOrderShippingMetaData"), Rows({"41|42|Mug x 2"}));
  // Coupon meta data reads its value as plain text: an array leaves it empty.
  EXPECT_EQ(f.HqLines("SELECT ItemId, CouponCode, MetaId, MetaValue FROM WooOrderCouponMetaData ORDER BY MetaId"),
            Rows({"61|SAVE10|62|", "61|SAVE10|63|x"}));
  EXPECT_EQ(f.HqLines("SELECT ID, Reason, Total FROM WooOrderRefunds"), Rows({"71|Broken|-10"}));
  // Exactly one request goes out, to the single-order endpoint for the DocNo. Nothing is listed or
  // paged.
  const auto requests = f.shop.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].path, "/wp-json/wc/v3/orders/1234");
  qtest::ExpectRedeliveryChangesNothing(f, id, {"RecID"});  // the order's rows are replaced whole
}

// A second fetch of the same order must leave the row total unchanged. A shorter answer must then
// remove what it no longer lists.
TEST(OrderSync, ARefetchLeavesExactlyTheShopsRowsAndARepeatChangesNothing) {
  OrderSync f;
  f.shop.SetRawAnswer("orders/1234", kTwoLines);
  f.Fetch();
  const auto full = f.OrderRows();
  const auto again = f.Fetch();
  EXPECT_EQ(f.Status(again), "9");
  EXPECT_EQ(f.OrderRows(), full);

  f.shop.SetRawAnswer("orders/1234", OrderJson({LineItem(11, "Red Mug", "12.50")}));
  const auto shorter = f.Fetch();
  EXPECT_EQ(f.Status(shorter), "9") << f.Message(shorter);
  EXPECT_EQ(f.HqLines("SELECT ID FROM WooOrderLineItems"), Rows({"11"}));
  EXPECT_EQ(f.HqCount("WooOrderLineMetaData"), 1);
  EXPECT_EQ(f.HqCount("WooOrderLineTaxes"), 2);  // line 11 and the fee line
  // Three rows go: line item 12, its meta row 112 and its tax row.
  EXPECT_EQ(f.OrderRows(), full - 3);
}

TEST(OrderSync, AnOrderOfAnotherBranchOrShopIsLeftAlone) {
  OrderSync f;
  // Both rows share order id 1234 but differ from the fetched one: one has branch 002 and app 1,
  // the other branch 001 and app 2. The fetch writes branch 001 and app 1, and the removal then
  // deletes only those rows, leaving these two as seeded.
  f.Hq("INSERT INTO WooOrders (CO, Branch, AppID, OrderId, Status) VALUES ('01','002',1,1234,'x'),('01','001',2,1234,'y')");
  f.shop.SetRawAnswer("orders/1234", kTwoLines);
  f.Fetch();
  // The lower-case type is accepted as a removal.
  f.Fetch("1234", "woosod");
  EXPECT_EQ(f.HqLines("SELECT Branch, AppID, Status FROM WooOrders ORDER BY Branch, AppID"),
            Rows({"001|2|y", "002|1|x"}));
}

TEST(OrderSync, FailedFetchesEndFiveAndWriteNothing) {
  struct Case {
    const char* docNo;
    const char* body;  // nullptr: no answer stored, the shop says 404
    const char* message;
  } cases[] = {
      {"1234", nullptr, "Error retrieving sales order data. Order #1234. Reason: [RetrieveResource] \"orders\""},
      {"1234", "[]", "Error writing order data: Empty order array response for order #1234."},
      {"1234", "<html>busy</html>", "Error writing order data: Unexpected JSON response format for order #1234."},
      {"1234", "\"just a string\"", "Error writing order data: Unexpected JSON response format for order #1234."},
      {"1234", R"({"id":1234,"line_items":[{"id":1},"broken"]})",
       "[InsertSQL] Error writing woocommerce order data for order #1234. - "},
      {"abc", "{}", "Error retrieving sales order data. Order #abc. Reason: "},
      {"", "{}", "Error retrieving sales order data. Order #. Reason: "},
  };
  for (const auto& c : cases) {
    // Each case runs in a fresh fixture, so no rows or requests carry over between cases.
    OrderSync f;
    // The answer is stored only under orders/1234. A missing body makes the shop answer 404, and
    // DocNo "abc" or "" finds no stored answer.
    if (c.body) f.shop.SetRawAnswer("orders/1234", c.body);
    const auto id = f.Fetch(c.docNo);
    EXPECT_EQ(f.Status(id), "5") << c.docNo << " " << (c.body ? c.body : "404");
    // rfind(message, 0) == 0 is a prefix test. The message must start with the expected text, and
    // any parser or database detail may follow it.
    EXPECT_EQ(f.Message(id).rfind(c.message, 0), 0u) << f.Message(id);
    // A DocNo that is not a usable number must fail before any request. The message must end
    // exactly at "Reason: ".
    if (std::string(c.docNo) != "1234") {
      EXPECT_EQ(f.Message(id), c.message);
      EXPECT_TRUE(f.shop.Requests().empty());
    }
    // Every failure, including one broken line item after a valid one, leaves all order tables
    // empty.
    EXPECT_EQ(f.OrderRows(), 0);
  }
}

TEST(OrderSync, ALoggedAnswerNeverShowsTheCredentials) {
  OrderSync f;
  // The shop echoes the key and secret inside an HTML error body, so the failing answer would put
  // them into the log text.
  f.shop.SetRawAnswer("orders/1234", std::string("<html>Proxy: you asked for ?consumer_key=") + qtest::MockShop::kKey +
                                         "&consumer_secret=" + qtest::MockShop::kSecret + "</html>");
  const auto id = f.Fetch();
  EXPECT_EQ(f.Status(id), "5");
  // Each credential value is replaced by *** in the logged answer. The raw values must appear
  // nowhere in the log.
  EXPECT_TRUE(f.ui.Logged("<html>Proxy: you asked for ?consumer_key=***&consumer_secret=***</html>"));
  EXPECT_FALSE(f.ui.Logged(qtest::MockShop::kSecret));
  EXPECT_FALSE(f.ui.Logged(qtest::MockShop::kKey));
}

TEST(OrderSync, AOneElementArrayIsTheOrder) {
  OrderSync f;
  // The answer is an array of two elements. Only the first is taken as the order, and the {"id":
  // 9} element writes nothing.
  f.shop.SetRawAnswer("orders/1234", "[" + kTwoLines + ", {\"id\": 9}]");
  const auto id = f.Fetch();
  EXPECT_EQ(f.Status(id), "9") << f.Message(id);
  EXPECT_EQ(f.HqLines("SELECT OrderId, OrderNo FROM WooOrders"), Rows({"1234|1234"}));
  EXPECT_EQ(f.HqCount("WooOrderLineItems"), 2);
}

TEST(OrderSync, AFailedBatchKeepsTheEarlierCopyAndNamesTheCause) {
  OrderSync f;
  f.shop.SetRawAnswer("orders/1234", kTwoLines);
  f.Fetch();
  const auto before = f.OrderRows();
  // Renaming a column of the refund table makes the refund insert fail after the earlier tables of
  // the same batch.
  f.Hq("ALTER TABLE WooOrderRefunds RENAME COLUMN Reason TO Why");
  // This order has no line items, so if the failed batch were partly applied, the line item count
  // would drop below 2.
  f.shop.SetRawAnswer("orders/1234", OrderJson({}));
  const auto id = f.Fetch();
  EXPECT_EQ(f.Status(id), "5");
  EXPECT_EQ(f.Message(id).rfind("[sg_ExecSQL] Error writing woocommerce order data for order #1234. - ", 0), 0u)
      << f.Message(id);
  // The database error text names the missing column, and it is kept in the trigger message.
  EXPECT_NE(f.Message(id).find("Reason"), std::string::npos) << f.Message(id);
  // The unchanged totals show that a failed write leaves the earlier copy of the order whole.
  EXPECT_EQ(f.OrderRows(), before);
  EXPECT_EQ(f.HqCount("WooOrderLineItems"), 2);
}

TEST(OrderSync, RemovalEmptiesEveryTableOfTheOrder) {
  OrderSync f;
  f.shop.SetRawAnswer("orders/1234", kTwoLines);
  f.Fetch();
  // The removal empties every order table. It still ends "9" with the not-catered message rather
  // than a delete message.
  const auto id = f.Fetch("1234", "woosod");
  EXPECT_EQ(f.Status(id), "9");
  EXPECT_EQ(f.Message(id), "Transaction NOT Catered for by HQ Service");
  EXPECT_EQ(f.OrderRows(), 0);
  qtest::ExpectRedeliveryChangesNothing(f, id);
  // Removing an order that is already gone is still not an error.
  const auto again = f.Fetch("1234", "WOOSOD");
  EXPECT_EQ(f.Status(again), "9");

  // A DocNo that is not a number cannot name an order, so the removal ends "5".
  const auto zero = f.Fetch("abc", "WOOSOD");
  EXPECT_EQ(f.Status(zero), "5");
  EXPECT_EQ(f.Message(zero), "Error deleting woocoomerce sales order data. ZERO Order #ID.");
  // The successful removal of order 1234 is reported only in the UI log.
  EXPECT_TRUE(f.ui.Logged("Successfully deleted woocoomerce sales order #1234."));
}

TEST(OrderSync, WithTheShopSwitchedOffNothingIsFetched) {
  OrderSync f;
  // With the shop marked inactive the trigger is closed without work: no request goes out and no
  // row is written.
  f.ctx.AppActive = "N";
  f.shop.SetRawAnswer("orders/1234", kTwoLines);
  const auto id = f.Fetch();
  EXPECT_EQ(f.Status(id), "9");
  EXPECT_EQ(f.Message(id), "TxTp NOT Catered for in Service - Forced Status 9");
  EXPECT_TRUE(f.shop.Requests().empty());
  EXPECT_EQ(f.OrderRows(), 0);
}

}  // namespace
