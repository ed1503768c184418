#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// An http address taken apart, as the online services send their requests.
struct HttpUrl {
  std::string host;    // a name or an address; an IPv6 address keeps its brackets
  uint16_t port = 80;  // 80 when the address names none
  std::string object;  // path and query, at least "/"; a fragment is dropped (it is never sent)
};

// Parses "http://host[:port][/path][?query]" (the scheme in any letter case; user information before
// the host is dropped, no credentials are ever sent). Nothing for other schemes and for texts that are
// no address: a host with characters a host name cannot hold, a port outside 1..65535.
std::optional<HttpUrl> ParseHttpUrl(std::string_view url);

// The address handed to libcurl for `url`: the object with blanks, control characters and bytes beyond
// ASCII percent-encoded, since a request line cannot carry them; everything else exactly as given.
std::string RequestAddress(const HttpUrl& url);

// Where a redirect target that is not a full address leads from `base`, the address that answered with
// the redirect: a target starting with "/" replaces the path; a target holding "../" climbs one folder
// for each "../" (never above the host); any other target replaces the last path segment.
std::string ResolveRelativeTarget(std::string base, std::string_view target);
