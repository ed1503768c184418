#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/dialog.h"
#include "online/http_transfer.h"
#include "online/static_link.h"

// The rotating notice line of the main window: its texts and links (same index), the index shown last,
// and the banner static that shows them as a link label.
struct NoticeLine {
  std::vector<std::string> texts;
  std::vector<std::string> links;
  int index = 0;
  StaticLink banner;
};

// The largest notice file taken; a larger one counts as a failed download.
inline constexpr size_t kMaxNoticeFileBytes = 1024 * 1024;

// Appends the notices of a notice file to `texts` and `links`. A line is one notice: "<Txt>" text
// "<Link>" address gives that text and address; a line without "<Link>" after its first character is a
// text as it stands, tags and all, with no address. The list ends at the first empty line.
void ParseNoticeFile(std::string_view body, std::vector<std::string>& texts, std::vector<std::string>& links);

// Whether a downloaded body is text a banner can show: no control bytes but CR, LF and tab.
bool IsNoticeText(std::string_view body);

// Downloads the notice file at `address` (HttpGetClient: lines ended by CR LF). Nothing when the
// download fails or is stopped by `limits`, or the body is not text (a binary or compressed body counts
// as a failed download, like a cut one). Synchronous; any thread.
std::optional<std::string> FetchNoticeFile(std::string_view address,
                                           RequestLimits limits = {kMaxNoticeFileBytes});

// The notice file's answer, on the user-interface thread: the line takes its notices and the banner
// (static `banner_id` of `window`, taken over as a link label) shows the first. Without a notice file
// (nothing: the download failed) the line holds `default_notice` with `default_link` and the banner
// keeps its text until the first rotation.
void ShowNotices(Dialog& window, int banner_id, NoticeLine& line,
                 const std::optional<std::string>& notice_file, const std::string& default_notice,
                 const std::string& default_link);

// The tick of the rotation: the banner shows the next notice (after the last, the first again).
void ShowNextNotice(Dialog& window, int banner_id, NoticeLine& line);
