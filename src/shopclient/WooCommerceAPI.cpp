/*
 * Talks to the WooCommerce REST API over libcurl, one request at a time through a single reused
 * easy handle. Each public call builds a URL from the base URL, the API root, Endpoint and the key
 * and secret as query parameters, then hands it to Execute. Execute reconfigures the handle in
 * PrepareRequest, runs the transfer while OnHeader and OnBody fill a Reply, and sorts the outcome
 * into lastResponse_ on success or a masked lastErrorMessage_ otherwise. Paging totals from the
 * X-WP headers are kept only for calls that ask for them.
 */
#include "shopclient/WooCommerceAPI.h"

#include <curl/curl.h>

#include <cstring>
#include <mutex>
#include <stdexcept>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/Clock.h"
#include "platform/Formats.h"

namespace WooCommerceAPI {

namespace {

constexpr const char* kApiRoot = "wp-json/wc/v3/";
constexpr const char* CR = "\r";
// As many redirects as the desktop client's transport followed before giving up.
constexpr long kMaxRedirects = 15;

// curl_global_init must run once before any handle is made; call_once lets the first Transport do
// it even when several are built at the same time.
void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Turns the socket errno that curl reported into the system's text, or empty when none comes back.
std::string SystemErrorText(long number) {
  char buf[256] = {0};
  // GNU strerror_r returns the text, which may or may not live in buf.
  const char* text = strerror_r(static_cast<int>(number), buf, sizeof buf);
  return text ? std::string(text) : std::string();
}

std::string TrimCRLF(std::string s) {
  while (!s.empty() && (s.back() == '\r' || s.back() == '\n')) s.pop_back();
  return s;
}

// The text of a member for an error message: strings as they are, other kinds
// in their JSON form; null counts as absent.
bool GetJSONString(const nlohmann::json& value, const std::string& name, const std::string& defaultText,
                   std::string& text) {
  // text holds the default whenever false is returned; dumping with the replace handler keeps
  // invalid UTF-8 from throwing.
  text = defaultText;
  if (!value.is_object()) return false;
  const auto it = value.find(name);
  if (it == value.end() || it->is_null()) return false;
  text = it->is_string() ? it->get<std::string>() : it->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  return true;
}

}  // namespace

// Percent-encodes every byte outside letters, digits and -._~ in uppercase hex, byte by byte: a
// space gives %20, the UTF-8 bytes of é give %C3%A9.
std::string URLEncode(const std::string& text) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (unsigned char c : text) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
        c == '_' || c == '~') {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      out.push_back(hex[c >> 4]);
      out.push_back(hex[c & 15]);
    }
  }
  return out;
}

// Owns one API object's easy handle and header list; curl keeps only the list's pointer, so the
// list must outlive each transfer and is freed on the next PrepareRequest or in the destructor.
struct TWooCommerceAPI::Transport {
  CURL* handle = nullptr;
  curl_slist* headers = nullptr;
  char errorBuffer[CURL_ERROR_SIZE] = {0};

  Transport() {
    GlobalInit();
    handle = curl_easy_init();
    if (!handle) throw std::runtime_error("The HTTP transport could not be created.");
  }
  ~Transport() {
    if (headers) curl_slist_free_all(headers);
    curl_easy_cleanup(handle);
  }
  Transport(const Transport&) = delete;
  Transport& operator=(const Transport&) = delete;
};

namespace {

// What came back from one request: the transport's outcome and the final
// response (an interim or redirect response is replaced by the next one).
struct Reply {
  CURLcode code = CURLE_OK;
  long status = 0;
  std::string statusLine;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  long osErrno = 0;
  std::string transportText;

  std::string StatusText() const {
    // "HTTP/1.1 404 Not Found" -> "Not Found"
    const auto first = statusLine.find(' ');
    if (first == std::string::npos) return "";
    const auto second = statusLine.find(' ', first + 1);
    if (second == std::string::npos) return "";
    return statusLine.substr(second + 1);
  }
  const std::string* Header(const std::string& name) const {
    for (const auto& [key, value] : headers)
      if (qplat::SameText(key, name)) return &value;
    return nullptr;
  }
};

// Called once per header line; returning anything but the length passed would make curl abort the
// transfer. The blank line that ends the headers, and any line without a colon, add nothing.
size_t OnHeader(char* data, size_t size, size_t count, void* user) {
  auto* reply = static_cast<Reply*>(user);
  const size_t length = size * count;
  std::string line = TrimCRLF(std::string(data, length));
  if (line.rfind("HTTP/", 0) == 0) {
    // A new response begins: only the final one's headers and body count.
    reply->statusLine = line;
    reply->headers.clear();
    reply->body.clear();
  } else if (!line.empty()) {
    const auto colon = line.find(':');
    if (colon != std::string::npos)
      reply->headers.emplace_back(qplat::Trim(line.substr(0, colon)), qplat::Trim(line.substr(colon + 1)));
  }
  return length;
}

// Appends each chunk as delivered; gzip or deflate bodies arrive already decoded because of
// CURLOPT_ACCEPT_ENCODING.
size_t OnBody(char* data, size_t size, size_t count, void* user) {
  auto* reply = static_cast<Reply*>(user);
  reply->body.append(data, size * count);
  return size * count;
}

}  // namespace

