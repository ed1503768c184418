#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "framework/dialog.h"
#include "online/deployment.h"
#include "online/static_link.h"

// The rotating notice line of the main window: its texts and links (same index), the index shown last,
// and the banner static that shows them as a link label.
struct NoticeLine {
  std::vector<std::string> texts;
  std::vector<std::string> links;
  int index = 0;
  CStaticLink banner;
};

// Appends the notices of a notice file to `texts` and `links`. A line is one notice: "<Txt>" text
// "<Link>" address gives that text and address; a line without "<Link>" after its first character is a
// text as it stands, tags and all, with no address. The list ends at the first empty line.
void ParseNoticeFile(std::string_view body, std::vector<std::string>& texts, std::vector<std::string>& links);

// Downloads the notice file into `line` and shows its first notice in the banner (static `banner_id` of
// `window`, taken over as a link label). When the download fails, the line holds the default notice with
// the home page as its link and the banner keeps its text; the result is then false.
bool LoadNotices(Dialog& window, int banner_id, NoticeLine& line, const OnlineSettings& settings);

// The tick of the rotation: the banner shows the next notice (after the last, the first again).
void ShowNextNotice(Dialog& window, int banner_id, NoticeLine& line);
