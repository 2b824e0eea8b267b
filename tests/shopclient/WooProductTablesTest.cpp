// The product record's rows at HQ, end to end on an SQLite HQ database built
// from the schema: statements queued by the record, run by the HQ batch runner.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "shell/SysGen.h"
#include "shopclient/WooProducts.h"
#include "support/ShopProducts.h"
#include "support/TestDb.h"

namespace {

using WooProducts::TWooProduct;

// Each row of a query as its fields joined by "|"; NULL shows as "<NULL>".
std::vector<std::string> Rows(const std::string& path, const std::string& sql) {
  // A new connection is opened for each query, so the rows seen are the ones the batch runner
  // committed.
  auto db = qtest::OpenDb(path);
  auto rs = db->Query(sql);
  std::vector<std::string> rows;
  for (rs.First(); !rs.Eof(); rs.Next()) {
    std::string row;
    for (int c = 0; c < rs.FieldCount(); ++c) {
      if (c) row += "|";
      row += rs.FieldAt(c).IsNull() ? "<NULL>" : rs.FieldAt(c).AsString();
    }
    rows.push_back(row);
  }
  return rows;
}

int64_t Count(const std::string& path, const std::string& table, const std::string& where = "") {
  // The WHERE clause is added only when a condition is given. COUNT(*) is read back as text and
  // converted with stoll.
  return std::stoll(qtest::Scalar(path, "SELECT COUNT(*) FROM " + table + (where.empty() ? "" : " WHERE " + where)));
}

// The fourteen product tables, which Counts reads to compare full snapshots before and after a
// run.
const char* const kAllProductTables[] = {
    "WooProducts",          "WooProductDownloads",      "WooProductImages",          "WooVariationProducts",
    "WooGroupedProducts",   "WooProductAttributes",     "WooProductAttributeTerms",  "WooProductDefaultAttributes",
    "WooProductCategories", "WooProductTags",           "WooUpSellProducts",         "WooRelatedProducts",
    "WooCrossSellProducts", "WooProductMetaData"};

class ProductTables : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fixed clock makes the DTODATE and DTOTIME stamps predictable.
    qplat::Clock::Instance().SetFixed("2024/03/07", "09:05:03");
    hq.ctx.CO = "01";
    // MUG has two child items (MUG-RED and MUG-BLUE, type C) and a parent with an empty link code
    // (type P). PLATE stands alone as type S. MUG-RED sits in two branches of STKMaster. Red
    // exists for application 3 attribute 1, application 4 and application 3 attribute 2, so a term
    // look-up has to match both application and attribute.
    qtest::Exec(hq.hqPath, R"(
      INSERT INTO GSMMaster (StockCode, LinkCode, StockType, OnlineRange) VALUES
        ('MUG', 'MUG-RED', 'C', 'N'), ('MUG', '', 'P', 'N'), ('MUG', 'MUG-BLUE', 'C', 'N'), ('PLATE', 'PLATE', 'S', 'N');
      INSERT INTO STKMaster (CO, Branch, StockCode, LinkCode, StockType, OnlineRange) VALUES
        ('01', '001', 'MUG', 'MUG-RED', 'C', 'N'), ('01', '002', 'MUG', 'MUG-RED', 'C', 'N'),
        ('01', '001', 'MUG', '', 'P', 'N'), ('01', '001', 'PLATE', 'PLATE', 'S', 'N');
      INSERT INTO WooAttributeTerms (AppId, AttributeId, TermId, Name) VALUES
        (3, 1, 31, 'Red'), (3, 1, 32, 'Black & White'), (4, 1, 41, 'Red'), (3, 2, 51, 'Red');
    )");
  }
  void TearDown() override { qplat::Clock::Instance().Release(); }

  // Binds the shared product JSON to application 3 and the MUG-RED child. The lower-case "c" still
  // counts as a child type, as the parent's online mark in the insert test shows.
  TWooProduct Rich() {
    TWooProduct p;
    EXPECT_TRUE(p.LoadFromJSON(qtest::RichProductJSON()));
    p.AppID = 3;
    p.StockType = "c";
    p.StockCode = "MUG";
    p.LinkCode = "MUG-RED";
    return p;
  }

  // What the product pull does: a clean batch, the record's statements, one run.
  void Store(TWooProduct& p) {
    // Clearing first ensures that the run holds only this record's statements. InsertSQL only
    // queues them, and sg_ExecSQL runs them, showing LastBatchError on failure.
    qshell::sg_ClearSQL(hq.ctx);
    ASSERT_TRUE(p.InsertSQL(hq.ctx));
    ASSERT_TRUE(qshell::sg_ExecSQL(hq.ctx)) << hq.ctx.LastBatchError;
  }

  std::map<std::string, int64_t> Counts() {
    std::map<std::string, int64_t> counts;
    for (const char* table : kAllProductTables) counts[table] = Count(hq.hqPath, table);
    return counts;
  }

  qtest::HqContext hq;
};

