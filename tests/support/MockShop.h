#pragma once
// A stand-in for the online shop's REST interface on 127.0.0.1 (port 0), plain
// or over TLS. It serves products by SKU and by id, accepts updates, answers
// the endpoints "outcome/<name>" with each kind of answer the client must tell
// apart, and records every request it receives.
//
// Outcomes (any method, optional "/<id>" after the name):
//   plain        200 {"ok":true}, no paging headers
//   created      201 {"created":true}      accepted  202 {"accepted":true}
//   paged        200 [] with X-WP-Total 42 and X-WP-TotalPages 5
//   badpaged     200 [] with X-WP-Total "many" and X-WP-TotalPages ""
//   404json 500json 404html 500html         error statuses with those bodies
//   203object 203array 203text 203null 204  non-error statuses the shop does not mean as success
//   gzip deflate 200 {"encoded":"gzip"} / {"encoded":"deflate"}, encoded so
//   redirect     302 (with paging headers) to "plain", query kept
//   loop         302 to itself
//   slow         200 after SlowDelay (cut short when the shop stops)
//   echo500 echo203 echo203json    bodies that repeat the credentials received
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace qtest {

class TempDir;

struct RecordedRequest {
  std::string method;
  std::string path;     // decoded path
  std::string target;   // the request target as sent: path and query in their order
  std::string version;  // "HTTP/1.1"
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  std::string tlsVersion;  // "TLSv1.2" ... on the TLS variant, else empty
  int remotePort = 0;

  bool HasHeader(const std::string& name) const;
  std::string Header(const std::string& name) const;
  std::string Query() const;  // the raw text after "?"
};

struct TlsCertificate {
  std::string certFile;
  std::string keyFile;
};

// A throw-away self-signed certificate for 127.0.0.1, made with the openssl
// command in the given folder. Raises when openssl fails.
TlsCertificate MakeTestCertificate(const TempDir& dir);

class MockShop {
 public:
  static constexpr const char* kKey = "ck_0123456789abcdef";
  static constexpr const char* kSecret = "cs_fedcba9876543210";

  struct Options {
    std::string key = kKey;
    std::string secret = kSecret;
    std::optional<TlsCertificate> tls;
    bool tls13Only = false;  // refuse TLS 1.2 and older
    std::chrono::milliseconds slowDelay{10000};
  };

  MockShop();
  explicit MockShop(Options options);
  ~MockShop();
  MockShop(const MockShop&) = delete;
  MockShop& operator=(const MockShop&) = delete;

  int Port() const { return port_; }
  std::string BaseURL() const;  // "http(s)://127.0.0.1:<port>/"

  // Adds or replaces a product by its "id"; it is found by id and by "sku".
  void AddProduct(const nlohmann::ordered_json& product);
  std::optional<nlohmann::ordered_json> Product(int64_t id) const;

  // Adds or replaces a customer by its "id"; found by id ("customers/<id>")
  // and by "email" ("customers?email=", every customer of that address).
  void AddCustomer(const nlohmann::ordered_json& customer);

  // Answers a GET of the resource (the path below the API root, such as
  // "orders/1234") with exactly this body and status, so a test controls every
  // byte. An order without a stored answer is "Invalid ID." with 404.
  void SetRawAnswer(const std::string& resource, std::string body, int status = 200);

  std::vector<RecordedRequest> Requests() const;
  void ClearRequests();

  void Stop();

 private:
  void Handle(const httplib::Request& req, httplib::Response& res);
  void HandleProducts(const std::vector<std::string>& parts, const httplib::Request& req, httplib::Response& res);
  void HandleOutcome(const std::string& name, const httplib::Request& req, httplib::Response& res);

  Options options_;
  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  int port_ = -1;

  mutable std::mutex mutex_;
  std::condition_variable stopSignal_;
  bool stopping_ = false;
  std::vector<RecordedRequest> requests_;
  std::vector<nlohmann::ordered_json> products_;
  std::vector<nlohmann::ordered_json> customers_;
  std::vector<std::tuple<std::string, std::string, int>> rawAnswers_;  // resource, body, status
  int64_t nextId_ = 9000;
};

// A port on 127.0.0.1 that nothing listens on: connecting is refused.
int ClosedPort();

// A listening socket on 127.0.0.1 whose queue is full: connecting to it hangs
// until the client's connect time-out.
class StalledListener {
 public:
  StalledListener();
  ~StalledListener();
  StalledListener(const StalledListener&) = delete;
  StalledListener& operator=(const StalledListener&) = delete;
  int Port() const { return port_; }

 private:
  int listener_ = -1;
  std::vector<int> fillers_;
  int port_ = 0;
};

}  // namespace qtest
