#include "online/online_services.h"

// The online services arrive with their own subsystem (HTTP client, update check, notice line, About
// box); until then the main window calls these and nothing happens, which is also how every network
// failure looks to the user.

namespace {
bool startup_network_enabled = true;
}

void SetStartupNetworkEnabled(bool enabled) { startup_network_enabled = enabled; }
bool StartupNetworkEnabled() { return startup_network_enabled; }

bool CheckForUpdate(CNoticeView&) { return false; }
void ShowStartPage(CNoticeView&) {}
void LoadNoticeLine(Dialog&, int, NoticeLine&) {}
void RotateNotice(Dialog&, int, NoticeLine&) {}
void ShowAboutBox() {}
void OpenHomePage() {}
