#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "online/deployment.h"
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

// Fetches the version file at `address` (http only, the port it names, redirects followed within http).
// Nothing when the address is not an http address, the request fails, the response has no
// Content-Length, or its body is empty. A transfer broken off keeps what had arrived.
std::optional<std::string> FetchVersionFile(std::string_view address);

// The update check, run once in the notice view at start-up. When the published version is worth it
// and the user answers Yes, the view loads the download address (which hands a download to the
// browser, then goes back to the start page) and the result is true. Every failure is silent: false.
bool RunUpdateCheck(CNoticeView& view, const OnlineSettings& settings);
