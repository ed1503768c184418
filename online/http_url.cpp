#include "online/http_url.h"

#include <algorithm>
#include <cctype>

namespace {

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
         });
}

bool IsHostName(std::string_view host) {
  if (host.empty()) return false;
  if (host.front() == '[') {
    if (host.size() < 3 || host.back() != ']') return false;
    return std::all_of(host.begin() + 1, host.end() - 1, [](char c) {
      return std::isxdigit(static_cast<unsigned char>(c)) || c == ':' || c == '.';
    });
  }
  return std::all_of(host.begin(), host.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == '_';
  });
}

// Position of the n-th "/" (n from 1) in `text`, or npos.
size_t NthSlash(std::string_view text, size_t n) {
  size_t pos = std::string_view::npos;
  for (size_t i = 0; i < text.size() && n > 0; ++i) {
    if (text[i] == '/' && --n == 0) pos = i;
  }
  return pos;
}

}  // namespace

std::optional<HttpUrl> ParseHttpUrl(std::string_view url) {
  constexpr std::string_view kScheme = "http://";
  if (!StartsWithNoCase(url, kScheme)) return std::nullopt;
  std::string_view rest = url.substr(kScheme.size());
  size_t authority_end = rest.find_first_of("/?#");
  std::string_view authority = rest.substr(0, authority_end);
  std::string_view object = authority_end == std::string_view::npos ? "" : rest.substr(authority_end);
  if (size_t at = authority.rfind('@'); at != std::string_view::npos) authority = authority.substr(at + 1);

  HttpUrl parsed;
  std::string_view host = authority;
  size_t colon = authority.rfind(':');
  size_t bracket = authority.rfind(']');
  if (colon != std::string_view::npos && (bracket == std::string_view::npos || colon > bracket)) {
    host = authority.substr(0, colon);
    std::string_view digits = authority.substr(colon + 1);
    if (!digits.empty()) {
      if (digits.size() > 5 ||
          !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
      }
      int port = std::stoi(std::string(digits));
      if (port < 1 || port > 65535) return std::nullopt;
      parsed.port = static_cast<uint16_t>(port);
    }
  }
  if (!IsHostName(host)) return std::nullopt;
  parsed.host = std::string(host);

  if (size_t hash = object.find('#'); hash != std::string_view::npos) object = object.substr(0, hash);
  parsed.object = std::string(object);
  if (parsed.object.empty() || parsed.object.front() != '/') parsed.object.insert(0, "/");
  return parsed;
}

std::string RequestAddress(const HttpUrl& url) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string address = "http://" + url.host + ":" + std::to_string(url.port);
  for (char c : url.object) {
    auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte >= 0x7F) {
      address += '%';
      address += kHex[byte >> 4];
      address += kHex[byte & 0xF];
    } else {
      address += c;
    }
  }
  return address;
}

std::string ResolveRelativeTarget(std::string base, std::string_view target) {
  // The host's own "/" makes sure the address has a path to work on.
  if (base.find('/', 8) == std::string::npos) base += '/';
  const bool climbs = target.find("../") != std::string_view::npos;
  const bool rooted = !target.empty() && target.front() == '/';
  if (!climbs || rooted) {
    if (rooted) {
      size_t third = NthSlash(base, 3);  // "http://host" ends just before it
      if (third != std::string::npos) base.erase(third);
    } else {
      base.erase(base.rfind('/') + 1);
    }
    return base + std::string(target);
  }
  // Each "../" takes one folder off the base; what is left of the target follows.
  std::string rest;
  size_t climbs_up = 0;
  for (size_t i = 0; i < target.size();) {
    if (target.compare(i, 3, "../") == 0) {
      ++climbs_up;
      i += 3;
    } else {
      rest += target[i++];
    }
  }
  size_t slashes = static_cast<size_t>(std::count(base.begin(), base.end(), '/'));
  size_t keep = slashes > climbs_up + 3 ? slashes - climbs_up : 3;
  size_t cut = NthSlash(base, keep);
  if (cut != std::string::npos) base.erase(cut + 1);
  if (base.empty() || base.back() != '/') base += '/';
  return base + rest;
}
