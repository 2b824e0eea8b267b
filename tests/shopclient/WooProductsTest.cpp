/*
 * Tests for TWooProduct::LoadFromJSON that flatten a loaded product into one name-to-text table
 * with Fields and compare it against expected tables through ExpectFields. Flags render as "1" or
 * "0", id lists comma-joined, and each nested list item as one "|"-joined entry under "List[i]",
 * with a "List#" count beside it. The cases cover a rich fixture, text that is not a JSON object,
 * what a second load replaces or keeps, the stock members, and member values of unexpected kinds,
 * which must neither throw nor stop the load.
 */
#include "shopclient/WooProducts.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "support/ShopProducts.h"

namespace {

using WooProducts::TWooProduct;

// Renders a flag as "1" or "0", so flag fields compare as text beside every other field.
std::string Flag(bool b) { return b ? "1" : "0"; }

// Joins ids with commas and no trailing separator: {11, 12} gives "11,12", and an empty list gives
// "", the same text an absent list gives.
std::string Ids(const std::vector<int64_t>& ids) {
  std::string out;
  for (size_t i = 0; i < ids.size(); ++i) out += (i ? "," : "") + std::to_string(ids[i]);
  return out;
}

// Every field of a product as text, list items one entry each, so a whole
// product compares against one table.
std::map<std::string, std::string> Fields(const TWooProduct& p) {
  // Scalar members are keyed by their member name. Dimensions is one "|"-joined entry, so a
  // missing height shows as a trailing empty slot, as in "10|8.50|".
  std::map<std::string, std::string> f = {
      {"ID", std::to_string(p.ID())},
      {"Name", p.Name},
      {"Slug", p.Slug},
      {"Permalink", p.Permalink},
      {"DateCreated", p.DateCreated},
      {"DateCreatedGMT", p.DateCreatedGMT},
      {"DateModified", p.DateModified},
      {"DateModifiedGMT", p.DateModifiedGMT},
      {"TType", p.TType},
      {"Status", p.Status},
      {"Featured", Flag(p.Featured)},
      {"CatalogVisibility", p.CatalogVisibility},
      {"Description", p.Description},
      {"ShortDescription", p.ShortDescription},
      {"Sku", p.Sku},
      {"Price", p.Price},
      {"RegularPrice", p.RegularPrice},
      {"SalePrice", p.SalePrice},
      {"DateOnSaleFrom", p.DateOnSaleFrom},
      {"DateOnSaleFromGMT", p.DateOnSaleFromGMT},
      {"DateOnSaleTo", p.DateOnSaleTo},
      {"DateOnSaleToGMT", p.DateOnSaleToGMT},
      {"PriceHTML", p.PriceHTML},
      {"OnSale", Flag(p.OnSale)},
      {"Purchasable", Flag(p.Purchasable)},
      {"TotalSales", std::to_string(p.TotalSales)},
      {"Virtual", Flag(p.Virtual)},
      {"Downloadable", Flag(p.Downloadable)},
      {"Downloadlimit", std::to_string(p.Downloadlimit)},
      {"DownloadExpiry", std::to_string(p.DownloadExpiry)},
      {"ExternalURL", p.ExternalURL},
      {"ButtonText", p.ButtonText},
      {"TaxStatus", p.TaxStatus},
      {"TaxClass", p.TaxClass},
      {"ManageStock", Flag(p.ManageStock)},
      {"StockQuantity", std::to_string(p.StockQuantity)},
      {"StockStatus", p.StockStatus},
      {"Backorders", p.Backorders},
      {"BackordersAllowed", Flag(p.BackordersAllowed)},
      {"Backordered", Flag(p.Backordered)},
      {"SoldIndividually", Flag(p.SoldIndividually)},
      {"Weight", p.Weight},
      {"Dimensions", p.Dimensions.Length + "|" + p.Dimensions.Width + "|" + p.Dimensions.Height},
      {"ShippingRequired", Flag(p.ShippingRequired)},
      {"ShippingTaxable", Flag(p.ShippingTaxable)},
      {"ShippingClass", p.ShippingClass},
      {"ShippingClassID", std::to_string(p.ShippingClassID)},
      {"ReviewsAllowed", Flag(p.ReviewsAllowed)},
      {"AverageRating", p.AverageRating},
      {"RatingCount", std::to_string(p.RatingCount)},
      {"ParentID", std::to_string(p.ParentID)},
      {"PurchaseNote", p.PurchaseNote},
      {"RelatedIDs", Ids(p.RelatedIDs)},
      {"UpSellIDs", Ids(p.UpSellIDs)},
      {"CrossSellIDs", Ids(p.CrossSellIDs)},
      {"Variations", Ids(p.Variations)},
      {"GroupedProducts", Ids(p.GroupedProducts)},
  };
  // Writes a list item under a key such as "Images[0]", so a wrong item names its list and index
  // in the failure message.
  auto item = [&f](const std::string& list, size_t i, const std::string& value) {
    f[list + "[" + std::to_string(i) + "]"] = value;
  };
  // Each list also gets a "#" count, because ExpectFields only looks at the names it is given;
  // without the count, surplus items past the expected ones would pass unnoticed.
  f["Downloads#"] = std::to_string(p.Downloads().size());
  for (size_t i = 0; i < p.Downloads().size(); ++i) {
    const auto& d = p.Downloads()[i];
    item("Downloads", i, std::to_string(d.ID) + "|" + d.Name + "|" + d.DFile);
  }
  f["Images#"] = std::to_string(p.Images().size());
  for (size_t i = 0; i < p.Images().size(); ++i) {
    const auto& m = p.Images()[i];
    item("Images", i,
         std::to_string(m.ID) + "|" + m.DateCreated + "|" + m.DateCreatedGMT + "|" + m.DateModified + "|" +
             m.DateModifiedGMT + "|" + m.Src + "|" + m.Name + "|" + m.Alt);
  }
  f["Categories#"] = std::to_string(p.Categories().size());
  for (size_t i = 0; i < p.Categories().size(); ++i) {
    const auto& c = p.Categories()[i];
    item("Categories", i, std::to_string(c.ID) + "|" + c.Name + "|" + c.Slug);
  }
  f["Tags#"] = std::to_string(p.Tags().size());
  for (size_t i = 0; i < p.Tags().size(); ++i) {
    const auto& t = p.Tags()[i];
    item("Tags", i, std::to_string(t.ID) + "|" + t.Name + "|" + t.Slug);
  }
  f["Attributes#"] = std::to_string(p.Attributes().size());
  for (size_t i = 0; i < p.Attributes().size(); ++i) {
    const auto& a = p.Attributes()[i];
    std::string options;
    // Each option is wrapped in angle brackets, so an empty option shows as "<>" and a comma
    // inside an option cannot be mistaken for the separator, e.g. "<Red>,<Black & White>".
    for (size_t k = 0; k < a.Options.size(); ++k) options += (k ? "," : "") + ("<" + a.Options[k] + ">");
    item("Attributes", i,
         std::to_string(a.ID) + "|" + a.Name + "|" + std::to_string(a.Position) + "|" + Flag(a.Visible) + "|" +
             Flag(a.Variation) + "|" + options);
  }
  f["DefaultAttributes#"] = std::to_string(p.DefaultAttributes().size());
  for (size_t i = 0; i < p.DefaultAttributes().size(); ++i) {
    const auto& d = p.DefaultAttributes()[i];
    item("DefaultAttributes", i, std::to_string(d.ID) + "|" + d.Name + "|" + d.Option);
  }
  f["MetaData#"] = std::to_string(p.MetaData().size());
  for (size_t i = 0; i < p.MetaData().size(); ++i) {
    const auto& m = p.MetaData()[i];
    item("MetaData", i, std::to_string(m.ID) + "|" + m.Key + "|" + m.Value);
  }
  return f;
}

// Checks only the names in expected and ignores any other field of the product. A name that Fields
// does not produce fails and stops this helper, without comparing the rest.
void ExpectFields(const TWooProduct& product, const std::map<std::string, std::string>& expected) {
  const auto actual = Fields(product);
  for (const auto& [name, value] : expected) {
    const auto it = actual.find(name);
    ASSERT_NE(it, actual.end()) << name;
    EXPECT_EQ(it->second, value) << "field " << name;
  }
}

// The rich fixture must give exactly this table. CrossSellIDs "0,31,0" and the empty image date
// slots are part of what the load is pinned to. Among the meta entries, _pair and _escapes keep
// their values as JSON text with the escapes as written, while _object, _number, _null and
// _missing read as empty.
TEST(WooProductLoad, RichProductGivesTheExpectedFieldTable) {
  TWooProduct product;
  ASSERT_TRUE(product.LoadFromJSON(qtest::RichProductJSON()));
  const std::map<std::string, std::string> expected = {
      {"ID", "4711"},
      {"Name", "Café Mug \"Deluxe\" & Co's"},
      {"Slug", "cafe-mug-deluxe"},
      {"Permalink", "https://shop.example/product/cafe-mug-deluxe/"},
      {"DateCreated", "2024-01-02T10:11:12"},
      {"DateCreatedGMT", "2024-01-02T08:11:12"},
      {"DateModified", "2024-03-04T05:06:07"},
      {"DateModifiedGMT", "2024-03-04T03:06:07"},
      {"TType", "variable"},
      {"Status", "publish"},
      {"Featured", "1"},
      {"CatalogVisibility", ""},  // not read
      {"Description", "<p>Line one</p>\n<p>Line two</p>"},
      {"ShortDescription", "<p>Short</p>"},
      {"Sku", "MUG-001"},
      {"Price", "12.50"},
      {"RegularPrice", "15.00"},
      {"SalePrice", ""},
      {"DateOnSaleFrom", ""},
      {"DateOnSaleFromGMT", ""},
      {"DateOnSaleTo", "2024-12-31T23:59:59"},
      {"DateOnSaleToGMT", "2024-12-31T21:59:59"},
      {"PriceHTML", "<span class=\"amount\">12.50</span>"},
      {"OnSale", "1"},
      {"Purchasable", "1"},
      {"TotalSales", "17"},
      {"Virtual", "0"},
      // Members the record does not read keep their defaults.
      {"Downloadable", "0"},
      {"Downloadlimit", "0"},
      {"DownloadExpiry", "0"},
      {"ExternalURL", ""},
      {"ButtonText", ""},
      {"TaxStatus", ""},
      {"TaxClass", ""},
      {"ShippingRequired", "0"},
      {"ShippingTaxable", "0"},
      {"ShippingClass", ""},
      {"ShippingClassID", "0"},
      {"ReviewsAllowed", "0"},
      {"AverageRating", ""},
      {"RatingCount", "0"},
      {"ManageStock", "0"},
      {"StockQuantity", "0"},
      {"StockStatus", "instock"},
      {"Backorders", "notify"},
      {"BackordersAllowed", "1"},
      {"Backordered", "0"},
      {"SoldIndividually", "1"},
      {"Weight", "0.350"},
      {"Dimensions", "10|8.50|"},
      {"ParentID", "0"},
      {"PurchaseNote", "Handle with care"},
      {"RelatedIDs", "11,12"},
      {"UpSellIDs", "21,22"},
      {"CrossSellIDs", "0,31,0"},
      {"Variations", "101,102,103"},
      {"GroupedProducts", ""},
      {"Downloads#", "2"},
      {"Downloads[0]", "0|Manual|https://shop.example/manual.pdf"},  // the shop's ids are texts
      {"Downloads[1]", "77|Card|https://shop.example/card.pdf"},
      {"Images#", "2"},
      {"Images[0]", "501|||||https://shop.example/mug.jpg|mug|A mug"},
      {"Images[1]", "502|||||https://shop.example/mug-2.jpg|mug-2|"},
      {"Categories#", "2"},
      {"Categories[0]", "15|Mugs & Cups|mugs-cups"},
      {"Categories[1]", "16|Kitchen|kitchen"},
      {"Tags#", "1"},
      {"Tags[0]", "7|Gift|gift"},
      {"Attributes#", "2"},
      {"Attributes[0]", "1|Colour|0|1|1|<Red>,<Black & White>"},
      {"Attributes[1]", "0|Custom|1|0|0|"},
      {"DefaultAttributes#", "1"},
      {"DefaultAttributes[0]", "1|Colour|Red"},
      {"MetaData#", "7"},
      {"MetaData[0]", R"(901|_pair|["a","b"])"},
      {"MetaData[1]", "902|_string|plain"},
      {"MetaData[2]", "903|_object|"},
      {"MetaData[3]", "904|_number|"},
      {"MetaData[4]",
       R"(905|_escapes|["Zo\u00eb\u000aLine","\u20ac","\ud83d\ude00","tab\u0009","quote\"back\\/",{"k":"v","a":[1,2.5,true,null]}])"},
      {"MetaData[5]", "906|_null|"},
      {"MetaData[6]", "907|_missing|"},
  };
  ExpectFields(product, expected);
  // ExpectFields ignores extra names, so this size check makes the expected table cover every
  // field Fields builds; a field added to Fields fails here until it is listed.
  EXPECT_EQ(Fields(product).size(), expected.size()) << "the table names every field";
}

