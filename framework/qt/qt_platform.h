#pragma once

#include <QStringList>
#include <functional>
#include <vector>

#include "framework/platform.h"

class QtWindow;
class QWidget;

// The desktop backend: real windows, the desktop's own file dialogs and clipboard. Needs a QApplication
// that outlives it; install it with InstallPlatform. User-interface thread only.
class QtPlatform : public Platform {
 public:
  QtPlatform() = default;
  QtPlatform(const QtPlatform&) = delete;
  QtPlatform& operator=(const QtPlatform&) = delete;

  // The open windows from the main window (first) to the one on top.
  const std::vector<QtWindow*>& windows() const { return windows_; }
  QtWindow* TopWindow() const { return windows_.empty() ? nullptr : windows_.back(); }
  // Called with each window once it is on screen, before its modal loop starts (tests and benchmarks
  // look at the window from here).
  void SetWindowShownHook(std::function<void(QtWindow&)> hook) { shown_hook_ = std::move(hook); }

  // Platform
  int RunModal(Dialog& dialog) override;
  int MessageBox(Dialog* owner, std::string_view text, std::string_view caption, unsigned style) override;
  // The file and folder dialogs open where the profile store's FolderMemory says and tell it the folder
  // chosen from.
  std::optional<std::vector<std::string>> OpenFiles(Dialog* owner, const OpenFileOptions& options,
                                                    FolderPurpose purpose) override;
  std::optional<std::string> SaveFile(Dialog* owner, const SaveFileOptions& options,
                                      FolderPurpose purpose) override;
  std::optional<std::string> BrowseFolder(std::string_view prompt, FolderPurpose purpose) override;
  std::optional<std::string> ClipboardText() override;
  bool SetClipboardText(std::string_view text) override;
  std::optional<std::string> ClipboardText(Progress& progress) override;
  bool SetClipboardText(std::string_view text, Progress& progress) override;
  void ShowTextWindow(Dialog* owner, std::string_view caption, std::string_view text) override;
  bool ShellOpen(std::string_view address) override;
  bool StartProgram(const std::vector<std::string>& argv) override;
  void Beep() override;

 private:
  QWidget* OwnerWindow(Dialog* owner) const;

  std::vector<QtWindow*> windows_;
  std::function<void(QtWindow&)> shown_hook_;
};

// A filter in the platform's form ("文本文件(*.txt)|*.txt||": display text and pattern, each ended by
// "|", patterns separated by ";"), GBK, as the name filters of a Qt file dialog.
QStringList FileDialogFilters(std::string_view filter);

// Paths from Qt (a file dialog's choice, dropped files) as the file system's own names, for
// AcceptChosenPaths to take into the program or refuse.
std::vector<std::string> NativePaths(const QStringList& paths);
