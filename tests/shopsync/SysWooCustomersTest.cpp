// Shop customer sync end to end against the mock shop, and the customer
// record's reading of a customer list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ShopSyncFixture.h"
#include "shopsync/WooCustomers.h"

namespace {

using nlohmann::ordered_json;
using Rows = std::vector<std::string>;

// The four HQ tables the customer sync writes. CustomerRows sums their counts, so "nothing
// written" and "nothing doubled" are each one comparison.
const char* const kCustomerTables[] = {"WooCustomers", "WooBillingAddress", "WooShippingAddress",
                                       "WooCustomerMetaData"};

// Builds a shop customer as raw JSON text with the id, email and first billing line spliced in.
// The meta values 12.50 and 1.0 let the tests check that numbers reach HQ as written and are not
// reformatted.
std::string CustomerText(int64_t id, const std::string& email, const std::string& billingAddress = "1 Main Rd") {
  return std::string(R"({"id": )" + std::to_string(id) + R"(, "date_created": "2024-03-01T10:00:00",
    "date_created_gmt": "2024-03-01T08:00:00", "date_modified": "2024-03-02T10:00:00",
    "date_modified_gmt": "2024-03-02T08:00:00", "email": ")" + email + R"(",
    "first_name": "<b>Ann</b>", "last_name": "O'Neil<br/>", "role": "customer", "username": "ann",
    "billing": {"first_name": "Bill", "last_name": "Payer", "company": "", "address_1": ")" + billingAddress + R"(",
      "address_2": "", "city": "Cape Town", "state": "WC", "postcode": "8001", "country": "ZA",
      "email": "bill@example.com", "phone": "021"},
    "shipping": {"first_name": "Sam", "last_name": "Shipper", "company": "Acme", "address_1": "2 Dock St",
      "address_2": "", "city": "Durban", "state": "KZN", "postcode": "4001", "country": "ZA"},
    "is_paying_customer": true, "avatar_url": "https://example.com/a.png",
    "meta_data": [{"id": 7, "key": "points", "value": 12.50}, {"id": 8, "key": "tags", "value": ["a", 1.0]}]})");
}

// Parses into ordered_json, so members keep the order the text gives them when the mock shop
// serves the customer.
ordered_json Customer(int64_t id, const std::string& email, const std::string& billingAddress = "1 Main Rd") {
  return ordered_json::parse(CustomerText(id, email, billingAddress));
}

struct CustomerSync : qtest::ShopSyncFixture {
  // Queues a trigger with the account in Account and the email in Text3, runs one cycle, and
  // returns the trigger id that Status and Message look up.
  int64_t Run(const std::string& account, const std::string& email = "", const std::string& txTp = "WOOSCA") {
    const auto id = AddTrigger(txTp, {{"Account", account}, {"Text3", email}});
    RunCycle();
    return id;
  }
  int64_t CustomerRows() const {
    int64_t n = 0;
    for (const char* table : kCustomerTables) n += HqCount(table);
    return n;
  }
};

