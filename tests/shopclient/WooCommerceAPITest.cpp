/*
 * Drives the WooCommerce REST client against a local mock shop and checks the exact requests it
 * sends and the texts it keeps. Each test configures a TWooCommerceAPI with a base URL, the mock's
 * credentials and short time-outs, sets its public Endpoint field, then calls one operation. The
 * operation returns true or false and leaves LastResponse, LastErrorMessage and the paging
 * counters behind for the test to read. The shop records every request it receives, so tests
 * compare method, target, body and headers, while its "outcome/..." endpoints give error statuses,
 * compressed bodies, redirects, slow replies and echoed credentials. Transport tests add a stalled
 * listener, a closed port and a TLS shop built from a test certificate.
 */
#include "shopclient/WooCommerceAPI.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/Clock.h"
#include "shopclient/WooProducts.h"
#include "support/MockShop.h"
#include "support/ShopProducts.h"
#include "support/TempDir.h"

namespace {

using namespace std::chrono_literals;
using WooCommerceAPI::TWooCommerceAPI;
using qtest::MockShop;

// Each expected target carries this query right after the path: the mock shop's key and secret as
// consumer_key and consumer_secret, because the client sends its credentials in the query string.
const std::string K = std::string("?consumer_key=") + MockShop::kKey + "&consumer_secret=" + MockShop::kSecret;
// The REST prefix that sits between the base URL and Endpoint in every expected target.
const std::string kRoot = "/wp-json/wc/v3/";

// Error texts open with the operation in brackets and the endpoint in quotes, for example
// [RetrieveResource] "products".
std::string Prefix(const std::string& operation, const std::string& endpoint) {
  return "[" + operation + "] \"" + endpoint + "\"";
}

// Sets the base URL and the mock's default credentials. Tests that need other credentials set them
// again afterwards.
void Configure(TWooCommerceAPI& api, const std::string& baseURL) {
  api.SetBaseURL(baseURL);
  api.SetConsumerKey(MockShop::kKey);
  api.SetConsumerSecret(MockShop::kSecret);
  // Short bounds: nothing in these tests may wait long.
  api.SetConnectTimeout(2000ms);
  api.SetReadTimeout(5000ms);
}

// Each test starts with a shop that holds one simple product, id 4711 with SKU MUG-001, and a
// client already pointed at it.
class ShopClient : public ::testing::Test {
 protected:
  void SetUp() override {
    shop.AddProduct(qtest::SimpleProduct(4711, "MUG-001", "Mug"));
    Configure(api, shop.BaseURL());
  }
  MockShop shop;
  TWooCommerceAPI api;  // after the shop: it closes its connection first
};

// URLEncode leaves letters, digits and "-._~" unchanged and encodes everything else with
// upper-case hex. A space becomes %20, not "+", and each byte of a UTF-8 character is encoded on
// its own.
TEST(ShopClientSettings, DefaultTimeOutsAre15SecondsToConnectAnd60PerRequest) {
  TWooCommerceAPI api;
  EXPECT_EQ(api.ConnectTimeout(), 15000ms);
  EXPECT_EQ(api.ReadTimeout(), 60000ms);
  EXPECT_EQ(WooCommerceAPI::URLEncode("ck_Az09-._~"), "ck_Az09-._~");
  EXPECT_EQ(WooCommerceAPI::URLEncode("a b&c+d/e=f?g%\xc3\xbc"), "a%20b%26c%2Bd%2Fe%3Df%3Fg%25%C3%BC");
}

// Table-driven: every operation must produce exactly one request, and each case shows how that
// method builds its target and body from Endpoint and its arguments.
TEST_F(ShopClient, EachOperationSendsItsRequest) {
  const std::string payload = R"({"name":"New name","stock_quantity":5})";
  // 2 << 20 gives a body of 2 MiB. Sizes are compared before contents, so a mismatch reports two
  // lengths instead of printing the body.
  const std::string large = "{\"description\":\"" + std::string(2 << 20, 'x') + "\"}";
  struct Case {
    const char* name;
    std::string endpoint;
    std::function<bool(TWooCommerceAPI&)> call;
    bool result;
    std::string method;
    std::string target;
    std::string body;
  };
  // Traced from the cases: "Orders" and "PRODUCTS" both get order=desc&orderby=date, so the
  // endpoint is matched without regard to case. Customers get orderby=registered_date and other
  // endpoints get no ordering. Page, per_page and status appear only when non-zero or non-empty.
  // BatchUpdateResource appends /batch and wraps the array as {"action": array}. DeleteResource
  // adds force=true.
  const Case cases[] = {
      {"RetrieveResource", "products", [](auto& a) { return a.RetrieveResource(4711, "&context=view"); }, true, "GET",
       kRoot + "products/4711" + K + "&context=view", ""},
      {"RetrieveResourceByParams", "products", [](auto& a) { return a.RetrieveResourceByParams("&sku=MUG%2D001"); },
       true, "GET", kRoot + "products" + K + "&sku=MUG%2D001", ""},
      {"RetrieveTotalPages all", "products", [](auto& a) { return a.RetrieveTotalPages(25, "pub lish", "simple"); },
       true, "GET", kRoot + "products" + K + "&status=pub%20lish&type=simple&per_page=25", ""},
      {"RetrieveTotalPages none", "products", [](auto& a) { return a.RetrieveTotalPages(0, "", ""); }, true, "GET",
       kRoot + "products" + K, ""},
      {"ListResource orders", "Orders", [](auto& a) { return a.ListResource(2, 50, "processing"); }, true, "GET",
       kRoot + "Orders" + K + "&order=desc&orderby=date&page=2&per_page=50&status=processing", ""},
      {"ListResource customers", "customers", [](auto& a) { return a.ListResource(0, 0, ""); }, true, "GET",
       kRoot + "customers" + K + "&order=desc&orderby=registered_date", ""},
      {"ListResource products", "PRODUCTS", [](auto& a) { return a.ListResource(1, 10, ""); }, true, "GET",
       kRoot + "PRODUCTS" + K + "&order=desc&orderby=date&page=1&per_page=10", ""},
      {"ListResource other", "coupons", [](auto& a) { return a.ListResource(3, 0, "any"); }, true, "GET",
       kRoot + "coupons" + K + "&page=3&status=any", ""},
      {"CreateResource", "products", [&](auto& a) { return a.CreateResource(payload); }, true, "POST",
       kRoot + "products" + K, payload},
      {"CreateResource large", "products", [&](auto& a) { return a.CreateResource(large); }, true, "POST",
       kRoot + "products" + K, large},
      {"UpdateResource", "products/4711", [&](auto& a) { return a.UpdateResource(payload); }, true, "PUT",
       kRoot + "products/4711" + K, payload},
      {"BatchUpdateResource update", "products", [&](auto& a) { return a.BatchUpdateResource("[{\"id\":1}]", "update"); },
       true, "PUT", kRoot + "products/batch" + K, "{\"update\": [{\"id\":1}]}"},
      {"BatchUpdateResource create", "products", [&](auto& a) { return a.BatchUpdateResource("[]", "create"); }, true,
       "PUT", kRoot + "products/batch" + K, "{\"create\": []}"},
      {"BatchUpdateResource delete", "products", [&](auto& a) { return a.BatchUpdateResource("[2]", "delete"); }, true,
       "PUT", kRoot + "products/batch" + K, "{\"delete\": [2]}"},
      // The action is compared with regard to case: anything else sends nothing.
      {"BatchUpdateResource Update", "products", [&](auto& a) { return a.BatchUpdateResource("[{\"id\":1}]", "Update"); },
       false, "PUT", kRoot + "products/batch" + K, ""},
      {"DeleteResource", "products/4711", [](auto& a) { return a.DeleteResource(); }, true, "DELETE",
       kRoot + "products/4711" + K + "&force=true", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Clearing the log first means the size check counts only the request from this case.
    shop.ClearRequests();
    api.Endpoint = c.endpoint;
    EXPECT_EQ(c.call(api), c.result) << api.LastErrorMessage();
    const auto requests = shop.Requests();
    ASSERT_EQ(requests.size(), 1u);
    const auto& r = requests[0];
    EXPECT_EQ(r.method, c.method);
    EXPECT_EQ(r.target, c.target);
    EXPECT_EQ(r.body.size(), c.body.size());
    // Compared with == and printed as a 200-character prefix, so the 2 MiB body never floods the
    // output.
    EXPECT_TRUE(r.body == c.body) << r.body.substr(0, 200);
    // In each case the request uses HTTP/1.1 with the same fixed header set, whatever the method.
    EXPECT_EQ(r.version, "HTTP/1.1");
    EXPECT_EQ(r.Header("Accept"), "application/json");
    EXPECT_EQ(r.Header("Accept-Encoding"), "gzip, deflate");
    EXPECT_EQ(r.Header("Content-Type"), "application/json");
    EXPECT_EQ(r.Header("User-Agent"), "WooCommerceAPIClient/1.0");
    EXPECT_EQ(r.Header("Connection"), "keep-alive");
    // With no Expect header the client sends even the large body straight away, without waiting
    // for an interim 100 Continue reply.
    EXPECT_FALSE(r.HasHeader("Expect"));
  }
}

// Equal client ports on two consecutive requests show that the keep-alive connection was reused
// and not reopened.
TEST_F(ShopClient, KeepsItsConnectionBetweenRequests) {
  api.Endpoint = "products";
  ASSERT_TRUE(api.RetrieveResourceByParams("&sku=MUG-001"));
  ASSERT_TRUE(api.RetrieveResource(4711));
  const auto requests = shop.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].remotePort, requests[1].remotePort);
}

