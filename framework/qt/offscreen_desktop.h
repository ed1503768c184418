#pragma once

#include <functional>
#include <memory>
#include <string>

#include "framework/dialog.h"

class QtPlatform;
class QWidget;

// The Qt backend inside a test or benchmark program, on Qt's offscreen platform (no display needed):
// the application object, the Fusion look of the desktop program, and the Qt platform installed. One per
// process, on the thread that runs main. This header includes nothing of Qt.
class OffscreenDesktop {
 public:
  OffscreenDesktop();
  ~OffscreenDesktop();
  OffscreenDesktop(const OffscreenDesktop&) = delete;
  OffscreenDesktop& operator=(const OffscreenDesktop&) = delete;

  QtPlatform& platform();

  // Runs `dialog` modally through the platform. Once its window has been painted for the first time,
  // `while_open` runs inside the modal loop; afterwards the run ends with IDCANCEL unless `while_open`
  // ended it itself. Returns the run's result.
  int RunPainted(Dialog& dialog, const std::function<void(WindowPeer&)>& while_open);

  // Paints what changed since the last paint, as the event loop does once a handler has returned.
  void PaintPendingChanges();
  // Scrolls the owner-data list view `id` of the window on top until `item` is in view.
  void ScrollToItem(int id, int item);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// Saves a picture of `widget` as build/screenshots/`file_name` (the build folder is TALLYVANE_BUILD_DIR,
// which ctest sets; else the current folder) for people to look at. False when it could not be saved.
bool SaveScreenshot(QWidget& widget, const std::string& file_name);
