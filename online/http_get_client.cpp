/*
 * Fetches a text document over http, follows redirects itself and leaves a status code and an
 * error text behind. Fetch starts the chain; FetchFollowing makes one request, and FollowRedirect
 * calls it again with the new address and one redirect fewer. During a request a Transfer collects
 * the headers of the latest response and writes the body, line by line, into the caller's string.
 * How the request ended is judged only after PerformHttpTransfer has returned.
 */
#include "online/http_get_client.h"

#include "online/http_url.h"

namespace {

// The name the client gives itself in its requests: the application's.
constexpr const char* kAgentName = "Tallyvane";

constexpr const char* kIllegalUrl = "非法的URL";
constexpr const char* kCannotSend = "无法发送http报头,可能网络状况有问题";
constexpr const char* kNoStatusCode = "网络错误－无法查询反馈代码";
constexpr const char* kReceiveError = "接收数据错误";
constexpr const char* kNetworkError = "网络错误";
constexpr const char* kNoLocation = "Error: Site redirects with no new location";
constexpr const char* kTooManyRedirects = "Error: Site redirects too many times";

// One request in flight: the final response's headers, and its body cut into lines.
struct Transfer {
  // `body` is the caller's own string, written to directly, so a Transfer must not outlive it.
  Transfer(std::string& body_text, size_t max_bytes) : body(body_text), max_body_bytes(max_bytes) {}
  std::string& body;
  const size_t max_body_bytes;
  size_t received = 0;
  long status = 0;
  std::string raw_headers;  // the status line and header lines of the final response, CR LF each
  bool headers_complete = false;
  std::string partial_line;

  // Ends every line with CR LF, whatever the server sent. Chunks may break anywhere, so an
  // unfinished line waits in partial_line: "ab\r" then "\ncd" adds "ab\r\n" to the body and keeps
  // "cd" for the next chunk or FinishBody.
  void AddBodyBytes(std::string_view bytes) {
    for (char c : bytes) {
      if (c != '\n') {
        partial_line += c;
        continue;
      }
      // The CR is dropped only when its LF arrives, because the two may come in different chunks.
      if (!partial_line.empty() && partial_line.back() == '\r') partial_line.pop_back();
      body += partial_line;
      body += "\r\n";
      partial_line.clear();
    }
  }
  // The last line needs no line feed of its own.
  void FinishBody() {
    if (partial_line.empty()) return;
    body += partial_line;
    body += "\r\n";
    partial_line.clear();
  }

  void OnHeader(std::string_view line) {
    if (long status_of_line = StatusOfStatusLine(line); status_of_line != 0) {
      // An interim response (100 Continue) is followed by the real one; only the last one counts.
      status = status_of_line;
      // Assigning instead of appending throws away the headers of an earlier response, so a
      // Location found later belongs to the last one.
      raw_headers = line;
      headers_complete = false;
    } else if (line == "\r\n" || line == "\n") {
      raw_headers += line;
      // The blank line after a 100 also ends a header block, but the real response is still to
      // come, so a status below 200 does not count as complete.
      headers_complete = status >= 200;
    } else {
      raw_headers += line;
    }
  }

  bool OnBody(std::string_view bytes) {
    // Only a successful response has a body worth reading; the others are decided by their headers.
    if (status < 200 || status > 299) return false;
    // The limit applies to bytes as received, before line ends are rewritten. With 90 held and a
    // limit of 100, a chunk of 10 passes and one of 11 ends the transfer.
    if (!FitsUnder(received, bytes.size(), max_body_bytes)) return false;
    received += bytes.size();
    AddBodyBytes(bytes);
    return true;
  }
};

}  // namespace

// Returns null for a code without a text of its own, so callers must test the result before using
// it.
const char* HttpStatusErrorText(long status) {
  switch (status) {
    case 100:
      return "客户方错误-继续 [Continue]";
    case 101:
      return "客户方错误-交换协议 [witching Protocols]";
    case 400:
      return "错误请求 [Bad Request]";
    case 401:
      return "网页需要验证信息 [Unauthorized]";
    case 402:
      return "网页需要付费 [Payment Required]";
    case 403:
      return "禁止访问 [Forbidden]";
    case 404:
      return "没有找到网页 [Not Found]";
    case 405:
      return "不允许Http访问该文件 [Method Not Allowed]";
    case 406:
      return "该文件不允许访问 [Not Acceptable]";
    case 407:
      return "该文件需要代理认证 [Proxy Authentication Required]";
    case 408:
      return "对该文件请求超时 [Request Time-out]";
    case 409:
      return "对该文件访问冲突 [Conflict]";
    case 410:
      return "对该文件访问失败 [Gone]";
    case 411:
      return "该文件需要长度信息 [Length Required]";
    case 412:
      return "请求条件失败 [Precondition Failed]";
    case 413:
      return "请求文件实体太大 [Request Entity Too Large]";
    case 414:
      return "请求的URI太长 [Request-URI Too Large]";
    case 415:
      return "不支持媒体类型 [Unsupported Media Type]";
    case 416:
      return "队列请求失败 [Requested range not satisfiable]";
    case 417:
      return "预期失败 [Expectation Failed]";
    case 500:
      return "服务器内部错误 [Internal Server Error]";
    case 501:
      return "未实现请求 [Not Implemented]";
    case 502:
      return "网关失败 [Bad Gateway]";
    case 503:
      return "没有找到服务器 [Service Unavailable]";
    case 504:
      return "网关超时 [Gateway Time-out]";
    case 505:
      return "服务器不支持系统使用的HTTP版本 [HTTP Version not supported]";
    default:
      return nullptr;
  }
}