TEST(CustomerSync, FetchByIdFillsTheFourTables) {
  CustomerSync f;
  f.shop.SetRawAnswer("customers/5", CustomerText(5, "ann@example.com"));  // the bytes as the shop sends them
  const auto id = f.Run("5", "ann@example.com");
  EXPECT_EQ(f.Status(id), "9") << f.Message(id);
  EXPECT_EQ(f.Message(id), "Successfully wrote customer data for: [5] ann@example.com");
  // The names come from "<b>Ann</b>" and "O'Neil<br/>" with the markup removed; Password stays
  // empty and the paying flag is stored as 1.
  EXPECT_EQ(f.HqLines("SELECT AppID, CustomerId, Email, FirstName, LastName, Role, Username, Password, "
                     "IsPayingCustomer, AvatarUrl FROM WooCustomers"),
            Rows({"1|5|ann@example.com|Ann|O'Neil|customer|ann||1|https://example.com/a.png"}));
  // A new address row takes the customer's own names.
  EXPECT_EQ(f.HqLines("SELECT FirstName, LastName, Address1, PostCode, Email, Phone FROM WooBillingAddress"),
            Rows({"Ann|O'Neil|1 Main Rd|8001|bill@example.com|021"}));
  EXPECT_EQ(f.HqLines("SELECT FirstName, LastName, Company, City FROM WooShippingAddress"),
            Rows({"Ann|O'Neil|Acme|Durban"}));
  // The meta values keep their text from the shop: 12.50 is not shortened to 12.5, and the array
  // keeps 1.0.
  EXPECT_EQ(f.HqLines("SELECT MetaID, MetaKey, MetaValue FROM WooCustomerMetaData ORDER BY MetaID"),
            Rows({"7|points|12.50", "8|tags|[\"a\",1.0]"}));

  // A second run updates: the address rows keep their own names, nothing doubles.
  const auto again = f.Run("5", "ann@example.com");
  EXPECT_EQ(f.Status(again), "9");
  // The total is 5 rows: one customer, one billing row, one shipping row and two meta rows, the
  // same as after the first run.
  EXPECT_EQ(f.CustomerRows(), 5);
  EXPECT_EQ(f.HqLines("SELECT FirstName, LastName FROM WooBillingAddress"), Rows({"Bill|Payer"}));
  EXPECT_EQ(f.HqLines("SELECT FirstName, LastName FROM WooShippingAddress"), Rows({"Sam|Shipper"}));
}

// Two shop customers share the email, and the first one, id 5, is the one written.
TEST(CustomerSync, WithoutAKnownIdTheCustomerIsFoundByEmail) {
  for (const std::string account : {"", "999", "abc"}) {
    CustomerSync f;
    f.shop.AddCustomer(Customer(5, "ann+shop@example.com"));
    f.shop.AddCustomer(Customer(6, "other@example.com"));
    f.shop.AddCustomer(Customer(7, "ann+shop@example.com"));
    // The email is padded with spaces, and the request below shows it trimmed and URL-encoded ('+'
    // as %2B, '@' as %40).
    const auto id = f.Run(account, " ann+shop@example.com ");
    EXPECT_EQ(f.Status(id), "9") << account << ": " << f.Message(id);
    EXPECT_EQ(f.HqLines("SELECT CustomerId FROM WooCustomers"), Rows({"5"})) << account;
    const auto requests = f.shop.Requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_NE(requests.back().target.find("&email=ann%2Bshop%40example.com"), std::string::npos)
        << requests.back().target;
    // Only "999" looks like an id, so it costs a failed lookup by id before the email search; the
    // blank and non-numeric accounts go straight to the email search.
    EXPECT_EQ(requests.size(), account == "999" ? 2u : 1u) << account;
  }
}

// Both inputs blank (a blank-only email counts as blank), an unknown id with no email, an email
// with no match, and a body that is not JSON each end with status 5 and write no rows.
TEST(CustomerSync, FailuresEndFiveAndWriteNothing) {
  struct Case {
    std::string account, email, message;
  } cases[] = {
      {"", "  ", "Error retrieving customer. Reason: BLANK EMAIL ADDRESS"},
      {"999", "", "Error retrieving customer. Reason: BLANK EMAIL ADDRESS"},
      {"", "nobody@example.com", "Error writing customer data: Empty customer array response"},
  };
  for (const auto& c : cases) {
    CustomerSync f;
    f.shop.AddCustomer(Customer(5, "ann@example.com"));
    const auto id = f.Run(c.account, c.email);
    EXPECT_EQ(f.Status(id), "5") << c.account;
    EXPECT_EQ(f.Message(id), c.message);
    EXPECT_EQ(f.CustomerRows(), 0);
  }
  CustomerSync f;
  f.shop.SetRawAnswer("customers/5", "not json at all");
  const auto id = f.Run("5");
  EXPECT_EQ(f.Status(id), "5");
  EXPECT_EQ(f.Message(id), "Error writing customer data: Unexpected JSON response format");
}

