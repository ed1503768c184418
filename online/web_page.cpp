#include "online/web_page.h"

#include <algorithm>
#include <cctype>

#include "online/curl_support.h"
#include "online/http_url.h"

namespace {

std::string Lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

struct PageTransfer {
  long status = 0;
  std::string content_type;  // lower case, of the last response
  bool too_large = false;
  std::string body;

  bool IsText() const {
    return content_type.rfind("text/html", 0) == 0 || content_type.rfind("text/plain", 0) == 0;
  }
};

size_t OnHeader(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<PageTransfer*>(user);
  std::string line(data, size * count);
  if (long status = StatusOfStatusLine(line); status != 0) {
    t->status = status;
    t->content_type.clear();
  } else if (Lower(line).rfind("content-type:", 0) == 0) {
    std::string value = Lower(line.substr(13));
    value.erase(0, value.find_first_not_of(" \t"));
    value.erase(value.find_last_not_of(" \t\r\n") + 1);
    t->content_type = value;
  }
  return size * count;
}

size_t OnBody(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<PageTransfer*>(user);
  if (t->status < 200 || t->status > 299) return 0;
  // The desktop's browser is the one to download a file; the view does not fetch it.
  if (!t->IsText()) return 0;
  if (t->body.size() + size * count > kMaxPageBytes) {
    t->too_large = true;
    return 0;
  }
  t->body.append(data, size * count);
  return size * count;
}

bool DeclaresUtf8(const PageTransfer& t) {
  std::string head = Lower(std::string_view(t.body).substr(0, 1024));
  for (const std::string& where : {t.content_type, head}) {
    size_t charset = where.find("charset=");
    if (charset == std::string::npos) continue;
    std::string_view value = std::string_view(where).substr(charset + 8);
    if (!value.empty() && (value.front() == '"' || value.front() == '\'')) value.remove_prefix(1);
    return value.rfind("utf-8", 0) == 0 || value.rfind("utf8", 0) == 0;
  }
  return false;
}

std::string EscapeHtml(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

}  // namespace

PageContent UnavailablePage(std::string_view address) {
  std::string escaped = EscapeHtml(address);
  return {"<p>无法显示该网页。</p><p><a href=\"" + escaped + "\">" + escaped + "</a></p>", 936, true};
}

PageContent DownloadPage(std::string_view address) {
  return {"<p>已交给浏览器下载：</p><p>" + EscapeHtml(address) + "</p>", 936, true};
}

WebPage LoadWebPage(std::string_view address) {
  WebPage page;
  std::optional<HttpUrl> url = ParseHttpUrl(address);
  if (!url) return page;
  CurlEasy curl = NewHttpRequest();
  if (!curl) return page;
  PageTransfer transfer;
  const std::string request_address = RequestAddress(*url);
  CURL* c = curl.get();
  bool ready = curl_easy_setopt(c, CURLOPT_URL, request_address.c_str()) == CURLE_OK &&
               curl_easy_setopt(c, CURLOPT_USERAGENT, "Tallyvane") == CURLE_OK &&
               curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK &&
               curl_easy_setopt(c, CURLOPT_MAXREDIRS, 10L) == CURLE_OK &&
               curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, OnHeader) == CURLE_OK &&
               curl_easy_setopt(c, CURLOPT_HEADERDATA, &transfer) == CURLE_OK &&
               curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, OnBody) == CURLE_OK &&
               curl_easy_setopt(c, CURLOPT_WRITEDATA, &transfer) == CURLE_OK;
  if (!ready) return page;
  CURLcode result = curl_easy_perform(c);
  const bool success = transfer.status >= 200 && transfer.status <= 299;
  if (success && !transfer.IsText()) {
    page.kind = WebPage::Kind::kDownload;
    return page;
  }
  if (result != CURLE_OK || !success) return page;
  page.kind = WebPage::Kind::kPage;
  page.content.html = transfer.content_type.rfind("text/html", 0) == 0;
  page.content.code_page = DeclaresUtf8(transfer) ? 65001 : 936;
  page.content.text = std::move(transfer.body);
  return page;
}
