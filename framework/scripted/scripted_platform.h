#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "framework/dialog.h"
#include "framework/platform.h"
#include "framework/scripted/script_line.h"
#include "framework/scripted/scripted_window.h"

// The headless backend. Windows live in memory; input comes from script lines, performed against the
// window on top; what a person would see (message boxes, dialogs, file dialogs, the clipboard, programs
// started) is written as a transcript, one tab-separated UTF-8 line per event. Modal runs, message boxes
// that ask and file dialogs take the next script lines as the person's input, exactly where a real
// desktop would wait for it. When the lines run out, the session ends for each waiting modal window
// (Dialog::HandleSessionEnd): it closes as its close box would, without a question. Any line that
// cannot be performed throws ScriptError.
//
// Lines that act on the window on top: press ID (a button), click ID (a static that reports clicks, such
// as a link label), type ID TEXT, set ID TEXT, select ID ITEM..., dblclick ID ITEM, tree ID PATH,
// drop X Y PATH..., command ID, timer ID, read ID, cancel. Lines that answer what waits: answer yes|no,
// files PATH..., save PATH, folder PATH, cancel; clipboard TEXT sets the clipboard. The paths of files,
// save, folder and drop are file-system names. A typed text or a path that GBK cannot hold fails the
// line, refused as the desktop's edits and file dialogs refuse it: it never reaches the program as
// another name ("a?.txt"), and the script never goes on as if it had been done. A line that runs out of
// memory fails with the message the program would show.
class ScriptedPlatform : public Platform {
 public:
  explicit ScriptedPlatform(std::ostream& transcript) : transcript_(transcript) {}

  // Appends script lines (UTF-8 text, one line per line; blank lines and lines starting with # are
  // skipped). Line numbers count every line given so far, from 1.
  void AddLines(std::string_view text);
  // Performs the lines given so far against the window on top, outside any modal run (tests use this
  // after opening windows of their own).
  void RunPendingLines();

  // A command of the application (show, dump ...), performed on its own verb with `min_args` to
  // `max_args` arguments.
  using Command = std::function<void(const ScriptLine&)>;
  void AddCommand(const std::string& verb, size_t min_args, size_t max_args, Command command) {
    commands_[verb] = {min_args, max_args, std::move(command)};
  }

  // Writes one transcript line; fields are GBK and are written as UTF-8, with CR and LF as \r and \n.
  void Emit(const std::vector<std::string>& fields);

  // The windows from bottom (the main window) to top.
  ScriptedWindow* TopWindow() const { return stack_.empty() ? nullptr : stack_.back().window; }
  Dialog* TopDialog() const { return stack_.empty() ? nullptr : stack_.back().dialog; }
  Point cursor() const { return cursor_; }
  // The control's state as `read` prints it (without the leading "control" field).
  std::vector<std::string> DescribeControl(int id) const;

  // Platform
  int RunModal(Dialog& dialog) override;
  int MessageBox(Dialog* owner, std::string_view text, std::string_view caption, unsigned style) override;
  // A script's answers name whole paths, so no folder is remembered for any purpose.
  std::optional<std::vector<std::string>> OpenFiles(Dialog* owner, const OpenFileOptions& options,
                                                    FolderPurpose purpose) override;
  std::optional<std::string> SaveFile(Dialog* owner, const SaveFileOptions& options,
                                      FolderPurpose purpose) override;
  std::optional<std::string> BrowseFolder(std::string_view prompt, FolderPurpose purpose) override;
  std::optional<std::string> ClipboardText() override { return clipboard_; }
  bool SetClipboardText(std::string_view text) override;
  // Writes "shell-open ADDRESS"; the headless desktop always takes it.
  // Writes "text-window CAPTION FIRST-LINE"; the window is closed at once.
  void ShowTextWindow(Dialog* owner, std::string_view caption, std::string_view text) override;
  bool ShellOpen(std::string_view address) override;
  bool StartProgram(const std::vector<std::string>& argv) override;
  void Beep() override { Emit({"beep"}); }

 private:
  struct Frame {
    Dialog* dialog;
    ScriptedWindow* window;
  };
  struct PendingLine {
    int number;
    std::string text;
  };

  std::optional<ScriptLine> NextLine();
  void Perform(const ScriptLine& line);
  void PerformCommand(const ScriptLine& line);
  Frame& Top(const ScriptLine& line);
  ControlState& UsableControl(const ScriptLine& line, const Frame& frame, int id);
  void Press(const ScriptLine& line);
  void Click(const ScriptLine& line);
  // Toggles the check box of an item of a report list view.
  void CheckItem(const ScriptLine& line);
  void Type(const ScriptLine& line);
  void SetTextLine(const ScriptLine& line);
  void Select(const ScriptLine& line);
  void DoubleClick(const ScriptLine& line);
  void SelectTreePath(const ScriptLine& line);
  void Drop(const ScriptLine& line);
  void SendCommand(const ScriptLine& line);
  void FireTimer(const ScriptLine& line);
  void Read(const ScriptLine& line);
  // Takes the answer to a waiting file or folder dialog: the arguments of `verb`, or nothing for cancel
  // (and for the end of the script, as the close box would).
  std::optional<std::vector<std::string>> AwaitFileAnswer(const std::string& dialog_kind,
                                                          const std::string& verb);

  std::ostream& transcript_;
  std::deque<PendingLine> pending_;
  int lines_given_ = 0;
  std::vector<Frame> stack_;
  struct AppCommand {
    size_t min_args;
    size_t max_args;
    Command run;
  };
  std::map<std::string, AppCommand> commands_;
  std::optional<std::string> clipboard_;
  Point cursor_;
};
