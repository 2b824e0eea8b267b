#include "support/MockShop.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <httplib.h>
#include <openssl/ssl.h>

#include <cstdlib>
#include <stdexcept>

#include "support/TempDir.h"

namespace qtest {

namespace {

constexpr const char* kJsonType = "application/json; charset=UTF-8";
constexpr const char* kRoot = "/wp-json/wc/v3/";

// Always returns at least one part, so parts[0] exists: "products/7" gives ["products","7"],
// "products/" gives ["products",""], and "" gives [""].
std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    const auto pos = text.find(separator, start);
    parts.push_back(text.substr(start, pos - start));
    if (pos == std::string::npos) break;
    start = pos + 1;
  }
  return parts;
}

// The empty string and signed text such as "-1" are not digits, so an id route with such text is
// never parsed as a number.
bool AllDigits(const std::string& text) {
  if (text.empty()) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

// windowBits 15 gives the zlib stream of "deflate", 31 the gzip stream.
std::string Compress(const std::string& data, int windowBits) {
  // A single deflate call with Z_FINISH is enough, because the output buffer holds deflateBound
  // bytes plus 32 spare; anything but Z_STREAM_END raises.
  z_stream zs{};
  if (deflateInit2(&zs, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::runtime_error("deflateInit2 failed");
  std::string out(deflateBound(&zs, data.size()) + 32, '\0');
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  zs.avail_in = static_cast<uInt>(data.size());
  zs.next_out = reinterpret_cast<Bytef*>(out.data());
  zs.avail_out = static_cast<uInt>(out.size());
  const int rc = deflate(&zs, Z_FINISH);
  out.resize(zs.total_out);
  deflateEnd(&zs);
  if (rc != Z_STREAM_END) throw std::runtime_error("deflate failed");
  return out;
}

void SetJson(httplib::Response& res, int status, const nlohmann::ordered_json& body) {
  res.status = status;
  res.set_content(body.dump(), kJsonType);
}

// The error shape {"code","message","data":{"status"}} that every rejection here uses.
nlohmann::ordered_json ErrorBody(const std::string& code, const std::string& message, int status) {
  return {{"code", code}, {"message", message}, {"data", {{"status", status}}}};
}

}  // namespace

// Header names compare case-insensitively and the first match wins. Header returns "" for a
// missing name, so HasHeader is what tells missing apart from empty.
bool RecordedRequest::HasHeader(const std::string& name) const {
  for (const auto& [key, value] : headers)
    if (strcasecmp(key.c_str(), name.c_str()) == 0) return true;
  return false;
}

std::string RecordedRequest::Header(const std::string& name) const {
  for (const auto& [key, value] : headers)
    if (strcasecmp(key.c_str(), name.c_str()) == 0) return value;
  return "";
}

// The raw, undecoded text after the first '?': "a?b?c" gives "b?c", and no '?' gives "".
std::string RecordedRequest::Query() const {
  const auto pos = target.find('?');
  return pos == std::string::npos ? "" : target.substr(pos + 1);
}

TlsCertificate MakeTestCertificate(const TempDir& dir) {
  TlsCertificate cert{dir.File("shop-cert.pem"), dir.File("shop-key.pem")};
  const std::string log = dir.File("openssl.log");
  const std::string command =
      "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2"
      " -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1"
      " -keyout '" + cert.keyFile + "' -out '" + cert.certFile + "' >'" + log + "' 2>&1";
  if (std::system(command.c_str()) != 0)
    throw std::runtime_error("openssl could not make the test certificate: " + ReadFile(log));
  return cert;
}

MockShop::MockShop() : MockShop(Options{}) {}

// One catch-all pattern per method sends every request to Handle, which does all the routing.
// Binding to port 0 lets the system pick a free port. The wait loop below allows up to 5000 checks
// of 1 ms each, about 5 seconds.
MockShop::MockShop(Options options) : options_(std::move(options)) {
  if (options_.tls) {
    auto ssl = std::make_unique<httplib::SSLServer>(options_.tls->certFile.c_str(), options_.tls->keyFile.c_str());
    if (!ssl->is_valid()) throw std::runtime_error("the mock shop could not load its certificate");
    if (options_.tls13Only) SSL_CTX_set_min_proto_version(ssl->ssl_context(), TLS1_3_VERSION);
    server_ = std::move(ssl);
  } else {
    server_ = std::make_unique<httplib::Server>();
  }
  // A client that keeps its connection open must not hold up Stop for long.
  server_->set_keep_alive_timeout(1);
  auto handler = [this](const httplib::Request& req, httplib::Response& res) { Handle(req, res); };
  server_->Get("(.*)", handler);
  server_->Post("(.*)", handler);
  server_->Put("(.*)", handler);
  server_->Delete("(.*)", handler);
  port_ = server_->bind_to_any_port("127.0.0.1");
  if (port_ <= 0) throw std::runtime_error("the mock shop could not bind to 127.0.0.1");
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  // A stop that comes before the accept loop runs would be lost and leave the
  // loop waiting for ever.
  for (int i = 0; i < 5000 && !server_->is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  if (!server_->is_running()) throw std::runtime_error("the mock shop did not start");
}

// Stop can run twice: once the thread is joined it is no longer joinable, and the second call only
// sets the flag again.
MockShop::~MockShop() { Stop(); }

// stopping_ is set under the mutex and then notified, so a "slow" answer waiting on stopSignal_
// returns at once instead of holding up the join for the rest of its delay.
void MockShop::Stop() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  stopSignal_.notify_all();
  if (thread_.joinable()) {
    server_->stop();
    thread_.join();
  }
}

std::string MockShop::BaseURL() const {
  return std::string(options_.tls ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_) + "/";
}

// Matching is by "id", with a missing id counting as 0, so two products without an id replace each
// other.
void MockShop::AddProduct(const nlohmann::ordered_json& product) {
  std::lock_guard<std::mutex> lock(mutex_);
  for (auto& existing : products_) {
    if (existing.value("id", int64_t{0}) == product.value("id", int64_t{0})) {
      existing = product;
      return;
    }
  }
  products_.push_back(product);
}

std::optional<nlohmann::ordered_json> MockShop::Product(int64_t id) const {
  std::lock_guard<std::mutex> lock(mutex_);
  for (const auto& product : products_)
    if (product.value("id", int64_t{0}) == id) return product;
  return std::nullopt;
}

void MockShop::AddCustomer(const nlohmann::ordered_json& customer) {
  std::lock_guard<std::mutex> lock(mutex_);
  for (auto& existing : customers_) {
    if (existing.value("id", int64_t{0}) == customer.value("id", int64_t{0})) {
      existing = customer;
      return;
    }
  }
  customers_.push_back(customer);
}

// Only GET requests consult these, by exact resource text without the query, and before any other
// route, so a raw answer can also stand in for "products/7".
void MockShop::SetRawAnswer(const std::string& resource, std::string body, int status) {
  std::lock_guard<std::mutex> lock(mutex_);
  for (auto& answer : rawAnswers_) {
    if (std::get<0>(answer) == resource) {
      answer = {resource, std::move(body), status};
      return;
    }
  }
  rawAnswers_.emplace_back(resource, std::move(body), status);
}

// Returns a copy under the lock, so a test can read it while the server is still taking requests.
std::vector<RecordedRequest> MockShop::Requests() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_;
}

void MockShop::ClearRequests() {
  std::lock_guard<std::mutex> lock(mutex_);
  requests_.clear();
}

// The request is recorded before any check, so requests answered with 404 or 401 still show up in
// Requests.
void MockShop::Handle(const httplib::Request& req, httplib::Response& res) {
  RecordedRequest record;
  record.method = req.method;
  record.path = req.path;
  record.target = req.target;
  record.version = req.version;
  for (const auto& [key, value] : req.headers) record.headers.emplace_back(key, value);
  record.body = req.body;
  if (req.ssl) record.tlsVersion = SSL_get_version(req.ssl);
  record.remotePort = req.remote_port;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    requests_.push_back(record);
  }

  if (req.path.rfind(kRoot, 0) != 0) {
    SetJson(res, 404, ErrorBody("rest_no_route", "No route was found matching the URL and request method.", 404));
    return;
  }
  // Credentials are read from the request parameters. A missing parameter reads as "" and fails
  // unless the configured value is also "".
  if (req.get_param_value("consumer_key") != options_.key ||
      req.get_param_value("consumer_secret") != options_.secret) {
    SetJson(res, 401, ErrorBody("woocommerce_rest_cannot_view", "Sorry, you cannot list resources.", 401));
    return;
  }
  // For example "/wp-json/wc/v3/products/7" gives "products/7".
  const std::string resource = req.path.substr(std::char_traits<char>::length(kRoot));
  if (req.method == "GET") {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const auto& [name, body, status] : rawAnswers_) {
      if (name == resource) {
        res.status = status;
        res.set_content(body, kJsonType);
        return;
      }
    }
  }
  const std::vector<std::string> parts = Split(resource, '/');
  // Only the name is used, so "outcome/plain/5" is answered as "plain".
  if (parts[0] == "outcome" && parts.size() >= 2) {
    HandleOutcome(parts[1], req, res);
  } else if (parts[0] == "products") {
    HandleProducts(parts, req, res);
  } else if (parts[0] == "customers" && req.method == "GET" && parts.size() <= 2) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (parts.size() == 2) {
      for (const auto& customer : customers_)
        if (AllDigits(parts[1]) && std::to_string(customer.value("id", int64_t{0})) == parts[1])
          return SetJson(res, 200, customer);
      return SetJson(res, 404, ErrorBody("woocommerce_rest_invalid_id", "Invalid resource ID.", 404));
    }
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const auto& customer : customers_)
      if (!req.has_param("email") || customer.value("email", std::string()) == req.get_param_value("email"))
        list.push_back(customer);
    SetJson(res, 200, list);
  } else if (parts[0] == "orders" && parts.size() == 2) {
    SetJson(res, 404, ErrorBody("woocommerce_rest_shop_order_invalid_id", "Invalid ID.", 404));
  } else if (parts.size() == 1 && req.method == "GET") {
    SetJson(res, 200, nlohmann::ordered_json::array());  // other collections: empty
  } else {
    SetJson(res, 404, ErrorBody("rest_no_route", "No route was found matching the URL and request method.", 404));
  }
}