// A rejected text must leave the product exactly as it was, including AppID and StockCode, which
// Fields does not show and are checked separately below.
TEST(WooProductLoad, TextThatIsNoJsonObjectReturnsFalseAndChangesNothing) {
  TWooProduct product;
  ASSERT_TRUE(product.LoadFromJSON(qtest::RichProductJSON()));
  // These are set after the first load, so only a rejected load could change them.
  product.AppID = 3;
  product.StockCode = "MUG";
  const auto before = Fields(product);
  // The inputs cover empty and blank text, non-object JSON values, a truncated object, trailing
  // text after an object, single quotes, and invalid leading bytes. Each must return false.
  for (const std::string text : {"", "   ", "[{\"id\": 1}]", "\"text\"", "42", "null", "true", "{\"id\": 1,",
                                 "{\"id\": 1} trailing", "{'id': 1}", "\xff\xfe{}"}) {
    EXPECT_FALSE(product.LoadFromJSON(text)) << text;
    EXPECT_EQ(Fields(product), before) << text;
  }
  EXPECT_EQ(product.AppID, 3);
  EXPECT_EQ(product.StockCode, "MUG");
}

// The first load fills everything from the rich fixture. The second object carries only a few
// members, so the table shows which kinds of member a load resets and which it leaves alone.
TEST(WooProductLoad, SecondLoadReplacesTextsAndPresentListsButKeepsNumbersAndFlagsItLacks) {
  TWooProduct product;
  ASSERT_TRUE(product.LoadFromJSON(qtest::RichProductJSON()));
  // Dimensions carries only a width, and the result "|3|" shows that length and height are cleared
  // like other texts instead of keeping "10" and "8.50".
  ASSERT_TRUE(product.LoadFromJSON(R"({"id": 5, "name": "Second", "images": [], "related_ids": [9],
                                       "dimensions": {"width": "3"}})"));
  ExpectFields(product, {
                            {"ID", "5"},
                            {"Name", "Second"},
                            {"Slug", ""},          // texts start empty on every load
                            {"Description", ""},
                            {"Featured", "1"},     // integers and flags keep their value
                            {"TotalSales", "17"},
                            {"BackordersAllowed", "1"},
                            {"SoldIndividually", "1"},
                            {"ManageStock", "1"},  // set before reading, on every load
                            {"StockQuantity", "0"},
                            {"Images#", "0"},      // present lists are replaced
                            {"RelatedIDs", "9"},
                            {"Downloads#", "2"},   // absent lists stay
                            {"Variations", "101,102,103"},
                            {"MetaData#", "7"},
                            {"Dimensions", "|3|"},
                        });
}

