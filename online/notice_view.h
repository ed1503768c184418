#pragma once

#include <string>
#include <string_view>

#include "framework/dialog.h"

// The view that stands over the target list from start-up until the target list is first shown: the
// start page, or a download the update check started. It is a child window of the main window.
class CNoticeView {
 public:
  // Creates the view as child `id` of `parent` at `rect` (client coordinates), visible.
  void Create(Dialog& parent, int id, Rect rect);
  void Destroy();
  bool exists() const { return parent_ != nullptr; }
  bool IsVisible() const;
  void Show(bool visible);
  void Navigate(std::string_view address);
  const std::string& address() const { return address_; }

  // 1 while a download the user accepted is loading (the update check sets it).
  int download_started = 0;

 private:
  Dialog* parent_ = nullptr;
  int id_ = 0;
  std::string address_;
};