// `url` is changed along the way: after redirects it holds the address that was asked last.
bool HttpGetClient::Fetch(std::string& url, std::string& body) {
  body.clear();
  return FetchFollowing(url, body, kMaxRedirects);
}

bool HttpGetClient::FetchFollowing(std::string& url, std::string& body, int redirects_left) {
  // Reset for each request, so a failure before any response does not show the status of the
  // previous hop.
  status_code_ = kNoStatus;
  std::optional<HttpUrl> parsed = ParseHttpUrl(url);
  if (!parsed) {
    error_text_ = kIllegalUrl;
    return false;
  }
  server_ = parsed->host;
  object_ = parsed->object;
  port_ = parsed->port;

  // Declared before the request because its callbacks hold a reference to it.
  Transfer transfer(body, limits_.max_body_bytes);
  HttpTransferRequest request{
      .address = RequestAddress(*parsed),
      .user_agent = kAgentName,
      .header_lines = {"Accept: text/*"},
      .limits = limits_,
      .on_header = [&transfer](std::string_view line) { transfer.OnHeader(line); },
      .on_body = [&transfer](std::string_view bytes) { return transfer.OnBody(bytes); }};
  const HttpTransferResult result = PerformHttpTransfer(request);
  if (result.end == TransferEnd::kNotStarted) {
    error_text_ = kNetworkError;
    return false;
  }
  // Decided by the headers and not by result.end, since OnBody ends the transfer of an error page
  // or redirect on purpose and that is no network failure.
  if (!transfer.headers_complete) {
    // No response came back: the connection, the name or the sending failed.
    body.clear();
    error_text_ = kCannotSend;
    return false;
  }
  if (result.status == 0) {
    error_text_ = kNoStatusCode;
    return false;
  }
  status_code_ = result.status;
  if (result.status >= 200 && result.status <= 299) {
    // A body over the limit, a timeout and a cancelled request all end here. FinishBody is not
    // reached, so a line cut off in the middle is not passed on as a whole one.
    if (result.end != TransferEnd::kComplete) {
      error_text_ = kReceiveError;
      return false;
    }
    transfer.FinishBody();
    return true;
  }
  if (result.status >= 300 && result.status <= 306) {
    // Passes the raw headers on because the new address stands only there.
    return FollowRedirect(url, body, transfer.raw_headers, redirects_left);
  }
  body.clear();
  if (const char* text = HttpStatusErrorText(result.status)) error_text_ = text;
  return false;
}

bool HttpGetClient::FollowRedirect(std::string& url, std::string& body, const std::string& raw_headers,
                                   int redirects_left) {
  constexpr std::string_view kLocation = "Location: ";
  // In "Location: /new\r\n" the name and blank take 10 characters, so the value starts at `at` +
  // 10 and runs up to the CR, giving "/new".
  size_t at = raw_headers.find(kLocation);
  if (at == std::string::npos) {
    error_text_ = kNoLocation;
    return false;
  }
  size_t start = at + kLocation.size();
  size_t end = raw_headers.find_first_of("\r\n", start);
  header_text_ = raw_headers.substr(start, end == std::string::npos ? std::string::npos : end - start);
  // A chain that never ends would otherwise hold the caller for good.
  if (redirects_left == 0) {
    error_text_ = kTooManyRedirects;
    return false;
  }
  if (header_text_.find("http://") != std::string::npos) {
    url = header_text_;
  } else {
    // A relative target is resolved against the address that sent it, so `url` must still hold
    // that one when the call is made.
    url = ResolveRelativeTarget(url, header_text_);
  }
  body.clear();
  // Each level passes a smaller count, which bounds the depth of the recursion.
  return FetchFollowing(url, body, redirects_left - 1);
}