// An empty address_1 from the shop leaves the existing billing row as it was, names included,
// while the run itself still succeeds with status 9.
TEST(CustomerSync, AnEmptyFirstAddressLineLeavesTheHqAddressAsItWas) {
  CustomerSync f;
  f.Hq("INSERT INTO WooBillingAddress (AppID, CustomerId, FirstName, Address1) VALUES (1, 5, 'Old', 'Old Rd')");
  f.shop.AddCustomer(Customer(5, "ann@example.com", ""));
  const auto id = f.Run("5");
  EXPECT_EQ(f.Status(id), "9") << f.Message(id);
  EXPECT_EQ(f.HqLines("SELECT FirstName, Address1 FROM WooBillingAddress"), Rows({"Old|Old Rd"}));
}

TEST(CustomerSync, RemovalEmptiesTheFourTablesAndTakesTheIdAsWritten) {
  CustomerSync f;
  f.shop.AddCustomer(Customer(12, "ann@example.com"));
  // This row belongs to application 2, so the removal below must leave it in place.
  f.Hq("INSERT INTO WooCustomers (AppID, CustomerId) VALUES (2, 12)");  // another shop's customer
  const auto padded = f.Run(" 12");
  EXPECT_EQ(f.Status(padded), "9") << f.Message(padded);
  // The fetch reads " 12" as id 12 and writes 5 rows, which with the application 2 row makes 6.
  EXPECT_EQ(f.CustomerRows(), 6);

  // The removal reads the account without trimming, so " 12" counts as zero, fails with status 5
  // and deletes nothing.
  const auto zero = f.Run(" 12", "", "WOOSCD");
  EXPECT_EQ(f.Status(zero), "5");
  EXPECT_EQ(f.Message(zero), "Error deleting woocoomerce customer data. ZERO customer #ID give");
  EXPECT_EQ(f.CustomerRows(), 6);

  // A lowercase transaction type is still taken as a removal; it clears only application 1's rows
  // and leaves just the application 2 row.
  const auto removed = f.Run("12", "", "wooscd");
  EXPECT_EQ(f.Status(removed), "9");
  EXPECT_EQ(f.Message(removed), "Transaction NOT Catered for by HQ Service");
  EXPECT_EQ(f.HqLines("SELECT AppID, CustomerId FROM WooCustomers"), Rows({"2|12"}));
  EXPECT_EQ(f.CustomerRows(), 1);
  qtest::ExpectRedeliveryChangesNothing(f, removed);
}

// LoadFromJSONArr returns false for text that is not JSON, and throws JsonShapeError when the JSON
// is not an array of objects.
TEST(CustomerRecord, ListReadingOverwritesOneRecordAndKeepsTheTags) {
  WooCustomers::TWooCustomer c;
  EXPECT_FALSE(c.LoadFromJSONArr("no json"));
  EXPECT_THROW(c.LoadFromJSONArr(R"({"id": 1})"), ShopJson::JsonShapeError);
  EXPECT_THROW(c.LoadFromJSONArr(R"([{"id": 1}, 2])"), ShopJson::JsonShapeError);
  ASSERT_TRUE(c.LoadFromJSONArr(R"([
    {"id": 1, "email": "a@x", "first_name": "<i>A</i>", "is_paying_customer": true,
     "meta_data": [{"id": 3, "key": "k", "value": "v"}], "billing": {"address_1": "A Rd"}},
    {"email": "b@x", "first_name": "B"}])"));
  // Each element is read into the same record in turn. The later element overwrites email and
  // first name, while members it lacks (id, paying flag, billing, meta) keep the first element's
  // values.
  EXPECT_EQ(c.ID, 1);
  EXPECT_EQ(c.Email, "b@x");
  EXPECT_EQ(c.FirstName, "B");
  EXPECT_TRUE(c.IsPayingCustomer);
  EXPECT_EQ(c.BillingDetails.Address1, "A Rd");
  ASSERT_EQ(c.MetaData.size(), 1u);
  // The record keeps markup in names as it arrives; removing it happens only on the way to the HQ
  // rows seen in FetchByIdFillsTheFourTables.
  ASSERT_TRUE(c.LoadFromJSONArr(R"([{"first_name": "<i>A</i>"}])"));
  EXPECT_EQ(c.FirstName, "<i>A</i>");
}

}  // namespace
