#pragma once
// The server's only door to the online shop: single synchronous requests to the
// shop's REST interface (wp-json/wc/v3). No operation raises; each returns a flag
// and leaves the body in LastResponse or a readable reason in LastErrorMessage.
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace WooCommerceAPI {

enum TLogMessageType { lmtInformation, lmtWarning, lmtError };
enum TLogDirection { ldNone, ldIn, ldOut };

class TWooCommerceAPI {
 public:
  TWooCommerceAPI();
  ~TWooCommerceAPI();
  TWooCommerceAPI(const TWooCommerceAPI&) = delete;
  TWooCommerceAPI& operator=(const TWooCommerceAPI&) = delete;

  // The shop's address; "wp-json/wc/v3/" is appended without a separator, so
  // the configured value must end with "/".
  const std::string& BaseURL() const { return baseURL_; }
  void SetBaseURL(const std::string& value) { baseURL_ = value; }
  const std::string& ConsumerKey() const { return consumerKey_; }
  void SetConsumerKey(const std::string& value) { consumerKey_ = value; }
  const std::string& ConsumerSecret() const { return consumerSecret_; }
  void SetConsumerSecret(const std::string& value) { consumerSecret_ = value; }

  // Resource path below the API root: "products", "customers", "products/123".
  std::string Endpoint;

  // A hung shop must not freeze the single-threaded server. The read time-out
  // bounds the whole request, connection set-up included.
  void SetConnectTimeout(std::chrono::milliseconds value) { connectTimeout_ = value; }
  void SetReadTimeout(std::chrono::milliseconds value) { readTimeout_ = value; }
  std::chrono::milliseconds ConnectTimeout() const { return connectTimeout_; }
  std::chrono::milliseconds ReadTimeout() const { return readTimeout_; }
  // Certificates are always verified: against the system store, or against
  // this file of trusted certificates when it is set.
  void SetCAFile(const std::string& path) { caFile_ = path; }

  const std::string& LastResponse() const { return lastResponse_; }
  const std::string& LastErrorMessage() const { return lastErrorMessage_; }
  int64_t XWPTotal() const { return xwpTotal_; }
  int64_t XWPTotalPages() const { return xwpTotalPages_; }
  std::vector<std::string>& LogMessages() { return logMessages_; }
  const std::vector<std::string>& LogMessages() const { return logMessages_; }

  bool RetrieveResource(int64_t resourceId, const std::string& extraParams = "");
  bool RetrieveResourceByParams(const std::string& extraParams);
  bool RetrieveTotalPages(int pageSize, const std::string& status = "", const std::string& type = "");
  bool ListResource(int page, int pageSize, const std::string& status = "");
  bool CreateResource(const std::string& payload);
  bool UpdateResource(const std::string& payload);
  bool BatchUpdateResource(const std::string& payload, const std::string& action);
  bool DeleteResource();

  void WriteMemo(const std::string& message, TLogMessageType type, TLogDirection direction);

  // Removes the credentials from a text that leaves the client (a response
  // body written to the log may repeat the request's address).
  std::string Conceal(std::string text) const;

 private:
  struct Transport;

  std::string Root() const;
  std::string KeyPart() const;
  void PrepareRequest();
  // Sends one request and applies the response rules; readPaging takes the
  // X-WP-Total headers of a successful answer.
  bool Execute(const char* operation, const char* method, const std::string& url, const std::string* body,
               bool readPaging, const char* timeoutText = " Request timeout error.");

  std::unique_ptr<Transport> transport_;
  std::string baseURL_;
  std::string consumerKey_;
  std::string consumerSecret_;
  std::string lastResponse_;
  std::string lastErrorMessage_;
  int64_t xwpTotal_ = 0;
  int64_t xwpTotalPages_ = 0;
  std::vector<std::string> logMessages_;
  std::chrono::milliseconds connectTimeout_{15000};
  std::chrono::milliseconds readTimeout_{60000};
  std::string caFile_;
};

// Percent-encodes every byte but the unreserved characters of RFC 3986.
std::string URLEncode(const std::string& text);

}  // namespace WooCommerceAPI
