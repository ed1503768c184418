#pragma once

#include <string>
#include <string_view>

#include "framework/window_peer.h"

// What the notice view finds at an address.
struct WebPage {
  enum class Kind {
    kPage,         // an HTML or plain text page, in `content`
    kDownload,     // something else (a program, an archive): it is not fetched
    kUnavailable,  // no page: not an http address, no answer, an error status, or larger than kMaxPageBytes
  };
  Kind kind = Kind::kUnavailable;
  PageContent content;
};

inline constexpr size_t kMaxPageBytes = 2 * 1024 * 1024;

// Fetches the page at `address` (http only; redirects within http are followed, at most 10). A page
// declared UTF-8 (by its Content-Type or a charset in its first kilobyte) is marked so; every other page
// is taken as GBK, as this program's own pages are. Synchronous, with the time-outs of every request of
// the program.
WebPage LoadWebPage(std::string_view address);

// What the notice view shows for an address it cannot show, and for one it handed to the browser to
// download: a line of text and the address.
PageContent UnavailablePage(std::string_view address);
PageContent DownloadPage(std::string_view address);