TEST_F(ProductTables, InsertFillsTheProductTablesAndPutsTheItemOnline) {
  TWooProduct p = Rich();
  Store(p);
  const std::string& db = hq.hqPath;

  // Flags are stored as 1 or 0 and prices as numbers ("12.5", "15"). Absent dates and texts are
  // empty strings, not NULL. The name keeps its quotes, apostrophe and "&" unchanged.
  const std::pair<const char*, const char*> product[] = {
      {"AppId", "3"},
      {"StockCode", "MUG"},
      {"LinkCode", "MUG-RED"},
      {"ProductId", "4711"},
      {"Name", "Café Mug \"Deluxe\" & Co's"},
      {"Slug", "cafe-mug-deluxe"},
      {"Permalink", "https://shop.example/product/cafe-mug-deluxe/"},
      {"DateCreated", "2024-01-02T10:11:12"},
      {"DateCreatedGmt", "2024-01-02T08:11:12"},
      {"DateModified", "2024-03-04T05:06:07"},
      {"DateModifiedGmt", "2024-03-04T03:06:07"},
      {"Type", "variable"},
      {"Status", "publish"},
      {"Featured", "1"},
      {"CatalogVisibility", ""},
      {"Description", "<p>Line one</p>\n<p>Line two</p>"},
      {"ShortDescription", "<p>Short</p>"},
      {"Sku", "MUG-001"},
      {"Price", "12.5"},
      {"RegularPrice", "15"},
      {"SalePrice", "0"},
      {"DateOnSaleFrom", ""},
      {"DateOnSaleFromGmt", ""},
      {"DateOnSaleTo", "2024-12-31T23:59:59"},
      {"DateOnSaleToGmt", "2024-12-31T21:59:59"},
      {"PriceHtml", "<span class=\"amount\">12.50</span>"},
      {"OnSale", "1"},
      {"Purchasable", "1"},
      {"TotalSales", "17"},
      {"Virtual", "0"},
      {"Downloadable", "0"},
      {"DownloadLimit", "0"},
      {"DownloadExpiry", "0"},
      {"ExternalUrl", ""},
      {"ButtonText", ""},
      {"TaxStatus", ""},
      {"TaxClass", ""},
      {"ManageStock", "0"},
      {"StockQuantity", "0"},
      {"StockStatus", "instock"},
      {"Backorders", "notify"},
      {"BackordersAllowed", "1"},
      {"Backordered", "0"},
      {"SoldIndividually", "1"},
      {"Weight", "0.35"},
      {"Length", "10"},
      {"Width", "8.5"},
      {"Height", "0"},
      {"ShippingRequired", "0"},
      {"ShippingTaxable", "0"},
      {"ShippingClass", ""},
      {"ShippingClassId", "0"},
      {"ReviewsAllowed", "0"},
      {"AverageRating", "0"},
      {"RatingCount", "0"},
      {"ParentId", "0"},
      {"PurchaseNote", "Handle with care"},
  };
  {
    auto conn = qtest::OpenDb(db);
    auto rs = conn->Query("SELECT * FROM WooProducts");
    ASSERT_EQ(rs.RecordCount(), 1u);
    EXPECT_EQ(static_cast<size_t>(rs.FieldCount()), std::size(product) + 1) << "RecID and the 57 columns";
    for (const auto& [column, value] : product) EXPECT_EQ(rs.FieldByName(column).AsString(), value) << column;
  }

  // The four columns that every product child row shares, and the values they hold for this
  // record.
  const std::string key = "AppId, StockCode, LinkCode, ProductId, ";
  const std::string k = "3|MUG|MUG-RED|4711|";
  struct TableRows {
    std::string sql;
    std::vector<std::string> rows;
  };
  // Traced: cross-sells keep their zeros and order. Attribute options are joined with commas, and
  // an attribute without options stores NULL. Terms 31 and 32 come from application 3 attribute 1
  // only, and Red gets IsDefault 1 from the default attribute. Meta arrays are stored as compact
  // escaped JSON, plain strings as text, and objects, numbers, nulls and missing values as "".
  // Categories carry no link code or product id.
  const TableRows tables[] = {
      {"SELECT " + key + "RelatedId FROM WooRelatedProducts", {k + "11", k + "12"}},
      {"SELECT " + key + "UpSellId FROM WooUpSellProducts", {k + "21", k + "22"}},
      {"SELECT " + key + "CrossSellId FROM WooCrossSellProducts", {k + "0", k + "31", k + "0"}},
      {"SELECT " + key + "VariationId FROM WooVariationProducts", {k + "101", k + "102", k + "103"}},
      {"SELECT " + key + "GroupedId FROM WooGroupedProducts", {}},
      {"SELECT " + key + "FileID, Name, [File] FROM WooProductDownloads",
       {k + "0|Manual|https://shop.example/manual.pdf", k + "77|Card|https://shop.example/card.pdf"}},
      {"SELECT AppId, StockCode, CategoryId, Name, Slug FROM WooProductCategories",
       {"3|MUG|15|Mugs & Cups|mugs-cups", "3|MUG|16|Kitchen|kitchen"}},
      {"SELECT " + key + "TagId, Name, Slug FROM WooProductTags", {k + "7|Gift|gift"}},
      {"SELECT " + key +
           "ImgId, DateCreated, DateCreatedGmt, DateModified, DateModifiedGmt, Src, Name, Alt FROM WooProductImages",
       {k + "501|||||https://shop.example/mug.jpg|mug|A mug", k + "502|||||https://shop.example/mug-2.jpg|mug-2|"}},
      // The options joined into one text; "&" stays "&".
      {"SELECT " + key + "AttributeId, Position, Visible, Variation, Options FROM WooProductAttributes",
       {k + "1|0|1|1|Red,Black & White", k + "0|1|0|0|<NULL>"}},
      {"SELECT " + key + "AttributeId, TermId, IsDefault FROM WooProductAttributeTerms",
       {k + "1|31|1", k + "1|32|0"}},
      {"SELECT " + key + "AttributeId, Name, [Option] FROM WooProductDefaultAttributes", {k + "1|Colour|Red"}},
      {"SELECT " + key + "MetaID, MetaKey, MetaValue FROM WooProductMetaData",
       {k + R"(901|_pair|["a","b"])", k + "902|_string|plain", k + "903|_object|", k + "904|_number|",
        k + R"(905|_escapes|["Zo\u00eb\u000aLine","\u20ac","\ud83d\ude00","tab\u0009","quote\"back\\/",{"k":"v","a":[1,2.5,true,null]}])",
        k + "906|_null|", k + "907|_missing|"}},
      // The item, and for a child item its parent (without its address), go online.
      {"SELECT StockCode, LinkCode, OnlineRange, OnlineURL, WooID, DTODATE, DTOTIME, DTOUSER, DTOMACID FROM GSMMaster",
       {"MUG|MUG-RED|Y|https://shop.example/product/cafe-mug-deluxe/|0|2024/03/07|09:05:03|HQSVR|1A2B3C4D",
        "MUG||Y||0|2024/03/07|09:05:03|HQSVR|1A2B3C4D", "MUG|MUG-BLUE|N||0||||", "PLATE|PLATE|N||0||||"}},
      {"SELECT CO, Branch, StockCode, LinkCode, OnlineRange, OnlineURL, DTODATE, DTOUSER FROM STKMaster",
       {"01|001|MUG|MUG-RED|Y|https://shop.example/product/cafe-mug-deluxe/|2024/03/07|HQSVR",
        "01|002|MUG|MUG-RED|Y|https://shop.example/product/cafe-mug-deluxe/|2024/03/07|HQSVR",
        "01|001|MUG||Y||2024/03/07|HQSVR", "01|001|PLATE|PLATE|N|||"}},
  };
  // Ordering by RecID makes the expected order the order in which the record queued its inserts.
  for (const auto& t : tables) EXPECT_EQ(Rows(db, t.sql + " ORDER BY RecID"), t.rows) << t.sql;
}

