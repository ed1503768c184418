#pragma once

#include <string>

#include "resources/templates.h"

// The addresses and texts of the online services, fixed when the program is built. A deployment changes
// them here. They point at a reserved name (.example never resolves), so a build that nobody has
// deployed fails its start-up requests at once and silently instead of asking someone else's server.
inline constexpr const char* kUpdateInfoAddress = "http://tallyvane.example/update/version.txt";
inline constexpr const char* kHomePageAddress = "http://tallyvane.example";
inline constexpr const char* kStartPageAddress = "http://tallyvane.example/start.htm";
inline constexpr const char* kNoticeFileAddress = "http://tallyvane.example/notice.txt";
// The notice shown when the notice file cannot be had; the banner's template text is the same.
inline constexpr const char* kDefaultNotice = kDefaultNoticeText;
// The telephone line of the About box.
inline constexpr const char* kAboutTelephoneLine = "客服电话：400-000-0000";

// The same values as one object, so that callers (and tests) can hand the services other ones.
struct OnlineSettings {
  std::string update_info_address = kUpdateInfoAddress;  // the version file of the update check
  std::string home_page = kHomePageAddress;    // "软件升级", the About box links, the default notice link
  std::string start_page = kStartPageAddress;  // the notice view at start-up and after a download
  std::string notice_file_address = kNoticeFileAddress;
  std::string default_notice_text = kDefaultNotice;
};