TWooCommerceAPI::TWooCommerceAPI() : transport_(std::make_unique<Transport>()) {}

TWooCommerceAPI::~TWooCommerceAPI() = default;

std::string TWooCommerceAPI::Root() const { return baseURL_ + kApiRoot; }

// Begins with '?', so every later parameter, including a caller's extraParams, must begin with
// '&'.
std::string TWooCommerceAPI::KeyPart() const {
  return "?consumer_key=" + URLEncode(consumerKey_) + "&consumer_secret=" + URLEncode(consumerSecret_);
}

void TWooCommerceAPI::PrepareRequest() {
  CURL* h = transport_->handle;
  // Forget every option of the previous request; live connections stay.
  curl_easy_reset(h);
  if (transport_->headers) {
    curl_slist_free_all(transport_->headers);
    transport_->headers = nullptr;
  }
  // Cleared each time so the message read after the transfer belongs to this request.
  transport_->errorBuffer[0] = '\0';
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, transport_->errorBuffer);
  // Stops curl from using signals, for example for resolver time-outs.
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  // The shop is reached directly, never through a proxy named in the environment.
  curl_easy_setopt(h, CURLOPT_PROXY, "");
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(h, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));

  // TLS 1.2 is both the lowest and the highest version offered.
  curl_easy_setopt(h, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2) | static_cast<long>(CURL_SSLVERSION_MAX_TLSv1_2));
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
  // Without a CA file, curl's default store backs the peer and host checks.
  if (!caFile_.empty()) curl_easy_setopt(h, CURLOPT_CAINFO, caFile_.c_str());

  curl_slist* list = nullptr;
  for (const char* header : {"Accept: application/json", "Content-Type: application/json",
                             "User-Agent: WooCommerceAPIClient/1.0", "Connection: keep-alive",
                             // An empty value removes the header: a body goes out at once.
                             "Expect:"}) {
    curl_slist* next = curl_slist_append(list, header);
    if (!next) {
      curl_slist_free_all(list);
      throw std::runtime_error("Out of memory while preparing the request headers.");
    }
    list = next;
  }
  transport_->headers = list;
  curl_easy_setopt(h, CURLOPT_HTTPHEADER, list);
  // Sends "Accept-Encoding: gzip, deflate" and decodes such bodies.
  curl_easy_setopt(h, CURLOPT_ACCEPT_ENCODING, "gzip, deflate");

  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(h, CURLOPT_MAXREDIRS, kMaxRedirects);

  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(connectTimeout_.count()));
  // curl applies this limit to the whole transfer, not just to pauses between reads.
  curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(readTimeout_.count()));

  curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &OnHeader);
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &OnBody);
}