// The key carries non-ASCII bytes and the secret has a space and reserved characters. The expected
// query below shows each of them percent-encoded: "&" as %26, "+" as %2B, "/" as %2F, "=" as %3D,
// "?" as %3F.
TEST_F(ShopClient, CredentialsArePercentEncodedInTheQuery) {
  MockShop::Options options;
  options.key = "ck_k\xe2\x82\xacy";
  options.secret = "cs s3cr&t+/=?";
  MockShop odd(options);
  TWooCommerceAPI client;
  Configure(client, odd.BaseURL());
  client.SetConsumerKey(options.key);
  client.SetConsumerSecret(options.secret);
  client.Endpoint = "outcome/plain";
  // The shop decodes them back to the very texts it issued.
  EXPECT_TRUE(client.RetrieveResourceByParams("")) << client.LastErrorMessage();
  ASSERT_EQ(odd.Requests().size(), 1u);
  EXPECT_EQ(odd.Requests()[0].Query(), "consumer_key=ck_k%E2%82%ACy&consumer_secret=cs%20s3cr%26t%2B%2F%3D%3F");
}

// 4xx and 5xx replies fail with the protocol-error form built by protocol, whatever the body type.
// A 203 reply also fails: an object body gives "Code: ..., Message: ...", an array gives no text,
// and plain words come back as they are. A 204 reply fails with no text. Success bodies arrive
// after gzip or deflate decoding and after a redirect, and on every failure LastResponse stays
// empty.
TEST_F(ShopClient, OutcomesAndTheirTexts) {
  const std::string noRoute =
      R"({"code":"rest_no_route","message":"No route was found matching the URL and request method.","data":{"status":404}})";
  const std::string critical =
      R"({"code":"internal_server_error","message":"There has been a critical error on this website.","data":{"status":500}})";
  const std::string P = Prefix("RetrieveResourceByParams", "");
  // The status line, the numeric code and the raw body follow the prefix, and each part is
  // separated by a carriage return rather than a newline.
  auto protocol = [](const std::string& endpoint, const std::string& line, int code, const std::string& body) {
    return Prefix("RetrieveResourceByParams", endpoint) + " Request HTTP Protocol Error.\rDetails: " + line +
           "\rError Code: " + std::to_string(code) + "\rResponse: " + body;
  };
  struct Case {
    std::string endpoint;
    bool result;
    std::string error;
    std::string response;
  };
  const Case cases[] = {
      {"outcome/404json", false, protocol("outcome/404json", "HTTP/1.1 404 Not Found", 404, noRoute), ""},
      {"outcome/500json", false, protocol("outcome/500json", "HTTP/1.1 500 Internal Server Error", 500, critical), ""},
      {"outcome/404html", false,
       protocol("outcome/404html", "HTTP/1.1 404 Not Found", 404, "<html><body><h1>Not Found</h1></body></html>"), ""},
      {"outcome/500html", false,
       protocol("outcome/500html", "HTTP/1.1 500 Internal Server Error", 500,
                "<html><body><h1>Server Error</h1></body></html>"),
       ""},
      {"no/such/route", false, protocol("no/such/route", "HTTP/1.1 404 Not Found", 404, noRoute), ""},
      {"outcome/203object", false, "Code: woocommerce_rest_demo, Message: Demo message.", ""},
      {"outcome/203null", false, "Code: , Message: 404", ""},
      {"outcome/203array", false, "", ""},
      {"outcome/203text", false, "plain words, no JSON", ""},
      {"outcome/204", false, "", ""},
      {"outcome/plain", true, "", R"({"ok":true})"},
      {"outcome/created", true, "", R"({"created":true})"},
      {"outcome/accepted", true, "", R"({"accepted":true})"},
      {"outcome/gzip", true, "", R"({"encoded":"gzip"})"},
      {"outcome/deflate", true, "", R"({"encoded":"deflate"})"},
      {"outcome/redirect", true, "", R"({"ok":true})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.endpoint);
    api.Endpoint = c.endpoint;
    EXPECT_EQ(api.RetrieveResourceByParams("&x=1"), c.result);
    EXPECT_EQ(api.LastErrorMessage(), c.error);
    EXPECT_EQ(api.LastResponse(), c.response);
  }
}

// A redirect that keeps pointing back is followed more than ten times before the client gives up.
// The error text then carries the last 3xx code, 302, and no response is kept.
TEST_F(ShopClient, RedirectLoopEndsAsProtocolErrorWithItsLast3xxStatus) {
  api.Endpoint = "outcome/loop";
  EXPECT_FALSE(api.RetrieveResource(7));
  const std::string& text = api.LastErrorMessage();
  EXPECT_EQ(text.rfind(Prefix("RetrieveResource", "outcome/loop") + " Request HTTP Protocol Error.\rDetails: ", 0), 0u)
      << text;
  EXPECT_NE(text.find("\rError Code: 302\rResponse: "), std::string::npos) << text;
  EXPECT_GT(shop.Requests().size(), 10u);
  EXPECT_EQ(api.LastResponse(), "");
}

// XWPTotal and XWPTotalPages come from the paging headers of the final response. Traced: "paged"
// gives 42 and 5. RetrieveResourceByParams leaves them unchanged, so 42 survives "badpaged".
// RetrieveResource on "badpaged", or on a final answer without headers, leaves 1 and 10.
TEST_F(ShopClient, PagingHeadersOfTheFinalResponse) {
  api.Endpoint = "outcome/paged";
  ASSERT_TRUE(api.RetrieveTotalPages(10));
  EXPECT_EQ(api.XWPTotal(), 42);
  EXPECT_EQ(api.XWPTotalPages(), 5);
  // Only RetrieveTotalPages and RetrieveResource read them.
  api.Endpoint = "outcome/badpaged";
  ASSERT_TRUE(api.RetrieveResourceByParams(""));
  EXPECT_EQ(api.XWPTotal(), 42);
  ASSERT_TRUE(api.RetrieveResource(3));
  EXPECT_EQ(api.XWPTotal(), 1);
  EXPECT_EQ(api.XWPTotalPages(), 10);
  api.Endpoint = "outcome/paged";
  ASSERT_TRUE(api.RetrieveResource(3));
  EXPECT_EQ(api.XWPTotalPages(), 5);
  // The redirect carries paging headers of 99; the final answer has none.
  api.Endpoint = "outcome/redirect";
  ASSERT_TRUE(api.RetrieveResource(3));
  EXPECT_EQ(api.XWPTotal(), 1);
  EXPECT_EQ(api.XWPTotalPages(), 10);
  const auto requests = shop.Requests();
  ASSERT_GE(requests.size(), 2u);
  // The last recorded path is the redirect's target, which shows that the counters were read from
  // that final answer.
  EXPECT_EQ(requests.back().path, kRoot + "outcome/plain");
  api.Endpoint = "products";
  ASSERT_TRUE(api.RetrieveTotalPages(10));
  // With the single stored product, the shop reports one item on one page.
  EXPECT_EQ(api.XWPTotal(), 1);
  EXPECT_EQ(api.XWPTotalPages(), 1);
}

// The earlier call leaves a response behind, so the empty texts afterwards prove that an id of 0
// clears them and returns false before any request is made.
TEST_F(ShopClient, RetrieveResourceWithIdZeroSendsNothing) {
  api.Endpoint = "outcome/plain";
  ASSERT_TRUE(api.RetrieveResource(1));
  shop.ClearRequests();
  EXPECT_FALSE(api.RetrieveResource(0));
  EXPECT_EQ(api.LastResponse(), "");
  EXPECT_EQ(api.LastErrorMessage(), "");
  EXPECT_TRUE(shop.Requests().empty());
}

// Each operation clears both texts first. The error from the 500 reply does not survive a later
// success, and a 203 array reply fails with both texts empty.
TEST_F(ShopClient, EachOperationStartsWithEmptyTexts) {
  api.Endpoint = "outcome/500json";
  ASSERT_FALSE(api.UpdateResource("{}"));
  ASSERT_NE(api.LastErrorMessage(), "");
  api.Endpoint = "outcome/plain";
  ASSERT_TRUE(api.CreateResource("{}"));
  EXPECT_EQ(api.LastErrorMessage(), "");
  api.Endpoint = "outcome/203array";
  EXPECT_FALSE(api.DeleteResource());
  EXPECT_EQ(api.LastResponse(), "");
  EXPECT_EQ(api.LastErrorMessage(), "");
}

// A 300 ms read bound makes the slow endpoint time out. The two operations word the time-out
// differently: "Request timeout error" and "Request request timeout error". Each form is matched
// exactly as written.
TEST_F(ShopClient, ReplySlowerThanTheTimeOutGivesTheTimeOutText) {
  api.SetReadTimeout(300ms);
  api.Endpoint = "outcome/slow";
  EXPECT_FALSE(api.RetrieveResourceByParams(""));
  EXPECT_EQ(api.LastErrorMessage().rfind(
                Prefix("RetrieveResourceByParams", "outcome/slow") + " Request timeout error.\rDetails: ", 0),
            0u)
      << api.LastErrorMessage();
  EXPECT_FALSE(api.ListResource(1, 10));
  EXPECT_EQ(api.LastErrorMessage().rfind(
                Prefix("ListResource", "outcome/slow") + " Request request timeout error.\rDetails: ", 0),
            0u)
      << api.LastErrorMessage();
}

// A 300 ms connect bound against the stalled listener gives the same time-out form that
// RetrieveResourceByParams gives for a slow reply.
TEST(ShopClientTransport, ConnectTimeOutGivesTheTimeOutText) {
  qtest::StalledListener stalled;
  TWooCommerceAPI api;
  Configure(api, "http://127.0.0.1:" + std::to_string(stalled.Port()) + "/");
  api.SetConnectTimeout(300ms);
  api.Endpoint = "products";
  EXPECT_FALSE(api.RetrieveResourceByParams("&sku=A"));
  // The details are the transport's own ("Connection timeout after 300 ms", "Failed to connect ...").
  EXPECT_EQ(api.LastErrorMessage().rfind(
                Prefix("RetrieveResourceByParams", "products") + " Request timeout error.\rDetails: ", 0),
            0u)
      << api.LastErrorMessage();
}

// A port with no listener gives the socket-error form, and the system's own reason is appended in
// parentheses at the very end.
TEST(ShopClientTransport, ClosedPortGivesTheSocketErrorWithTheSystemText) {
  TWooCommerceAPI api;
  Configure(api, "http://127.0.0.1:" + std::to_string(qtest::ClosedPort()) + "/");
  api.Endpoint = "products";
  EXPECT_FALSE(api.RetrieveResource(5));
  const std::string& text = api.LastErrorMessage();
  EXPECT_EQ(text.rfind(Prefix("RetrieveResource", "products") + " Request socket error.\rDetails: ", 0), 0u) << text;
  const std::string tail = " (Connection refused)";
  ASSERT_GT(text.size(), tail.size());
  EXPECT_EQ(text.substr(text.size() - tail.size()), tail) << text;
}

// Dropping the final slash joins the host part and kRoot into one malformed URL. The call fails
// with the generic "Request failed" form, and nothing reaches the shop.
TEST_F(ShopClient, BaseURLWithoutTrailingSlashRunsHostAndPathTogether) {
  std::string base = shop.BaseURL();
  base.pop_back();
  api.SetBaseURL(base);
  api.Endpoint = "products";
  EXPECT_FALSE(api.RetrieveResourceByParams(""));
  EXPECT_EQ(api.LastErrorMessage().rfind(Prefix("RetrieveResourceByParams", "products") + " Request failed.\rDetails: ", 0),
            0u)
      << api.LastErrorMessage();
  EXPECT_TRUE(shop.Requests().empty());
}

// Both credentials end in a marker so that every form of them can be searched for. For three
// endpoints that echo the query back, the error text must contain "***" and none of the raw or
// percent-encoded forms.
TEST(ShopClientSecrets, CredentialsNeverAppearInAnErrorTextOrMemo) {
  MockShop::Options options;
  options.key = "ck_k\xe2\x82\xacy_4242";
  options.secret = "cs_s3cr&t+/x_4242";
  MockShop shop(options);
  TWooCommerceAPI api;
  Configure(api, shop.BaseURL());
  api.SetConsumerKey(options.key);
  api.SetConsumerSecret(options.secret);
  const std::string forms[] = {options.key, options.secret, WooCommerceAPI::URLEncode(options.key),
                               WooCommerceAPI::URLEncode(options.secret)};
  for (const std::string endpoint : {"outcome/echo500", "outcome/echo203", "outcome/echo203json"}) {
    SCOPED_TRACE(endpoint);
    api.Endpoint = endpoint;
    EXPECT_FALSE(api.RetrieveResourceByParams("&sku=A"));
    const std::string& text = api.LastErrorMessage();
    EXPECT_NE(text.find("***"), std::string::npos) << text;  // the shop did echo them
    for (const auto& form : forms) EXPECT_EQ(text.find(form), std::string::npos) << form << " in " << text;
  }
  // WriteMemo masks the secret as well, so the log line holds no copy of it.
  api.WriteMemo("sent " + options.secret, WooCommerceAPI::lmtError, WooCommerceAPI::ldOut);
  ASSERT_EQ(api.LogMessages().size(), 1u);
  EXPECT_EQ(api.LogMessages()[0].find(options.secret), std::string::npos);
  // A wrong secret is refused; the refusal names neither credential.
  api.SetConsumerSecret("cs_wrong_4242");
  api.Endpoint = "products";
  EXPECT_FALSE(api.RetrieveResourceByParams(""));
  // The 401 refusal still takes the protocol-error form with its code.
  EXPECT_NE(api.LastErrorMessage().find("\rError Code: 401\r"), std::string::npos) << api.LastErrorMessage();
  EXPECT_EQ(api.LastErrorMessage().find("cs_wrong_4242"), std::string::npos);
}

TEST(ShopClientMemo, WriteMemoLines) {
  // Fixing the clock makes the timestamps predictable. Release comes before the checks, so a
  // failed expectation cannot leave the clock fixed for later tests.
  qplat::Clock::Instance().SetFixed("2024/03/05", "14:07:09");
  TWooCommerceAPI api;
  api.WriteMemo("one", WooCommerceAPI::lmtInformation, WooCommerceAPI::ldNone);
  api.WriteMemo("two", WooCommerceAPI::lmtWarning, WooCommerceAPI::ldIn);
  api.WriteMemo("three", WooCommerceAPI::lmtError, WooCommerceAPI::ldOut);
  qplat::Clock::Instance().Release();
  // Each line is built as a type mark (blank, "?" or "!"), then a direction arrow ("<-" in, "->"
  // out, none), then month/day-time in brackets without the year, two spaces and the text.
  const std::vector<std::string> expected = {"  [03/05-14:07:09]  one", "? <- [03/05-14:07:09]  two",
                                             "! -> [03/05-14:07:09]  three"};
  EXPECT_EQ(api.LogMessages(), expected);
}

// The rich product has the same id as the simple one and replaces it, so the SKU query returns a
// single item. The update changes the shop's stored record and a fresh fetch shows the change. An
// unknown id gives a 404 that carries the shop's product error code.
TEST_F(ShopClient, ServesProductsBySkuAndByIdAndAcceptsUpdates) {
  shop.AddProduct(nlohmann::ordered_json::parse(qtest::RichProductJSON()));
  api.Endpoint = "products";
  ASSERT_TRUE(api.RetrieveResourceByParams("&sku=MUG-001"));
  const auto list = nlohmann::ordered_json::parse(api.LastResponse());
  ASSERT_TRUE(list.is_array());
  ASSERT_EQ(list.size(), 1u);  // the rich product replaced the simple one of the same id
  WooProducts::TWooProduct product;
  ASSERT_TRUE(product.LoadFromJSON(list[0].dump()));
  EXPECT_EQ(product.ID(), 4711);
  EXPECT_EQ(product.TType, "variable");

  api.Endpoint = "products/" + std::to_string(product.ID());
  ASSERT_TRUE(api.UpdateResource(R"({"stock_quantity": 5, "manage_stock": true})")) << api.LastErrorMessage();
  ASSERT_TRUE(shop.Product(4711).has_value());
  EXPECT_EQ((*shop.Product(4711))["stock_quantity"], 5);

  api.Endpoint = "products";
  ASSERT_TRUE(api.RetrieveResource(4711));
  ASSERT_TRUE(product.LoadFromJSON(api.LastResponse()));
  EXPECT_EQ(product.StockQuantity, 5);
  EXPECT_TRUE(product.ManageStock);

  ASSERT_FALSE(api.RetrieveResource(4712));
  EXPECT_NE(api.LastErrorMessage().find("\rError Code: 404\rResponse: {\"code\":\"woocommerce_rest_product_invalid_id\""),
            std::string::npos)
      << api.LastErrorMessage();
}

class ShopClientTls : public ::testing::Test {
 protected:
  qtest::TempDir dir;
  // Members are built in declaration order, so the temporary directory already exists when the
  // certificate is written into it.
  qtest::TlsCertificate cert = qtest::MakeTestCertificate(dir);
};

// With the test certificate given as the CA file, the request succeeds over TLSv1.2. The first
// client is destroyed at the end of the block, before the second one connects.
TEST_F(ShopClientTls, VerifiesTheShopAgainstTheGivenCertificates) {
  MockShop::Options options;
  options.tls = cert;
  MockShop shop(options);
  shop.AddProduct(qtest::SimpleProduct(12, "TLS-1", "Secure"));
  {
    TWooCommerceAPI api;
    Configure(api, shop.BaseURL());
    api.SetCAFile(cert.certFile);
    api.Endpoint = "products";
    ASSERT_TRUE(api.RetrieveResource(12)) << api.LastErrorMessage();
    EXPECT_NE(api.LastResponse().find("\"TLS-1\""), std::string::npos);
    ASSERT_EQ(shop.Requests().size(), 1u);
    EXPECT_EQ(shop.Requests()[0].tlsVersion, "TLSv1.2");
  }
  // Without the test CA the system store does not know the certificate.
  TWooCommerceAPI untrusting;
  Configure(untrusting, shop.BaseURL());
  untrusting.Endpoint = "products";
  EXPECT_FALSE(untrusting.RetrieveResource(12));
  EXPECT_EQ(untrusting.LastErrorMessage().rfind(Prefix("RetrieveResource", "products") + " Request failed.\rDetails: ", 0),
            0u)
      << untrusting.LastErrorMessage();
  EXPECT_NE(untrusting.LastErrorMessage().find("certificate"), std::string::npos) << untrusting.LastErrorMessage();
  // The count stays at one, so the untrusting client's failed handshake never produced a request.
  EXPECT_EQ(shop.Requests().size(), 1u);
}

// A shop that accepts only TLS 1.3 never completes a handshake with this client: the call fails
// with "Request failed" and the shop records no request.
TEST_F(ShopClientTls, RefusesAShopThatSpeaksOnlyTls13) {
  MockShop::Options options;
  options.tls = cert;
  options.tls13Only = true;
  MockShop shop(options);
  TWooCommerceAPI api;
  Configure(api, shop.BaseURL());
  api.SetCAFile(cert.certFile);
  api.Endpoint = "products";
  EXPECT_FALSE(api.RetrieveResourceByParams(""));
  EXPECT_EQ(api.LastErrorMessage().rfind(Prefix("RetrieveResourceByParams", "products") + " Request failed.\rDetails: ", 0),
            0u)
      << api.LastErrorMessage();
  EXPECT_TRUE(shop.Requests().empty());
}

}  // namespace
