#pragma once

#include <string>
#include <vector>

#include "framework/dialog.h"
#include "online/notice_view.h"

// What the main window asks of the online services. The network is used only at start-up; script mode
// turns it off unless asked (--online).
void SetStartupNetworkEnabled(bool enabled);
bool StartupNetworkEnabled();

// The update check, run once in the notice view at start-up. True when the user accepted a download
// (the view is then loading it); false in every other case, and the caller shows the start page.
bool CheckForUpdate(CNoticeView& view);
void ShowStartPage(CNoticeView& view);

// The rotating notice line under the target list: its texts and links, the index shown last.
struct NoticeLine {
  std::vector<std::string> texts;
  std::vector<std::string> links;
  int index = 0;
};
// Downloads the notice list into `line` and shows its first text in the banner (control `banner_id`).
void LoadNoticeLine(Dialog& window, int banner_id, NoticeLine& line);
// Timer 2: shows the next notice text.
void RotateNotice(Dialog& window, int banner_id, NoticeLine& line);

// The About box (from the system menu and the help menu).
void ShowAboutBox();
// Menu command "软件升级": opens the home page in the default browser.
void OpenHomePage();
