/*
 * Makes a PageContent from a web address, from bytes in hand or from the welcome file. LoadWebPage
 * runs a transfer whose callbacks feed one PageTransfer: the header lines settle status and type,
 * and these decide whether body bytes are accepted. The result goes through PageFromBytes, which
 * picks the code page and leaves the bytes unconverted.
 */
#include "online/web_page.h"

#include <algorithm>
#include <cctype>

#include "framework/code_page.h"
#include "framework/files.h"
#include "online/http_url.h"

namespace {

// Goes through unsigned char because std::tolower is undefined for negative values, which
// non-ASCII bytes can be.
std::string Lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

struct PageTransfer {
  size_t max_body_bytes = 0;
  long status = 0;
  std::string content_type;  // lower case, of the last response
  std::string body;

  bool IsText() const {
    return StartsWith(content_type, "text/html") || StartsWith(content_type, "text/plain");
  }

  void OnHeader(std::string_view line) {
    if (long status_of_line = StatusOfStatusLine(line); status_of_line != 0) {
      status = status_of_line;
      // After a redirect a new status line begins the next response; the type of the previous one
      // must not pass for its own.
      content_type.clear();
    } else if (StartsWith(Lower(line), "content-type:")) {
      // 13 is the length of "content-type:". " Text/HTML\r\n" becomes "text/html"; a value of
      // nothing but blanks becomes empty.
      std::string value = Lower(line.substr(13));
      value.erase(0, value.find_first_not_of(" \t"));
      value.erase(value.find_last_not_of(" \t\r\n") + 1);
      content_type = value;
    }
  }

  bool OnBody(std::string_view bytes) {
    // Only a text page of a successful response is worth reading; anything else ends the transfer here.
    if (status < 200 || status > 299 || !IsText()) return false;
    // Returning false ends the transfer, so a page over the limit is refused whole, not cut.
    if (!FitsUnder(body.size(), bytes.size(), max_body_bytes)) return false;
    body.append(bytes);
    return true;
  }
};

bool DeclaresUtf8(std::string_view content_type, std::string_view bytes) {
  std::string head = Lower(bytes.substr(0, 1024));
  for (std::string_view where : {content_type, std::string_view(head)}) {
    size_t charset = where.find("charset=");
    if (charset == std::string_view::npos) continue;
    std::string_view value = where.substr(charset + 8);
    if (!value.empty() && (value.front() == '"' || value.front() == '\'')) value.remove_prefix(1);
    // The first source that names a charset decides: "gbk" in the header outranks "utf-8" in the
    // page.
    return StartsWith(value, "utf-8") || StartsWith(value, "utf8");
  }
  return false;
}

}  // namespace

PageContent PageFromBytes(std::string bytes, std::string_view content_type, std::string address) {
  PageContent page;
  page.html = StartsWith(content_type, "text/html");
  // Must come before the move below, as it looks into the bytes.
  page.code_page = DeclaresUtf8(content_type, bytes) ? kCodePageUtf8 : kCodePageGbk;
  page.text = std::move(bytes);
  page.address = std::move(address);
  return page;
}

std::optional<PageContent> LoadWebPage(std::string_view address, RequestLimits limits) {
  std::optional<HttpUrl> url = ParseHttpUrl(address);
  if (!url) return std::nullopt;
  PageTransfer transfer;
  transfer.max_body_bytes = limits.max_body_bytes;
  HttpTransferRequest request{
      .address = RequestAddress(*url),
      .user_agent = "Tallyvane",
      .follow_redirects = true,
      .limits = limits,
      .on_header = [&transfer](std::string_view line) { transfer.OnHeader(line); },
      .on_body = [&transfer](std::string_view bytes) { return transfer.OnBody(bytes); }};
  if (PerformHttpTransfer(request).end != TransferEnd::kComplete) return std::nullopt;
  // Checked again because OnBody judges nothing when the body is empty.
  if (transfer.status < 200 || transfer.status > 299 || !transfer.IsText()) return std::nullopt;
  return PageFromBytes(std::move(transfer.body), transfer.content_type, std::string(address));
}

// A file that cannot be read gives a page with empty text, not a failure.
PageContent WelcomePage() {
  std::string bytes;
  // A welcome page is a few kilobytes: a large file under its name is not read.
  if (!ReadWholeFile(ProgramFolder() + "welcome.htm", bytes, kMaxPageBytes).ok()) bytes.clear();
  return PageFromBytes(std::move(bytes), "text/html", kWelcomePageAddress);
}