// Each case starts from ManageStock false and StockQuantity 99. A result of true and 0 therefore
// means the load set those values itself, not that it kept the starting ones.
TEST(WooProductLoad, StockMembers) {
  struct Case {
    const char* json;
    bool manageStock;
    int64_t quantity;
  };
  // Only a boolean false turns ManageStock off; "parent", null and 0 leave it true. An integer or
  // integer text is read as the quantity, while null, non-numeric text, a fraction or an array
  // give 0.
  const Case cases[] = {
      {R"({"manage_stock": "parent", "stock_quantity": null})", true, 0},  // a variation of a managed parent
      {R"({"manage_stock": false, "stock_quantity": 7})", false, 7},
      {R"({"manage_stock": true, "stock_quantity": "12"})", true, 12},
      {R"({})", true, 0},
      {R"({"manage_stock": null, "stock_quantity": -2})", true, -2},
      {R"({"manage_stock": 0, "stock_quantity": "abc"})", true, 0},
      {R"({"stock_quantity": 3.5})", true, 0},
      {R"({"stock_quantity": [1]})", true, 0},
  };
  for (const auto& c : cases) {
    TWooProduct product;
    product.ManageStock = false;
    product.StockQuantity = 99;
    ASSERT_TRUE(product.LoadFromJSON(c.json)) << c.json;
    EXPECT_EQ(product.ManageStock, c.manageStock) << c.json;
    EXPECT_EQ(product.StockQuantity, c.quantity) << c.json;
  }
}