// The whole handler runs under the mutex, so the pointer returned by find stays valid while
// products_ is read, changed or erased.
void MockShop::HandleProducts(const std::vector<std::string>& parts, const httplib::Request& req,
                              httplib::Response& res) {
  using ordered_json = nlohmann::ordered_json;
  std::lock_guard<std::mutex> lock(mutex_);
  auto find = [this](int64_t id) -> ordered_json* {
    for (auto& product : products_)
      if (product.value("id", int64_t{0}) == id) return &product;
    return nullptr;
  };
  const auto invalidId = ErrorBody("woocommerce_rest_product_invalid_id", "Invalid ID.", 404);
  const auto invalidBody = ErrorBody("rest_invalid_json", "Invalid JSON body passed.", 400);

  if (parts.size() == 1 && req.method == "GET") {
    ordered_json list = ordered_json::array();
    const bool bySku = req.has_param("sku");
    for (const auto& product : products_)
      if (!bySku || product.value("sku", std::string()) == req.get_param_value("sku")) list.push_back(product);
    // Counts the matching products and rounds pages up at 10 per page (0 gives 0, 10 gives 1, 11
    // gives 2). The list itself is sent whole, not cut into pages.
    res.set_header("X-WP-Total", std::to_string(list.size()));
    res.set_header("X-WP-TotalPages", std::to_string((list.size() + 9) / 10));
    SetJson(res, 200, list);
  } else if (parts.size() == 1 && req.method == "POST") {
    auto body = ordered_json::parse(req.body, nullptr, false);
    if (!body.is_object()) return SetJson(res, 400, invalidBody);
    body["id"] = nextId_++;
    products_.push_back(body);
    SetJson(res, 201, body);
  } else if (parts.size() == 2 && parts[1] == "batch" && (req.method == "PUT" || req.method == "POST")) {
    const auto body = ordered_json::parse(req.body, nullptr, false);
    if (!body.is_object()) return SetJson(res, 400, invalidBody);
    SetJson(res, 200, body);
  } else if (parts.size() == 2 && AllDigits(parts[1])) {
    ordered_json* product = find(std::stoll(parts[1]));
    if (!product) return SetJson(res, 404, invalidId);
    if (req.method == "GET") {
      SetJson(res, 200, *product);
    } else if (req.method == "PUT" || req.method == "POST") {
      // Keys of the body overwrite or extend the stored product, except "id", which stays.
      const auto body = ordered_json::parse(req.body, nullptr, false);
      if (!body.is_object()) return SetJson(res, 400, invalidBody);
      for (const auto& [key, value] : body.items())
        if (key != "id") (*product)[key] = value;
      SetJson(res, 200, *product);
    } else if (req.method == "DELETE") {
      const ordered_json removed = *product;
      // The erase position is the pointer's offset inside products_.
      products_.erase(products_.begin() + (product - products_.data()));
      SetJson(res, 200, removed);
    }
  } else {
    SetJson(res, 404, ErrorBody("rest_no_route", "No route was found matching the URL and request method.", 404));
  }
}

