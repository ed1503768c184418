#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/dialog.h"

class QtPlatform;
class QWidget;

// Keys a person presses in a test.
enum class DesktopKey { kEnter, kEscape, kF1, kTab, kBacktab, kLeft, kRight, kUp, kDown };

// A message box as the person saw it (GBK texts).
struct SeenMessageBox {
  std::string caption;
  std::string text;
  std::string default_button;  // the button Enter presses, as labelled
};

// One paint of a control while it was watched: when, and what it showed.
struct SeenPaint {
  double ms;         // OffscreenDesktop::ClockMs() when it was painted
  std::string text;  // a static's text; a progress bar's position as digits
};

// The Qt backend inside a test or benchmark program, on Qt's offscreen platform (no display needed):
// the application object, the Fusion look of the desktop program, and the Qt platform installed. One per
// process, on the thread that runs main. This header includes nothing of Qt.
class OffscreenDesktop {
 public:
  // `on_display`: on the display the environment names (an X server, Xvfb) instead, as the program
  // itself runs, for measurements that include drawing on a real screen.
  explicit OffscreenDesktop(bool on_display = false);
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

  // The person at the desktop, acting on the window on top. Each call returns once what it set off has
  // been handled, modal boxes and dialogs included: those are answered as below.
  // Clicks button `id` (a real click: Qt's button reports it to the window).
  void Click(int id);
  // Gives control `id` the keyboard focus, as a click on it would.
  void Focus(int id);
  // Presses `key` where the keyboard focus is.
  void PressKey(DesktopKey key);
  // Types `text` (ASCII) key by key where the keyboard focus is, as the focus moves.
  void TypeKeys(std::string_view text);
  // The id of the control that has the keyboard focus in the window on top, or -1.
  int FocusedControl() const;
  // The text of control `id` of the window on top, as WindowPeer::Text gives it.
  std::string ControlText(int id) const;

  // From now on every message box and file dialog that opens is answered: a message box with the next
  // queued button text (GBK), else with Enter (its default button); a file dialog with the next queued
  // paths (file-system names), else it is cancelled. Each box is written down first.
  void AnswerModalBoxes();
  void QueueMessageBoxAnswer(std::string button_text);
  void QueueFileDialogAnswer(std::vector<std::string> native_paths);
  // The next dialog of the program's own that opens over another is handed to `answer`, which acts on
  // it through the calls above (and ends it).
  void QueueWindowAnswer(std::function<void()> answer);
  const std::vector<SeenMessageBox>& seen_message_boxes() const;

  // Writes down every paint of control `id` of the window on top from now on, with what it showed: the
  // pictures a person saw of it while a handler worked.
  void WatchPaints(int id);
  const std::vector<SeenPaint>& paints(int id) const;
  // The clock of SeenPaint::ms.
  double ClockMs() const;

  // The window on top: its size in pixels, resized as a person drags its frame, maximized.
  std::pair<int, int> TopWindowSize() const;
  std::pair<int, int> TopWindowPosition() const;
  void ResizeTopWindow(int width, int height);
  void MoveTopWindow(int x, int y);
  void MaximizeTopWindow();
  bool TopWindowMaximized() const;
  // The font family the window on top draws its controls in, and that of the desktop's message boxes.
  std::string TopWindowFontFamily() const;
  std::string MessageBoxFontFamily() const;
  // Saves a picture of the window on top as build/screenshots/`file_name`.
  bool SaveTopWindowScreenshot(const std::string& file_name);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// Saves a picture of `widget` as build/screenshots/`file_name` (the build folder is TALLYVANE_BUILD_DIR,
// which ctest sets; else the current folder) for people to look at. False when it could not be saved.
bool SaveScreenshot(QWidget& widget, const std::string& file_name);