// The second store replaces this product's rows. The counts equal the first snapshot plus only the
// two foreign meta rows, so nothing is duplicated, and the single renamed product row confirms it.
// Categories are replaced per application and stock code, which also removes the row added for the
// blue mug.
TEST_F(ProductTables, SecondFetchReplacesTheRowsWithoutDuplicates) {
  TWooProduct first = Rich();
  Store(first);
  const auto counts = Counts();
  // Rows that are not this product's: another application, another link code,
  // and a category of another link code of the same stock code.
  qtest::Exec(hq.hqPath, R"(
    INSERT INTO WooProductMetaData (AppId, StockCode, LinkCode, ProductId, MetaID) VALUES (4, 'MUG', 'MUG-RED', 9, 1);
    INSERT INTO WooProductMetaData (AppId, StockCode, LinkCode, ProductId, MetaID) VALUES (3, 'MUG', 'MUG-BLUE', 8, 1);
    INSERT INTO WooProductCategories (AppId, StockCode, CategoryId, Name) VALUES (3, 'MUG', 99, 'Of the blue mug');
  )");

  TWooProduct second = Rich();
  second.Name = "Renamed";
  Store(second);
  auto expected = counts;
  expected["WooProductMetaData"] += 2;
  EXPECT_EQ(Counts(), expected);
  EXPECT_EQ(Rows(hq.hqPath, "SELECT Name FROM WooProducts"), std::vector<std::string>{"Renamed"});
  EXPECT_EQ(Count(hq.hqPath, "WooProductCategories", "CategoryId = 99"), 0);
  EXPECT_EQ(Count(hq.hqPath, "WooProductMetaData", "AppId = 4 OR LinkCode = 'MUG-BLUE'"), 2);
}

