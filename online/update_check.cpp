#include "online/update_check.h"

#include <charconv>

#include "online/curl_support.h"
#include "online/http_url.h"

namespace {

std::string TaggedValue(std::string_view text, std::string_view open, std::string_view close) {
  size_t at = text.find(open);
  if (at == std::string_view::npos) return {};
  size_t end = text.find(close, at);
  if (end == std::string_view::npos) return {};
  size_t start = at + open.size();
  return std::string(text.substr(start, end - start));
}

struct VersionTransfer {
  size_t max_body_bytes = 0;
  bool too_large = false;
  std::string body;
};

size_t OnBody(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<VersionTransfer*>(user);
  if (!FitsUnder(t->body.size(), size * count, t->max_body_bytes)) {
    t->too_large = true;
    return 0;
  }
  t->body.append(data, size * count);
  return size * count;
}

}  // namespace

PublishedVersion ParseVersionFile(std::string_view text) {
  return {TaggedValue(text, "<版本号>", "</版本号>"), TaggedValue(text, "<下载地址>", "</下载地址>")};
}

double VersionNumber(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  std::string_view rest = text.substr(i);
  bool negative = false;
  if (!rest.empty() && (rest.front() == '+' || rest.front() == '-')) {
    negative = rest.front() == '-';
    rest.remove_prefix(1);
  }
  // from_chars refuses a sign of its own here, and reads the same whatever the locale says.
  if (rest.empty() || rest.front() == '-') return 0;
  double value = 0;
  auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
  if (error != std::errc()) return 0;
  return negative ? -value : value;
}

bool IsWorthUpdating(double published, float current) {
  return published - static_cast<double>(current) > 0.05;
}

std::optional<std::string> FetchVersionFile(std::string_view address, RequestLimits limits) {
  std::optional<HttpUrl> url = ParseHttpUrl(address);
  if (!url) return std::nullopt;
  CurlEasy curl = NewHttpRequest(limits);
  if (!curl) return std::nullopt;
  VersionTransfer transfer;
  transfer.max_body_bytes = limits.max_body_bytes;
  const std::string request_address = RequestAddress(*url);
  // The version file must be the server's own, never a copy a cache kept; no Accept line is sent.
  CurlHeaders headers{"Cache-Control: no-cache", "Pragma: no-cache", "Accept:"};
  CURL* c = curl.get();
  bool ready = curl_easy_setopt(c, CURLOPT_URL, request_address.c_str()) == CURLE_OK &&
               curl_easy_setopt(c, CURLOPT_USERAGENT, "http-get-demo") == CURLE_OK &&
               curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get()) == CURLE_OK &&
               curl_easy_setopt(c, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_1) == CURLE_OK &&
               curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK &&
               curl_easy_setopt(c, CURLOPT_MAXREDIRS, 10L) == CURLE_OK &&
               curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, OnBody) == CURLE_OK &&
               curl_easy_setopt(c, CURLOPT_WRITEDATA, &transfer) == CURLE_OK;
  if (!ready) return std::nullopt;
  const CURLcode result = curl_easy_perform(c);
  // The deadline, a cancel or the size limit ends the check; only a transfer that broke off by itself
  // keeps what had arrived.
  if (transfer.too_large || result == CURLE_OPERATION_TIMEDOUT || result == CURLE_ABORTED_BY_CALLBACK) {
    return std::nullopt;
  }
  // A response without a Content-Length (a chunked one) is not taken; the length itself is not used.
  curl_off_t length = -1;
  if (curl_easy_getinfo(c, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) != CURLE_OK || length < 0) {
    return std::nullopt;
  }
  if (transfer.body.empty()) return std::nullopt;
  return std::move(transfer.body);
}

bool OfferUpdate(NoticeView& view, std::string_view version_file) {
  PublishedVersion published = ParseVersionFile(version_file);
  if (!IsWorthUpdating(VersionNumber(published.version), view.current_version)) return false;
  if (view.MessageBox("检测到软件有新版本，是否自动下载?", "提示", kMbYesNo) != IDYES) return false;
  view.StartDownload(published.download_address);
  return true;
}