bool TWooCommerceAPI::Execute(const char* operation, const char* method, const std::string& url,
                              const std::string* body, bool readPaging, const char* timeoutText) {
  // Both outputs are cleared first, so a failure never leaves an older response behind.
  lastResponse_.clear();
  lastErrorMessage_.clear();
  const std::string prefix = std::string("[") + operation + "] \"" + Endpoint + "\"";
  bool result = false;
  try {
    PrepareRequest();
    CURL* h = transport_->handle;
    Reply reply;
    // reply lives on this frame and is used only during curl_easy_perform; the data pointers are
    // set after PrepareRequest because its reset would clear them.
    curl_easy_setopt(h, CURLOPT_HEADERDATA, &reply);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &reply);
    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    if (std::strcmp(method, "GET") == 0) {
      curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
    } else if (std::strcmp(method, "DELETE") == 0) {
      // HTTPGET drops any body setting, then CUSTOMREQUEST swaps the verb, so DELETE goes out
      // without a body.
      curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
      curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, method);
    } else {
      // PUT rides on the POST setup so the payload goes out as the body with only the verb
      // replaced; POSTFIELDS does not copy, so the caller's string must outlive the transfer,
      // which it does here.
      curl_easy_setopt(h, CURLOPT_POST, 1L);
      curl_easy_setopt(h, CURLOPT_POSTFIELDS, body ? body->data() : "");
      curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body ? body->size() : 0));
      if (std::strcmp(method, "POST") != 0) curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, method);
    }
    reply.code = curl_easy_perform(h);
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &reply.status);
    curl_easy_getinfo(h, CURLINFO_OS_ERRNO, &reply.osErrno);
    const std::string details =
        transport_->errorBuffer[0] ? std::string(transport_->errorBuffer) : std::string(curl_easy_strerror(reply.code));

    // Transport outcomes are checked before the HTTP status, since the status of a failed transfer
    // says nothing reliable.
    if (reply.code == CURLE_OPERATION_TIMEDOUT) {
      // Connect and read time-outs alike.
      lastErrorMessage_ = prefix + timeoutText + CR + "Details: " + details;
    } else if (reply.code == CURLE_TOO_MANY_REDIRECTS) {
      lastErrorMessage_ = prefix + " Request HTTP Protocol Error." + CR + "Details: " + details + CR +
                          "Error Code: " + std::to_string(reply.status) + CR + "Response: " + reply.body;
    } else if ((reply.code == CURLE_COULDNT_CONNECT || reply.code == CURLE_SEND_ERROR ||
                reply.code == CURLE_RECV_ERROR) &&
               reply.osErrno != 0) {
      // Chosen only when curl reported an errno, which is then appended in words.
      lastErrorMessage_ = prefix + " Request socket error." + CR + "Details: " + details + " (" +
                          SystemErrorText(reply.osErrno) + ")";
    } else if (reply.code != CURLE_OK) {
      lastErrorMessage_ = prefix + " Request failed." + CR + "Details: " + details;
    } else if (reply.status >= 300) {
      // Any final 3xx, 4xx or 5xx response, with the raw body attached for the caller.
      lastErrorMessage_ = prefix + " Request HTTP Protocol Error." + CR + "Details: " + reply.statusLine + CR +
                          "Error Code: " + std::to_string(reply.status) + CR + "Response: " + reply.body;
    } else if (reply.status < 200) {
      lastErrorMessage_ =
          prefix + " HTTP Error: " + std::to_string(reply.status) + " - " + reply.StatusText();
    } else if (reply.status <= 202) {
      // 200 to 202 count as success.
      lastResponse_ = std::move(reply.body);
      if (readPaging) {
        const std::string* total = reply.Header("X-WP-Total");
        const std::string* pages = reply.Header("X-WP-TotalPages");
        // Missing or unparsable paging headers default to a total of 1 and to 10 pages.
        xwpTotal_ = total ? qplat::StrToIntDef(*total, 1) : 1;
        xwpTotalPages_ = pages ? qplat::StrToIntDef(*pages, 10) : 10;
      }
      result = true;
    } else {
      // A status the transport accepts but the shop does not mean as success.
      const auto json = nlohmann::json::parse(reply.body, nullptr, false);
      if (json.is_discarded()) {
        lastErrorMessage_ = reply.body;
      } else if (json.is_object()) {
        std::string code, message;
        GetJSONString(json, "code", "", code);
        GetJSONString(json, "message", "", message);
        lastErrorMessage_ = "Code: " + code + ", Message: " + message;
      }
    }
  } catch (const std::exception& e) {
    // Exceptions raised while building the request, such as the header allocation failure, end
    // here with the same message shape.
    lastResponse_.clear();
    lastErrorMessage_ = prefix + " Request failed." + CR + "Details: " + e.what();
    result = false;
  }
  // Every outcome passes through Conceal, so neither credential shows up in a message even when
  // curl echoes the URL.
  lastErrorMessage_ = Conceal(std::move(lastErrorMessage_));
  return result;
}

std::string TWooCommerceAPI::Conceal(std::string text) const {
  auto replaceAll = [&text](const std::string& what) {
    if (what.empty()) return;
    // An empty credential is skipped, because searching for an empty string would match without
    // end; after each hit the search resumes past the three-character mask.
    for (size_t pos = text.find(what); pos != std::string::npos; pos = text.find(what, pos + 3))
      text.replace(pos, what.size(), "***");
  };
  // Each credential is masked raw and also URL-encoded, the form it takes in the query string.
  for (const std::string* secret : {&consumerSecret_, &consumerKey_}) {
    replaceAll(*secret);
    replaceAll(URLEncode(*secret));
  }
  return text;
}