// A product of type "Variation" writes no attribute, term or default rows. Its seven meta rows and
// its related and variation ids are still written, and the type is stored exactly as given.
TEST_F(ProductTables, VariationGetsNoAttributeRowsButItsMetaDataAndIds) {
  TWooProduct p = Rich();
  p.TType = "Variation";
  Store(p);
  EXPECT_EQ(Count(hq.hqPath, "WooProductAttributes"), 0);
  EXPECT_EQ(Count(hq.hqPath, "WooProductAttributeTerms"), 0);
  EXPECT_EQ(Count(hq.hqPath, "WooProductDefaultAttributes"), 0);
  EXPECT_EQ(Count(hq.hqPath, "WooProductMetaData"), 7);
  EXPECT_EQ(Count(hq.hqPath, "WooRelatedProducts"), 2);
  EXPECT_EQ(Count(hq.hqPath, "WooVariationProducts"), 3);
  EXPECT_EQ(Rows(hq.hqPath, "SELECT Type FROM WooProducts"), std::vector<std::string>{"Variation"});
}

// With stock type "S" only the item's own rows go online. The MUG parent and MUG-BLUE stay N in
// GSMMaster, and in STKMaster both MUG-RED branches are Y while the parent stays N.
TEST_F(ProductTables, AnItemThatIsNoChildLeavesItsParentAlone) {
  TWooProduct p = Rich();
  p.StockType = "S";
  Store(p);
  EXPECT_EQ(Rows(hq.hqPath, "SELECT OnlineRange FROM GSMMaster WHERE StockCode = 'MUG' ORDER BY RecID"),
            (std::vector<std::string>{"Y", "N", "N"}));
  EXPECT_EQ(Rows(hq.hqPath, "SELECT OnlineRange FROM STKMaster WHERE StockCode = 'MUG' ORDER BY RecID"),
            (std::vector<std::string>{"Y", "Y", "N"}));
}

// Price and Height go through the same conversion. Text that is not a plain decimal ("", "abc",
// "12,50") stores 0, spaces are trimmed, exponent form is read, trailing zeros are dropped, and
// long fractions keep 15 significant digits. Each case stores a fresh Rich() and replaces the
// single product row.
TEST_F(ProductTables, PricesAndMeasuresAreStoredAsNumbers) {
  const std::pair<const char*, const char*> cases[] = {
      {"12.50", "12.5"}, {"", "0"},       {"abc", "0"},    {" 7 ", "7"},
      {"-0.10", "-0.1"}, {"1e3", "1000"}, {"12,50", "0"}, {"0.1234567890123456789", "0.123456789012346"},
  };
  for (const auto& [text, stored] : cases) {
    TWooProduct p = Rich();
    p.Price = text;
    p.Dimensions.Height = text;
    Store(p);
    EXPECT_EQ(Rows(hq.hqPath, "SELECT Price, Height FROM WooProducts"),
              std::vector<std::string>{std::string(stored) + "|" + stored})
        << "'" << text << "'";
  }
}

