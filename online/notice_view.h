#pragma once

#include <string>
#include <string_view>

#include "framework/dialog.h"
#include "online/deployment.h"

// The view that stands over the target list from start-up until the target list is first shown: the
// start page, or a download the update check started. It is a child window (a pane) of the main window.
//
// It shows what it finds at an address the way a small browser would: an HTML page as rich text (no
// scripts, nothing the page refers to is loaded), a text page as text. What is neither (a program, an
// archive) is not fetched by the view: the address goes to the desktop's browser, which downloads it and
// leaves it to the person; nothing downloaded is ever run by this program. An address it cannot show
// (not http, no answer) gives a line saying so, with the address as a link.
class CNoticeView {
 public:
  // Creates the view as child `id` of `parent` at `rect` (client coordinates), visible and blank.
  void Create(Dialog& parent, int id, Rect rect);
  void Destroy();
  bool exists() const { return parent_ != nullptr; }
  bool IsVisible() const;
  void Show(bool visible);
  // Loads `address` and shows it; synchronous. When it has been loaded, OnDocumentComplete runs. Without
  // a window the view only remembers the address.
  void Navigate(std::string_view address);
  // The address navigated to last.
  const std::string& address() const { return address_; }
  // A message box owned by the view's window.
  int MessageBox(std::string_view text, std::string_view caption, unsigned style);

  // The version of the running program, which the update check compares with the published one.
  float current_version = 5.5f;
  // 1 from the moment the user accepted a download until the next document has been loaded.
  int download_started = 0;
  // Where the view goes back to after a download.
  std::string start_page = kStartPageAddress;

 private:
  // A document has been loaded: after a download, back to the start page.
  void OnDocumentComplete();

  Dialog* parent_ = nullptr;
  int id_ = 0;
  std::string address_;
};