bool TWooCommerceAPI::RetrieveResource(int64_t resourceId, const std::string& extraParams) {
  // Id 0 is refused without a request, leaving both outputs empty.
  if (resourceId == 0) {
    lastResponse_.clear();
    lastErrorMessage_.clear();
    return false;
  }
  // Example: id 42 on orders gives the base URL, wp-json/wc/v3/orders/42, the key part and then
  // extraParams verbatim.
  return Execute("RetrieveResource", "GET", Root() + Endpoint + "/" + std::to_string(resourceId) + KeyPart() + extraParams,
                 nullptr, true);
}

bool TWooCommerceAPI::RetrieveResourceByParams(const std::string& extraParams) {
  return Execute("RetrieveResourceByParams", "GET", Root() + Endpoint + KeyPart() + extraParams, nullptr, false);
}

// Fetches a listing only to read the X-WP totals; the body is stored as well.
bool TWooCommerceAPI::RetrieveTotalPages(int pageSize, const std::string& status, const std::string& type) {
  std::string url = Root() + Endpoint + KeyPart();
  if (!status.empty()) url += "&status=" + URLEncode(status);
  if (!type.empty()) url += "&type=" + URLEncode(type);
  if (pageSize > 0) url += "&per_page=" + std::to_string(pageSize);
  return Execute("RetrieveTotalPages", "GET", url, nullptr, true);
}

bool TWooCommerceAPI::ListResource(int page, int pageSize, const std::string& status) {
  std::string url = Root() + Endpoint + KeyPart();
  // Newest first: orders and products by date, customers by registration date; any other endpoint
  // keeps the shop's default order.
  if (qplat::SameText(Endpoint, "orders") || qplat::SameText(Endpoint, "products"))
    url += "&order=desc&orderby=date";
  else if (qplat::SameText(Endpoint, "customers"))
    url += "&order=desc&orderby=registered_date";
  if (page > 0) url += "&page=" + std::to_string(page);
  if (pageSize > 0) url += "&per_page=" + std::to_string(pageSize);
  if (!status.empty()) url += "&status=" + URLEncode(status);
  return Execute("ListResource", "GET", url, nullptr, false, " Request request timeout error.");
}

bool TWooCommerceAPI::CreateResource(const std::string& payload) {
  return Execute("CreateResource", "POST", Root() + Endpoint + KeyPart(), &payload, false);
}

bool TWooCommerceAPI::UpdateResource(const std::string& payload) {
  return Execute("UpdateResource", "PUT", Root() + Endpoint + KeyPart(), &payload, false);
}

bool TWooCommerceAPI::BatchUpdateResource(const std::string& payload, const std::string& action) {
  std::string body;
  // Example: action update with payload [..] sends {"update": [..]}; any other action sends an
  // empty body.
  if (action == "create" || action == "update" || action == "delete") body = "{\"" + action + "\": " + payload + "}";
  return Execute("BatchUpdateResource", "PUT", Root() + Endpoint + "/batch" + KeyPart(), &body, false);
}

bool TWooCommerceAPI::DeleteResource() {
  // The URL carries no id, so the resource removed is whatever path Endpoint holds; force=true
  // asks the shop to delete permanently instead of trashing.
  return Execute("DeleteResource", "DELETE", Root() + Endpoint + KeyPart() + "&force=true", nullptr, false);
}

// Builds a line from the type mark, the direction arrow, the last five characters of the date
// text, the time and the masked message, and queues it in logMessages_.
void TWooCommerceAPI::WriteMemo(const std::string& message, TLogMessageType type, TLogDirection direction) {
  std::string line;
  switch (type) {
    case lmtInformation: line = " "; break;
    case lmtWarning: line = "? "; break;
    case lmtError: line = "! "; break;
  }
  switch (direction) {
    case ldNone: line += " "; break;
    case ldIn: line += "<- "; break;
    case ldOut: line += "-> "; break;
  }
  const std::string date = qplat::Clock::Instance().Now().DateText();
  const std::string time = qplat::Clock::Instance().Now().TimeText();
  line += "[" + (date.size() > 5 ? date.substr(date.size() - 5) : date) + "-" + time + "]  " + Conceal(message);
  logMessages_.push_back(std::move(line));
}

}  // namespace WooCommerceAPI