void MockShop::HandleOutcome(const std::string& name, const httplib::Request& req, httplib::Response& res) {
  using ordered_json = nlohmann::ordered_json;
  // The query keeps its leading '?', so a redirect of "outcome/redirect?x=1" points to
  // ".../outcome/plain?x=1".
  const std::string query = req.target.find('?') == std::string::npos ? "" : req.target.substr(req.target.find('?'));
  // Made from the raw target and the decoded credential parameters, for the echo outcomes below.
  const std::string echo = "You sent " + req.target + " with key " + req.get_param_value("consumer_key") +
                           " and secret " + req.get_param_value("consumer_secret");
  if (name == "plain") {
    SetJson(res, 200, {{"ok", true}});
  } else if (name == "created") {
    SetJson(res, 201, {{"created", true}});
  } else if (name == "accepted") {
    SetJson(res, 202, {{"accepted", true}});
  } else if (name == "paged" || name == "badpaged") {
    res.set_header("X-WP-Total", name == "paged" ? "42" : "many");
    res.set_header("X-WP-TotalPages", name == "paged" ? "5" : "");
    SetJson(res, 200, ordered_json::array());
  } else if (name == "404json") {
    SetJson(res, 404, ErrorBody("rest_no_route", "No route was found matching the URL and request method.", 404));
  } else if (name == "500json") {
    SetJson(res, 500, ErrorBody("internal_server_error", "There has been a critical error on this website.", 500));
  } else if (name == "404html" || name == "500html") {
    res.status = name == "404html" ? 404 : 500;
    res.set_content("<html><body><h1>" + std::string(name == "404html" ? "Not Found" : "Server Error") +
                        "</h1></body></html>",
                    "text/html; charset=UTF-8");
  } else if (name == "203object") {
    SetJson(res, 203, {{"code", "woocommerce_rest_demo"}, {"message", "Demo message."}, {"data", nullptr}});
  } else if (name == "203array") {
    SetJson(res, 203, ordered_json::array({1, 2, 3}));
  } else if (name == "203text") {
    res.status = 203;
    res.set_content("plain words, no JSON", "text/plain; charset=UTF-8");
  } else if (name == "203null") {
    SetJson(res, 203, {{"code", nullptr}, {"message", 404}});
  } else if (name == "204") {
    res.status = 204;
  } else if (name == "gzip" || name == "deflate") {
    res.status = 200;
    res.set_header("Content-Encoding", name);
    // The name selects the stream: 31 for gzip, 15 for the zlib stream of deflate.
    res.set_content(Compress(ordered_json{{"encoded", name}}.dump(), name == "gzip" ? 31 : 15), kJsonType);
  } else if (name == "redirect") {
    res.status = 302;
    res.set_header("X-WP-Total", "99");
    res.set_header("X-WP-TotalPages", "99");
    res.set_header("Location", std::string(kRoot) + "outcome/plain" + query);
  } else if (name == "loop") {
    res.status = 302;
    // Points back to the same target, so a client that follows every redirect never stops.
    res.set_header("Location", req.target);
  } else if (name == "slow") {
    // wait_for releases mutex_ while it waits, so other requests can still be served. It returns
    // after slowDelay or as soon as Stop sets stopping_.
    std::unique_lock<std::mutex> lock(mutex_);
    stopSignal_.wait_for(lock, options_.slowDelay, [this] { return stopping_; });
    SetJson(res, 200, {{"slow", true}});
  } else if (name == "echo500") {
    res.status = 500;
    res.set_content(echo, "text/plain; charset=UTF-8");
  } else if (name == "echo203") {
    res.status = 203;
    res.set_content(echo, "text/plain; charset=UTF-8");
  } else if (name == "echo203json") {
    SetJson(res, 203, {{"code", req.get_param_value("consumer_secret")}, {"message", echo}});
  } else {
    SetJson(res, 404, ErrorBody("rest_no_route", "Unknown outcome " + name, 404));
  }
}

