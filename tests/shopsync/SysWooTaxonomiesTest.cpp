// Shop taxonomies and store meta data end to end: branch rows, one cycle, the
// HQ rows and the outcome. None of these processors calls the shop.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ShopSyncFixture.h"
#include "platform/Formats.h"

namespace {

using Rows = std::vector<std::string>;

struct TaxonomySync : qtest::ShopSyncFixture {
  // Adds a trigger and runs one cycle. StockCode carries the row id for single-row types and stays
  // blank for whole refreshes. The description shows in messages as "[type] D".
  int64_t Run(const std::string& txTp, const std::string& stockCode = "", const std::string& description = "D") {
    const auto id = AddTrigger(txTp, {{"StockCode", stockCode}, {"Description1", description}});
    RunCycle();
    return id;
  }
};

TEST(TaxonomyRefresh, AttributesAndTermsOfTheServedShopAreReplaced) {
  TaxonomySync f;
  // HQ starts with a stale attribute and term for app 1, and with rows for app 2 that must
  // survive.
  f.Hq("INSERT INTO WooAttributes (AppID, AttributeId, Name) VALUES (1, 9, 'Old'), (2, 9, 'Other shop');"
       "INSERT INTO WooAttributeTerms (AppId, AttributeId, TermId, Name) VALUES (1, 9, 90, 'Old'), (2, 9, 90, 'Kept')");
  // The branch holds two attributes and two terms for app 1, plus one attribute for app 3 that
  // must not be copied. The doubled quote stores as one apostrophe.
  f.Branch("INSERT INTO WooAttributes (AppID, AttributeId, Name, Slug, Type, OrderBy, HasArchives) VALUES "
           "(1, 1, 'Colour', 'pa_colour', 'select', 'menu_order', 1), (1, 2, 'Size''s', 'pa_size', 'select', 'name', 0),"
           "(3, 5, 'Not ours', 'x', 'select', 'name', 1);"
           "INSERT INTO WooAttributeTerms (AppID, AttributeId, TermId, Name, MenuOrder, Count) VALUES "
           "(1, 1, 11, 'Red', 2, 5), (1, 2, 21, 'Large', 1, 3)");
  // The refresh runs twice, and both runs must leave the same rows.
  for (int run = 0; run < 2; ++run) {  // a repeat changes nothing
    const auto id = f.Run("WOOSAT");
    EXPECT_EQ(f.Status(id), "9") << f.Message(id);
    EXPECT_EQ(f.Message(id), "Transaction NOT Catered for by HQ Service");
    // App 1's rows are replaced whole, so attribute 9 is gone. App 2's row keeps empty Slug and
    // OrderBy and a HasArchives of 0.
    EXPECT_EQ(f.HqLines("SELECT AppID, AttributeId, Name, Slug, OrderBy, HasArchives FROM WooAttributes "
                       "ORDER BY AppID, AttributeId"),
              Rows({"1|1|Colour|pa_colour|menu_order|1", "1|2|Size's|pa_size|name|0", "2|9|Other shop|||0"}));
    EXPECT_EQ(f.HqLines("SELECT AppId, AttributeId, TermId, Name, MenuOrder, Count FROM WooAttributeTerms "
                       "ORDER BY AppId, TermId"),
              Rows({"1|1|11|Red|2|5", "1|2|21|Large|1|3", "2|9|90|Kept|0|0"}));
    qtest::ExpectRedeliveryChangesNothing(f, id, {"RecID"});  // the shop's rows are replaced whole
  }
}

TEST(TaxonomyRefresh, AttributesWithoutTermsEmptyTheTermsAndSaySo) {
  TaxonomySync f;
  f.Hq("INSERT INTO WooAttributeTerms (AppId, AttributeId, TermId, Name) VALUES (1, 9, 90, 'Old')");
  f.Branch("INSERT INTO WooAttributes (AppID, AttributeId, Name) VALUES (1, 1, 'Colour')");
  // Attributes exist at the branch but no terms do. The attributes are copied and app 1's HQ terms
  // are emptied. The trigger still ends "9", but its message names the type as given, in lower
  // case, and the description.
  const auto id = f.Run("woosat", "", "Attrs");
  EXPECT_EQ(f.Status(id), "9");
  EXPECT_EQ(f.Message(id), "Source data not found for: [woosat] Attrs");
  EXPECT_EQ(f.HqCount("WooAttributeTerms"), 0);
  EXPECT_EQ(f.HqCount("WooAttributes"), 1);
}

TEST(TaxonomyRefresh, NoBranchRowsOrAFailingWriteLeaveHqAsItWas) {
  TaxonomySync f;
  f.Hq("INSERT INTO WooCategories (AppID, CategoryId, Name) VALUES (1, 4, 'Kitchen')");
  // With no branch categories the trigger ends "5" and HQ keeps Kitchen.
  const auto none = f.Run("WOOSCT");
  EXPECT_EQ(f.Status(none), "5");
  EXPECT_EQ(f.Message(none), "Source data not found for: [WOOSCT] D");
  EXPECT_EQ(f.HqLines("SELECT Name FROM WooCategories"), Rows({"Kitchen"}));

  f.Branch("INSERT INTO WooCategories (AppID, CategoryId, Name) VALUES (1, 5, 'Garden')");
  // Renaming an HQ column makes the insert fail. Kitchen survives, so the delete and the insert go
  // together or not at all.
  f.Hq("ALTER TABLE WooCategories RENAME COLUMN ImgAlt TO Gone");
  const auto failed = f.Run("WOOSCT");
  EXPECT_EQ(f.Status(failed), "5");
  EXPECT_EQ(f.Message(failed).rfind("Error writing data for: [WOOSCT] D. - ", 0), 0u) << f.Message(failed);
  EXPECT_EQ(f.HqLines("SELECT Name FROM WooCategories"), Rows({"Kitchen"}));
}

TEST(TaxonomyRefresh, EachTypeRefreshesItsTable) {
  struct Case {
    const char* txTp;
    const char* branchRow;
    const char* hqQuery;
    const char* hqRow;
  } cases[] = {
      {"WOOSTG", "INSERT INTO WooTags (AppID, TagId, Name, Count) VALUES (1, 3, 'Sale', 8)",
       "SELECT TagId, Name, Count FROM WooTags", "3|Sale|8"},
      {"WOOSHP", "INSERT INTO WooShippingClasses (AppID, ShippingId, Name, Slug) VALUES (1, 6, 'Bulky', 'bulky')",
       "SELECT ShippingId, Name, Slug FROM WooShippingClasses", "6|Bulky|bulky"},
      {"WOOSRV",
       "INSERT INTO WooProductReviews (AppID, ReviewId, ProductId, Reviewer, Rating, Verified) "
       "VALUES (1, 8, 501, 'Ann', 4, 1)",
       "SELECT ReviewId, ProductId, Reviewer, Rating, Verified FROM WooProductReviews", "8|501|Ann|4|1"},
  };
  // Each type runs in a fresh fixture. One branch row must appear at HQ after one cycle.
  for (const auto& c : cases) {
    TaxonomySync f;
    f.Branch(c.branchRow);
    const auto id = f.Run(c.txTp);
    EXPECT_EQ(f.Status(id), "9") << c.txTp << ": " << f.Message(id);
    EXPECT_EQ(f.HqLines(c.hqQuery), Rows({c.hqRow})) << c.txTp;
  }
}

// Pairs a copy type with its remove type, the table, the table's id column and the exact message
// for an id the branch lacks.
struct MemberCase {
  const char* copy;
  const char* remove;
  const char* table;
  const char* idColumn;
  const char* notFound;
};

const MemberCase kMembers[] = {
    {"WOOSAA", "WOOSAD", "WooAttributes", "AttributeId",
     "[SysWooAttributes.wat_ReadSourceData] - Source woocoomerce store attribute data not found"},
    {"WOOSTA", "WOOSTD", "WooAttributeTerms", "TermId",
     "[SysWooAttributeTerms - wta_ReadSourceData] - Source woocoomerce store attribute terms data not found"},
    {"WOOSYA", "WOOSYD", "WooCategories", "CategoryId",
     "[SysWooCategories.wct_ReadSourceData] - Source woocoomerce store category data not found"},
    {"WOOSGA", "WOOSGD", "WooTags", "TagId", "[SysWooTags.wtg_ReadSourceData] - Source woocoomerce store tag data not found"},
    {"WOOSHA", "WOOSHD", "WooShippingClasses", "ShippingId",
     "[SysWooShippingClasses.wsh_ReadSourceData] - Source woocoomerce store shipping class data not found"},
};

TEST(TaxonomyRow, EveryMemberCopiesUpdatesAndRemovesOneRow) {
  for (const auto& m : kMembers) {
    // Each type is run in both upper and lower case, and each pass builds its own fixture.
    for (const bool lower : {false, true}) {
      SCOPED_TRACE(std::string(m.copy) + (lower ? " lower case" : ""));
      const std::string copy = lower ? qplat::LowerCase(m.copy) : m.copy;
      const std::string remove = lower ? qplat::LowerCase(m.remove) : m.remove;
      const std::string table = m.table, id = m.idColumn;
      TaxonomySync f;
      // HQ holds a neighbour row, id 8 of app 1, and a row of app 2 with the same id 7 that is
      // about to be copied for app 1.
      f.Hq("INSERT INTO " + table + " (AppID, " + id + ", Name) VALUES (1, 8, 'Neighbour'), (2, 7, 'Other shop')");
      f.Branch("INSERT INTO " + table + " (AppID, " + id + ", Name) VALUES (1, 7, 'New''s'), (2, 7, 'Not ours')");

      // Copying id 7 touches app 1 only: the branch's app 2 row "Not ours" is not copied, and HQ's
      // app 2 row keeps its name.
      const auto inserted = f.Run(copy, "7");
      EXPECT_EQ(f.Status(inserted), "9") << f.Message(inserted);
      EXPECT_EQ(f.Message(inserted), "Transaction NOT Catered for by HQ Service");
      EXPECT_EQ(f.HqScalar("SELECT Name FROM " + table + " WHERE AppID = 1 AND " + id + " = 7"), "New's");

      f.Branch("UPDATE " + table + " SET Name = 'Renamed' WHERE AppID = 1");
      const auto updated = f.Run(copy, "7");
      EXPECT_EQ(f.Status(updated), "9");
      EXPECT_EQ(f.HqLines("SELECT AppID, " + id + ", Name FROM " + table + " ORDER BY AppID, " + id),
                Rows({"1|7|Renamed", "1|8|Neighbour", "2|7|Other shop"}));
      // No column list is passed here, while the whole-table refreshes pass RecID.
      qtest::ExpectRedeliveryChangesNothing(f, updated);

      // An id that the branch does not hold ends "5" with the member's own message.
      const auto missing = f.Run(copy, "99");
      EXPECT_EQ(f.Status(missing), "5");
      EXPECT_EQ(f.Message(missing), m.notFound);

      // Removal deletes only app 1's row 7. Removing an unknown id still ends "9" and deletes
      // nothing.
      const auto removed = f.Run(remove, "7");
      EXPECT_EQ(f.Status(removed), "9");
      EXPECT_EQ(f.HqLines("SELECT AppID, " + id + " FROM " + table + " ORDER BY AppID, " + id), Rows({"1|8", "2|7"}));
      const auto unknown = f.Run(remove, "55");
      EXPECT_EQ(f.Status(unknown), "9");
      EXPECT_EQ(f.HqCount(table), 2);
    }
  }
}

TEST(TaxonomyRow, AMovedTermTakesItsNewAttributeAndHasArchivesIsAFlag) {
  TaxonomySync f;
  f.Hq("INSERT INTO WooAttributeTerms (AppId, AttributeId, TermId, Name) VALUES (1, 1, 11, 'Red')");
  // At the branch, term 11 belongs to attribute 2, while HQ has it under attribute 1. Attribute 3
  // carries HasArchives 5.
  f.Branch("INSERT INTO WooAttributeTerms (AppID, AttributeId, TermId, Name) VALUES (1, 2, 11, 'Red');"
           "INSERT INTO WooAttributes (AppID, AttributeId, Name, HasArchives) VALUES (1, 3, 'Colour', 5)");
  const auto term = f.Run("WOOSTA", "11");
  EXPECT_EQ(f.Status(term), "9") << f.Message(term);
  // The copy overwrites AttributeId instead of adding a second row for term 11.
  EXPECT_EQ(f.HqLines("SELECT AttributeId, TermId FROM WooAttributeTerms"), Rows({"2|11"}));
  const auto attribute = f.Run("WOOSAA", "3");
  EXPECT_EQ(f.Status(attribute), "9") << f.Message(attribute);
  // HasArchives 5 is stored as 1.
  EXPECT_EQ(f.HqLines("SELECT AttributeId, HasArchives FROM WooAttributes"), Rows({"3|1"}));
}

TEST(StoreMetaData, TheCompanysRowsOfEveryBranchAreReplaced) {
  TaxonomySync f;
  // HQ holds a stale row of company 01 under branch 003 and a row of company 02.
  f.Hq("INSERT INTO SysMetaData (CO, Branch, TableName, FieldName) VALUES ('01', '003', 'Old', 'Gone'),"
       "('02', '001', 'Other', 'Company')");
  f.Branch("INSERT INTO SysMetaData (CO, Branch, TableName, FieldName, MetaType, DefaultValue) VALUES "
           "('01', '001', 'STKMaster', 'Colour', 'text', 'Red''s'), ('01', '002', 'STKMaster', 'Size', 'text', ''),"
           "('02', '001', 'Not', 'Ours', '', '')");
  // Both runs replace all of company 01's rows, across every branch, with the branch's company 01
  // rows. Company 02 is untouched on both sides.
  for (int run = 0; run < 2; ++run) {
    const auto id = f.Run("woomta");
    EXPECT_EQ(f.Status(id), "9") << f.Message(id);
    EXPECT_EQ(f.HqLines("SELECT CO, Branch, TableName, FieldName, DefaultValue FROM SysMetaData ORDER BY CO, Branch"),
              Rows({"01|001|STKMaster|Colour|Red's", "01|002|STKMaster|Size|", "02|001|Other|Company|"}));
    qtest::ExpectRedeliveryChangesNothing(f, id, {"RecID"});  // the company's rows are replaced whole
  }

  // Renaming a column makes the write fail. Both company 01 rows stay, and the message starts with
  // the prefix.
  f.Hq("ALTER TABLE SysMetaData RENAME COLUMN LocSlug TO Gone");
  const auto failed = f.Run("WOOMTA");
  EXPECT_EQ(f.Status(failed), "5");
  EXPECT_EQ(f.Message(failed).rfind("Error writing store meta data for: [WOOMTA] D. - ", 0), 0u) << f.Message(failed);
  EXPECT_EQ(f.HqCount("SysMetaData", "CO = '01'"), 2);

  f.Hq("ALTER TABLE SysMetaData RENAME COLUMN Gone TO LocSlug");
  // With the column back and no company 01 rows left at the branch, the refresh ends "9" and
  // empties company 01 at HQ. For WOOSCT, an empty branch ends "5" and HQ is left alone.
  f.Branch("DELETE FROM SysMetaData WHERE CO = '01'");
  const auto emptied = f.Run("WOOMTA");
  EXPECT_EQ(f.Status(emptied), "9");
  EXPECT_EQ(f.HqCount("SysMetaData", "CO = '01'"), 0);
  EXPECT_EQ(f.HqCount("SysMetaData"), 1);
}

TEST(TaxonomySync, WithTheShopSwitchedOffEveryTypeIsForcedDone) {
  TaxonomySync f;
  f.ctx.AppActive = "N";
  f.Branch("INSERT INTO WooAttributes (AppID, AttributeId, Name) VALUES (1, 1, 'Colour');"
           "INSERT INTO SysMetaData (CO, Branch, TableName) VALUES ('01', '001', 'X')");
  std::vector<int64_t> ids;
  // All sixteen types are queued before one cycle, with branch rows present for the attributes and
  // meta data.
  for (const char* txTp : {"WOOSAT", "WOOSCT", "WOOSTG", "WOOSHP", "WOOSRV", "WOOSAA", "WOOSAD", "WOOSTA", "WOOSTD",
                           "WOOSYA", "WOOSYD", "WOOSGA", "WOOSGD", "WOOSHA", "WOOSHD", "WOOMTA"})
    ids.push_back(f.AddTrigger(txTp, {{"StockCode", "1"}}));
  f.RunCycle();
  for (auto id : ids) {
    EXPECT_EQ(f.Status(id), "9");
    EXPECT_EQ(f.Message(id), "TxTp NOT Catered for in Service - Forced Status 9");
  }
  // Neither table gains a row, even though the branch holds rows for both.
  EXPECT_EQ(f.HqCount("WooAttributes"), 0);
  EXPECT_EQ(f.HqCount("SysMetaData"), 0);
}

}  // namespace
