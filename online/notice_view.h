#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "framework/dialog.h"
#include "tallyvane_version.h"

// The view that stands over the target list from start-up until the target list is first shown. It
// shows the local welcome page at once; the deployment's start page replaces it once that has been
// fetched (never by the view itself: pages come to it already loaded, so it never holds up the
// user-interface thread). A download the user accepted goes to the desktop's browser, which fetches it
// and leaves it to the person; nothing downloaded is ever run by this program. It is a child window (a
// pane) of the main window. User-interface thread only.
class NoticeView {
 public:
  // Creates the view as child `id` of `parent` at `rect` (client coordinates), visible and blank.
  void Create(Dialog& parent, int id, Rect rect);
  void Destroy();
  bool exists() const { return parent_ != nullptr; }
  bool IsVisible() const;
  void Show(bool visible);

  // Shows the welcome page shipped beside the program (address "about:welcome").
  void ShowWelcomePage();
  // The start page has been fetched: it is kept as the page to go back to and shown now.
  void SetStartPage(PageContent page);
  // Shows the start page, or the welcome page while there is none.
  void ShowStartPage();
  // The user accepted a download: `address` goes to the desktop's browser when it is a web address
  // (http or https), and the view goes back to its start page as a browser view does once the
  // navigation has completed. A failure to hand it over is silent, like every failure of the network.
  void StartDownload(std::string_view address);

  // The address of the page shown now ("about:welcome" for the welcome page).
  const std::string& address() const { return address_; }
  // A message box owned by the view's window.
  int MessageBox(std::string_view text, std::string_view caption, unsigned style);

  // The version of the running program, which the update check compares with the published one.
  float current_version = kTallyvaneVersionNumber;
  // 1 from the moment the user accepted a download until the navigation it started has completed.
  int download_started = 0;

 private:
  void Display(const PageContent& page);
  // A navigation has completed: after a download, back to the start page.
  void OnDocumentComplete();

  Dialog* parent_ = nullptr;
  int id_ = 0;
  std::string address_;
  std::optional<PageContent> start_page_;
};