// Values of the wrong kind must not throw, and the load still reports success.
TEST(WooProductLoad, MembersOfUnexpectedKindsAreSkippedWithoutThrowing) {
  TWooProduct product;
  // These are preset so that a dimensions array and an object for upsell_ids can be seen to leave
  // the members untouched.
  product.Dimensions = {"1", "2", "3"};
  product.UpSellIDs = {4, 5};
  bool loaded = false;
  // A number beyond the signed 64-bit range (parent_id) is here next to text ids and fractional
  // counts, which all read as 0.
  ASSERT_NO_THROW(loaded = product.LoadFromJSON(R"({
      "id": "12", "featured": "yes", "total_sales": 1.5, "parent_id": 18446744073709551615,
      "name": {"a": 1}, "slug": [1], "sku": 123, "price": 12.5, "status": true,
      "downloads": {"id": 1},
      "images": [null, 5, "x", {"id": "bad", "src": 7, "name": null, "alt": false}],
      "attributes": [{"id": 2, "position": "3", "visible": 1, "options": [1, true, null, {"x": 1}, "ok"]}],
      "default_attributes": 3,
      "dimensions": [1, 2, 3],
      "related_ids": "1,2",
      "upsell_ids": {"value": 1},
      "variations": [null, {"value": true}, {"other": 3}, -4, 2.9, "8"],
      "meta_data": [{"id": [], "key": null, "value": true}, [], {"id": 2, "key": "k", "value": ["x", "y"]}]
    })"));
  EXPECT_TRUE(loaded);
  // Text members read numbers and booleans as their JSON text ("123", "12.5", "true"), while
  // objects and arrays give "". Images and meta_data skip entries that are not objects. Variations
  // instead keeps one entry per element: -4 stays, 2.9 is cut to 2, and null, objects and the text
  // "8" become 0. Attribute options turn scalars to text and null or objects to empty.
  ExpectFields(product, {
                            {"ID", "0"},
                            {"Featured", "0"},
                            {"TotalSales", "0"},
                            {"ParentID", "0"},
                            {"Name", ""},
                            {"Slug", ""},
                            {"Sku", "123"},
                            {"Price", "12.5"},
                            {"Status", "true"},
                            {"Downloads#", "0"},
                            {"Images#", "1"},
                            {"Images[0]", "0|||||7||false"},
                            {"Attributes#", "1"},
                            {"Attributes[0]", "2||0|0|0|<1>,<true>,<>,<>,<ok>"},
                            {"DefaultAttributes#", "0"},
                            {"Dimensions", "1|2|3"},
                            {"RelatedIDs", ""},
                            {"UpSellIDs", "4,5"},
                            {"Variations", "0,0,0,-4,2,0"},
                            {"MetaData#", "2"},
                            {"MetaData[0]", "0||"},
                            {"MetaData[1]", R"(2|k|["x","y"])"},
                        });
}

}  // namespace