TEST_F(ProductTables, DeleteRemovesTheProductAndTakesTheItemOffline) {
  TWooProduct p = Rich();
  Store(p);
  // Setting WooID on every master row lets the test see which rows are reset to 0. Reviews and
  // images are added for both the product and foreign keys.
  qtest::Exec(hq.hqPath, R"(
    UPDATE GSMMaster SET WooID = 4711;
    UPDATE STKMaster SET WooID = 4711;
    INSERT INTO WooProductReviews (AppId, ReviewId, ProductId, StockCode, LinkCode) VALUES (3, 1, 4711, 'MUG', 'MUG-RED');
    INSERT INTO WooProductReviews (AppId, ReviewId, ProductId, StockCode, LinkCode) VALUES (3, 2, 4712, 'MUG', 'MUG-BLUE');
    INSERT INTO STKMstImages (CO, StockCode, LinkCode, Uploaded, Src, Name, Alt, Platform) VALUES
      ('01', 'MUG', 'MUG-RED', 'Y', 'https://shop.example/mug.jpg', 'mug', 'A mug', 'WC'),
      ('01', 'MUG', 'MUG-RED', 'Y', 'https://other.example/mug.jpg', 'mug', 'A mug', 'EBAY'),
      ('02', 'MUG', 'MUG-RED', 'Y', 'https://shop.example/mug.jpg', 'mug', 'A mug', 'WC'),
      ('01', 'MUG', 'MUG-BLUE', 'Y', 'https://shop.example/blue.jpg', 'blue', 'Blue', 'WC');
  )");
  const auto before = Counts();

  qshell::sg_ClearSQL(hq.ctx);
  // DeleteSQL only queues its statements, and the following run applies them.
  p.DeleteSQL(hq.ctx);
  ASSERT_TRUE(qshell::sg_ExecSQL(hq.ctx)) << hq.ctx.LastBatchError;

  auto expected = before;
  for (const char* gone : {"WooProducts", "WooProductDownloads", "WooProductImages", "WooVariationProducts",
                           "WooGroupedProducts"})
    expected[gone] = 0;
  // The product, download, image, variation and grouped rows go. Of the reviews, only review 1,
  // which matches the product, is removed.
  EXPECT_EQ(Counts(), expected) << "the attribute, category, tag, link and meta rows stay";
  EXPECT_EQ(Rows(hq.hqPath, "SELECT ReviewId FROM WooProductReviews"), std::vector<std::string>{"2"});
  // Only the MUG-RED rows go offline, with the URL cleared and WooID reset to 0, in both branches
  // in STKMaster. The parent stays online, and the other rows keep WooID 4711.
  EXPECT_EQ(Rows(hq.hqPath, "SELECT StockCode, LinkCode, OnlineRange, OnlineURL, WooID FROM GSMMaster ORDER BY RecID"),
            (std::vector<std::string>{"MUG|MUG-RED|N||0", "MUG||Y||4711", "MUG|MUG-BLUE|N||4711",
                                      "PLATE|PLATE|N||4711"}));
  EXPECT_EQ(Rows(hq.hqPath, "SELECT Branch, LinkCode, OnlineRange, OnlineURL, WooID FROM STKMaster ORDER BY RecID"),
            (std::vector<std::string>{"001|MUG-RED|N||0", "002|MUG-RED|N||0", "001||Y||4711", "001|PLATE|N||4711"}));
  // Only the image row for platform WC, CO "01" (the context's CO) and MUG-RED is marked not
  // uploaded with its fields blanked. The EBAY row, CO "02" and MUG-BLUE rows keep their values.
  EXPECT_EQ(Rows(hq.hqPath, "SELECT CO, LinkCode, Uploaded, Src, Name, Alt, Platform FROM STKMstImages ORDER BY RecID"),
            (std::vector<std::string>{"01|MUG-RED|N||||", "01|MUG-RED|Y|https://other.example/mug.jpg|mug|A mug|EBAY",
                                      "02|MUG-RED|Y|https://shop.example/mug.jpg|mug|A mug|WC",
                                      "01|MUG-BLUE|Y|https://shop.example/blue.jpg|blue|Blue|WC"}));
}

