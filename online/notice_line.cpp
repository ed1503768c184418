#include "online/notice_line.h"

#include <algorithm>

#include "online/http_get_client.h"

namespace {

std::string WithoutEvery(std::string text, std::string_view tag) {
  for (size_t at = text.find(tag); at != std::string::npos; at = text.find(tag, at))
    text.erase(at, tag.size());
  return text;
}

void TakeOverBanner(Dialog& window, int banner_id, NoticeLine& line) {
  if (!line.banner.IsAttachedTo(window)) line.banner.SubclassDlgItem(banner_id, window);
}

}  // namespace

void ParseNoticeFile(std::string_view body, std::vector<std::string>& texts,
                     std::vector<std::string>& links) {
  constexpr std::string_view kLink = "<Link>";
  std::string rest = std::string(body) + "\r\n";
  size_t start = 0;
  for (size_t end = rest.find("\r\n", start); end != std::string::npos && end > start;
       end = rest.find("\r\n", start)) {
    std::string line = rest.substr(start, end - start);
    start = end + 2;
    size_t link = line.find(kLink);
    if (link == std::string::npos || link == 0) {
      texts.push_back(line);
      links.emplace_back();
    } else {
      texts.push_back(WithoutEvery(line.substr(0, link), "<Txt>"));
      links.push_back(WithoutEvery(line.substr(link), kLink));
    }
  }
}

bool IsNoticeText(std::string_view body) {
  // Text has no control bytes but the line ends and tabs; compressed or binary data has them within
  // its first bytes (a zero byte, gzip's 1F 8B ...).
  for (char c : body) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte < 0x20 && c != '\r' && c != '\n' && c != '\t') || byte == 0x7F) return false;
  }
  return true;
}

std::optional<std::string> FetchNoticeFile(std::string_view address, RequestLimits limits) {
  HttpGetClient client(limits);
  std::string url(address);
  std::string body;
  if (!client.Fetch(url, body) || !IsNoticeText(body)) return std::nullopt;
  return body;
}

void ShowNotices(Dialog& window, int banner_id, NoticeLine& line,
                 const std::optional<std::string>& notice_file, const std::string& default_notice,
                 const std::string& default_link) {
  TakeOverBanner(window, banner_id, line);
  if (!notice_file) {
    line.texts.push_back(default_notice);
    line.links.push_back(default_link);
    return;
  }
  ParseNoticeFile(*notice_file, line.texts, line.links);
  if (!line.links.empty()) {
    line.banner.SetLink(line.links[0]);
    window.SetItemText(banner_id, line.texts[0]);
    window.UpdateData(false);
  }
}

void ShowNextNotice(Dialog& window, int banner_id, NoticeLine& line) {
  TakeOverBanner(window, banner_id, line);
  const int count = static_cast<int>(std::min(line.texts.size(), line.links.size()));
  if (++line.index >= count) line.index = 0;
  if (line.index >= count) return;
  const auto at = static_cast<size_t>(line.index);
  line.banner.SetLink(line.links[at]);
  // Blanks over the whole width first, so that nothing of a longer notice stays behind the new one.
  window.SetItemText(banner_id, std::string(144, ' '));
  window.SetItemText(banner_id, line.texts[at]);
  window.UpdateData(false);
}
