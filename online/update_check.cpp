#include "online/update_check.h"

#include <charconv>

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
  std::string body;
  bool too_large = false;
  auto on_body = [&](std::string_view bytes) {
    too_large = !FitsUnder(body.size(), bytes.size(), limits.max_body_bytes);
    if (!too_large) body.append(bytes);
    return !too_large;
  };
  // The version file must be the server's own, never a copy a cache kept; no Accept line is sent.
  HttpTransferRequest request{.address = RequestAddress(*url),
                              .user_agent = "http-get-demo",
                              .header_lines = {"Cache-Control: no-cache", "Pragma: no-cache", "Accept:"},
                              .follow_redirects = true,
                              .http_1_1 = true,
                              .limits = limits,
                              .on_body = on_body};
  const HttpTransferResult result = PerformHttpTransfer(request);
  // The deadline, a cancel or the size limit ends the check; only a transfer that broke off by itself
  // keeps what had arrived.
  if (too_large || result.end == TransferEnd::kNotStarted || result.end == TransferEnd::kTimedOut ||
      result.end == TransferEnd::kCancelled) {
    return std::nullopt;
  }
  // A response without a Content-Length (a chunked one) is not taken; the length itself is not used.
  if (result.content_length < 0) return std::nullopt;
  if (body.empty()) return std::nullopt;
  return body;
}

bool OfferUpdate(NoticeView& view, std::string_view version_file) {
  PublishedVersion published = ParseVersionFile(version_file);
  if (!IsWorthUpdating(VersionNumber(published.version), view.current_version)) return false;
  if (view.MessageBox("检测到软件有新版本，是否自动下载?", "提示", kMbYesNo) != IDYES) return false;
  view.StartDownload(published.download_address);
  return true;
}