// Dropping the term table makes the term look-up inside InsertSQL fail. It returns false, and the
// batch holds exactly the lines queued before the call, none of the record's.
TEST_F(ProductTables, FailingTermLookUpReturnsFalseAndLeavesTheBatchAsItWas) {
  TWooProduct p = Rich();
  Store(p);
  qtest::Exec(hq.hqPath, "DROP TABLE WooAttributeTerms");

  qshell::sg_ClearSQL(hq.ctx);
  qshell::sg_AddSQL(hq.ctx, "UPDATE GSMMaster SET WooID = 5 WHERE StockCode = 'PLATE'");
  const auto queued = hq.ctx.SQLBatch.Lines();
  TWooProduct again = Rich();
  again.Name = "Never stored";
  EXPECT_FALSE(again.InsertSQL(hq.ctx));
  EXPECT_EQ(hq.ctx.SQLBatch.Lines(), queued);

  // A caller that runs the batch anyway changes nothing of the product.
  const auto counts = Counts();
  // Running the batch anyway applies only the foreign UPDATE (WooID 5 on PLATE). The product rows
  // stay as the first store left them.
  ASSERT_TRUE(qshell::sg_ExecSQL(hq.ctx)) << hq.ctx.LastBatchError;
  EXPECT_EQ(Counts(), counts);
  EXPECT_EQ(Rows(hq.hqPath, "SELECT Name FROM WooProducts"), std::vector<std::string>{"Café Mug \"Deluxe\" & Co's"});
  EXPECT_EQ(qtest::Scalar(hq.hqPath, "SELECT WooID FROM GSMMaster WHERE StockCode = 'PLATE'"), "5");
}

// A failing statement at the end of the batch means that none of the record's deletes and inserts
// queued before it take effect. The counts and the name match the first store, and exactly one SQL
// error reaches the UI.
TEST_F(ProductTables, FailingBatchKeepsTheOldRows) {
  TWooProduct p = Rich();
  Store(p);
  const auto counts = Counts();

  TWooProduct second = Rich();
  second.Name = "Second";
  second.RelatedIDs = {1, 2, 3};
  qshell::sg_ClearSQL(hq.ctx);
  ASSERT_TRUE(second.InsertSQL(hq.ctx));
  qshell::sg_AddSQL(hq.ctx, "INSERT INTO NoSuchTable (X) VALUES (1)");
  EXPECT_FALSE(qshell::sg_ExecSQL(hq.ctx));

  EXPECT_EQ(Counts(), counts);
  EXPECT_EQ(Rows(hq.hqPath, "SELECT Name FROM WooProducts"), std::vector<std::string>{"Café Mug \"Deluxe\" & Co's"});
  EXPECT_EQ(hq.ui.sqlErrors.size(), 1u);
}

// Application 3 attribute 2 has only the term Red, id 51. "Red" and "RED" both resolve to it, and
// "O'Neil green" gets 0. The options are stored joined as written, keeping their case and the
// apostrophe.
TEST_F(ProductTables, OptionWithoutTermGivesTermIdZero) {
  TWooProduct p;
  ASSERT_TRUE(p.LoadFromJSON(R"({"id": 12, "type": "simple", "attributes": [
      {"id": 2, "position": 0, "visible": true, "variation": false, "options": ["Red", "O'Neil green", "RED"]}],
      "default_attributes": [{"id": 2, "name": "Colour", "option": "Mauve"}]})"));
  p.AppID = 3;
  p.StockCode = "PLATE";
  p.LinkCode = "PLATE";
  p.StockType = "S";
  Store(p);
  // Names compare as the HQ server compares text: without regard to case. The
  // default "Mauve" has no term either, so its flag lands on the row of term 0.
  EXPECT_EQ(Rows(hq.hqPath, "SELECT AttributeId, TermId, IsDefault FROM WooProductAttributeTerms ORDER BY RecID"),
            (std::vector<std::string>{"2|51|0", "2|0|1", "2|51|0"}));
  EXPECT_EQ(Rows(hq.hqPath, "SELECT Options FROM WooProductAttributes"),
            std::vector<std::string>{"Red,O'Neil green,RED"});
}

}  // namespace