// Binds port 0 so the system picks a free port, reads that number, then closes the socket without
// listening, so nothing listens on it afterwards.
int ClosedPort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) throw std::runtime_error("socket failed");
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof addr;
  if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length) != 0) {
    close(fd);
    throw std::runtime_error("bind failed");
  }
  close(fd);
  return ntohs(addr.sin_port);
}

// Listens with a backlog of 0 and never accepts. Three non-blocking sockets connect to fill the
// queue, and their connect results are ignored because a non-blocking connect returns before it
// completes. A socket that cannot be created is skipped.
StalledListener::StalledListener() {
  listener_ = socket(AF_INET, SOCK_STREAM, 0);
  if (listener_ < 0) throw std::runtime_error("socket failed");
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof addr;
  // A backlog of 0 that is never accepted from: once it holds a connection,
  // the kernel drops further SYNs and a client's connect waits.
  if (bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(listener_, 0) != 0 ||
      getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &length) != 0)
    throw std::runtime_error("the stalled listener could not listen");
  port_ = ntohs(addr.sin_port);
  for (int i = 0; i < 3; ++i) {
    const int filler = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    if (filler < 0) continue;
    connect(filler, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    fillers_.push_back(filler);
  }
  usleep(50000);  // let the handshakes of the fillers settle
}

// Closes the filler sockets first and the listener last.
StalledListener::~StalledListener() {
  for (int fd : fillers_) close(fd);
  if (listener_ >= 0) close(listener_);
}

}  // namespace qtest
