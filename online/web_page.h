#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "framework/window_peer.h"
#include "online/http_transfer.h"

// The largest page the notice view takes; a larger one is not shown.
inline constexpr size_t kMaxPageBytes = 16 * 1024 * 1024;

// The address the notice view gives the local welcome page.
inline constexpr const char* kWelcomePageAddress = "about:welcome";

// Fetches the page at `address` (http only; redirects within http are followed, at most 10) for the
// notice view. Only a complete HTML or plain-text page counts: an error status, a transfer cut short or
// stopped by `limits`, or anything that is not text (a program, an archive) gives nothing, and nothing
// of it is ever handed elsewhere. Synchronous; any thread.
std::optional<PageContent> LoadWebPage(std::string_view address, RequestLimits limits = {kMaxPageBytes});

// `bytes` served as `content_type` (lower case, "" when unknown) as the view shows it: HTML as rich
// text, anything else as plain text; marked UTF-8 when the type or a charset in its first kilobyte says
// so, else GBK, as this program's own pages are.
PageContent PageFromBytes(std::string bytes, std::string_view content_type, std::string address);

// The welcome page shipped beside the program ("welcome.htm" in the program folder), shown where no
// start page is deployed or none could be had. A missing file gives an empty page: a fault of the
// installation, not something to greet a user with.
PageContent WelcomePage();
