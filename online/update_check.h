#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "online/http_transfer.h"
#include "online/notice_view.h"

// The two values of a published version file: "<版本号>" version "</版本号>" and "<下载地址>" address
// "</下载地址>", anywhere in the text and in either order. Only the first opening tag of each counts; a
// value runs to the first closing tag after it, and is empty without one.
struct PublishedVersion {
  std::string version;
  std::string download_address;
};
PublishedVersion ParseVersionFile(std::string_view text);

// A version text as a number, the way the C runtime's atof reads it (leading blanks, sign, digits,
// decimal point, exponent) but the same in every locale; 0 when it does not start with a number.
double VersionNumber(std::string_view text);

// Whether `published` is worth an update from `current`: newer by more than 0.05.
bool IsWorthUpdating(double published, float current);

// The largest version file taken; a larger one is no version file.
inline constexpr size_t kMaxVersionFileBytes = 64 * 1024;

// Fetches the version file at `address` (http only, the port it names, redirects followed within http).
// Nothing when the address is not an http address, the request fails or is stopped by `limits`, the
// response has no Content-Length, or its body is empty. A transfer broken off keeps what had arrived.
// Synchronous; any thread.
std::optional<std::string> FetchVersionFile(std::string_view address,
                                            RequestLimits limits = {kMaxVersionFileBytes});

// The question of the update check, on the user-interface thread, once the version file is in. When the
// published version is worth it and the user answers Yes, the view hands the download address to the
// browser and goes back to the start page; the result is true. False in every other case, silently.
bool OfferUpdate(NoticeView& view, std::string_view version_file);
