#pragma once

#include "framework/dialog.h"
#include "online/deployment.h"
#include "online/notice_line.h"
#include "online/notice_view.h"

// What the main window asks of the online services. The network is used only at start-up; script mode
// turns it off unless asked (--online). Every call takes the deployment's addresses unless it is handed
// others. Network failures are silent: they only change what the notice view and the banner show.
void SetStartupNetworkEnabled(bool enabled);
bool StartupNetworkEnabled();

// The update check, run once in the notice view at start-up. True when the user accepted a download
// (the view has handed it to the browser and gone back to the start page); false in every other case,
// and the caller shows the start page.
bool CheckForUpdate(CNoticeView& view, const OnlineSettings& settings = OnlineSettings());
void ShowStartPage(CNoticeView& view, const OnlineSettings& settings = OnlineSettings());

// Downloads the notice list into `line` and shows its first text in the banner (control `banner_id`),
// which becomes a link label. True when the notice file was downloaded.
bool LoadNoticeLine(Dialog& window, int banner_id, NoticeLine& line,
                    const OnlineSettings& settings = OnlineSettings());
// Timer 2: shows the next notice text.
void RotateNotice(Dialog& window, int banner_id, NoticeLine& line);

// The About box (from the system menu and the help menu), a new one each time.
void ShowAboutBox(const OnlineSettings& settings = OnlineSettings());
// Menu command "软件升级": opens the home page in the default browser.
void OpenHomePage(const OnlineSettings& settings = OnlineSettings());
