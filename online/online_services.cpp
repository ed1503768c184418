#include "online/online_services.h"

#include "online/about_box.h"
#include "online/update_check.h"

namespace {
bool startup_network_enabled = true;
}

void SetStartupNetworkEnabled(bool enabled) { startup_network_enabled = enabled; }
bool StartupNetworkEnabled() { return startup_network_enabled; }

bool CheckForUpdate(CNoticeView& view, const OnlineSettings& settings) {
  return RunUpdateCheck(view, settings);
}

void ShowStartPage(CNoticeView& view, const OnlineSettings& settings) {
  view.start_page = settings.start_page;
  view.Navigate(settings.start_page);
}

bool LoadNoticeLine(Dialog& window, int banner_id, NoticeLine& line, const OnlineSettings& settings) {
  return LoadNotices(window, banner_id, line, settings);
}

void RotateNotice(Dialog& window, int banner_id, NoticeLine& line) {
  ShowNextNotice(window, banner_id, line);
}

void ShowAboutBox(const OnlineSettings& settings) {
  AboutBox box(settings);
  box.DoModal();
}

void OpenHomePage(const OnlineSettings& settings) { CurrentPlatform().ShellOpen(settings.home_page); }
