#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/progress.h"

class Dialog;

// Results of modal runs and message boxes.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

// Message box buttons and icons, combined with |.
enum MessageBoxStyle : unsigned {
  kMbOk = 0x0,
  kMbOkCancel = 0x1,
  kMbYesNo = 0x4,
  kMbIconError = 0x10,
  kMbIconQuestion = 0x20,
  kMbIconExclamation = 0x30,
  kMbIconInformation = 0x40,
  kMbDefaultButton2 = 0x100,  // Enter presses the second button ("否", "取消") instead of the first
};
inline constexpr unsigned kMbButtonMask = 0xF;
inline constexpr unsigned kMbIconMask = 0xF0;

// The filter of every file dialog in the program: the display text, then the pattern, each ended by "|".
inline constexpr const char* kTextFileFilter = "文本文件(*.txt)|*.txt||";

struct OpenFileOptions {
  std::string filter = kTextFileFilter;
  bool multiple_selection = false;
};

struct SaveFileOptions {
  std::string filter = kTextFileFilter;
  bool overwrite_prompt = true;  // ask before a name that exists is accepted
};

// What a file or folder dialog is for. On the desktop each purpose opens its dialog in the folder the
// person last chose from for the same purpose (see framework/folder_memory.h), so that the daily import
// folder and the daily export folder do not have to be walked to again and again.
enum class FolderPurpose {
  kImport,           // number files brought into the source list
  kExtraction,       // text files numbers and addresses are extracted from
  kExport,           // the names exports write under
  kFileToolsInputs,  // the files the file tools compare and merge
  kOutputFolder,     // the folder the file tools write into
  kBlacklistFile,    // files of numbers to take out (the blacklist, the list filters)
};

// The desktop platform under the workbench: modal runs, common dialogs, clipboard, shell. One backend
// is installed per process (the Qt one for the desktop, the scripted one for tests and script mode).
// Every call is made on the user-interface thread. Texts and paths are GBK in both directions.
class Platform {
 public:
  virtual ~Platform() = default;

  // Creates the window of `dialog` from its template, runs its initialisation, then handles input until
  // the dialog calls EndDialog, and destroys the window (the dialog's OnDestroy runs). Returns the code
  // given to EndDialog. The dialog on top of the window stack owns the new one.
  virtual int RunModal(Dialog& dialog) = 0;

  // Shows a message box over `owner` (or over the window on top when null) and returns the button
  // pressed: IDOK, IDCANCEL, IDYES or IDNO. A box with only OK returns IDOK.
  virtual int MessageBox(Dialog* owner, std::string_view text, std::string_view caption, unsigned style) = 0;

  // The open-file dialog. Returns the chosen paths in the order the dialog gives them, or nothing when
  // it was cancelled. A desktop backend opens it in the folder remembered for `purpose` and remembers
  // the folder of the chosen files for the next time; a scripted backend has no folders to remember.
  virtual std::optional<std::vector<std::string>> OpenFiles(Dialog* owner, const OpenFileOptions& options,
                                                            FolderPurpose purpose) = 0;
  // The save-file dialog. Returns the chosen path, or nothing when it was cancelled. With
  // overwrite_prompt the dialog itself asks before it accepts the name of an existing file. Folders are
  // remembered as for OpenFiles.
  virtual std::optional<std::string> SaveFile(Dialog* owner, const SaveFileOptions& options,
                                              FolderPurpose purpose) = 0;
  // The folder browser (file-system folders only), or nothing when cancelled. It opens in the folder
  // remembered for `purpose` and remembers the chosen folder.
  virtual std::optional<std::string> BrowseFolder(std::string_view prompt, FolderPurpose purpose) = 0;

  // The text on the clipboard, or nothing when the clipboard holds no text.
  virtual std::optional<std::string> ClipboardText() = 0;
  // Replaces the clipboard's contents with `text`. False when the clipboard could not be written.
  virtual bool SetClipboardText(std::string_view text) = 0;
  // The same for texts of millions of lines: `progress` goes from 0 to 100 while the text is converted
  // between the program's code page and the desktop's, which takes seconds for such a text.
  virtual std::optional<std::string> ClipboardText(Progress& progress) {
    std::optional<std::string> text = ClipboardText();
    progress.SetPos(100);
    return text;
  }
  virtual bool SetClipboardText(std::string_view text, Progress& progress) {
    bool set = SetClipboardText(text);
    progress.SetPos(100);
    return set;
  }

  // Shows `text` read-only in a window of the program's own captioned `caption` (over `owner`, or over
  // the window on top when null), until the person closes it: the help file, for one.
  virtual void ShowTextWindow(Dialog* owner, std::string_view caption, std::string_view text) = 0;

  // Opens an address (a web page) with the desktop's default program. True when the desktop took it;
  // false when its opener could not be started or reported a failure (a non-zero exit status). Shows
  // nothing itself: the caller decides what a failure means to the user. May wait briefly for the
  // opener's answer (at most kOpenerAnswerWaitMs).
  virtual bool ShellOpen(std::string_view address) = 0;
  // Starts a program without a shell; argv[0] is looked up in PATH. Does not wait for it.
  // False when it could not be started.
  virtual bool StartProgram(const std::vector<std::string>& argv) = 0;
  virtual void Beep() = 0;

  // The application's name, the caption of the framework's own message boxes.
  virtual std::string AppName() const { return "Tallyvane"; }
};

// The installed backend. Installing replaces the previous one; the caller keeps ownership.
void InstallPlatform(Platform* platform);
Platform& CurrentPlatform();

// The paths a person chose in a file or folder dialog or dropped on a window, from the file system's
// names (UTF-8) to the program's GBK. A name that GBK cannot hold (an emoji, "ä") is refused: a message
// box over `owner` names it and nothing is returned, as if the dialog was cancelled, so the program never
// works on another file than the one chosen. Used by every backend where such paths come in.
std::optional<std::vector<std::string>> AcceptChosenPaths(Dialog* owner,
                                                          const std::vector<std::string>& native_paths);

// Really starts a program or opens an address (posix_spawnp; "xdg-open" for addresses). Shared by the
// backends that act on the desktop.
bool SpawnDetached(const std::vector<std::string>& argv);

// How long ShellOpen waits for the opener's exit status. An opener may run the browser in the
// foreground and stay until it is closed; one still running after this wait has started something, and
// counts as having opened the address.
inline constexpr int kOpenerAnswerWaitMs = 2000;

// Opens `address` with "xdg-open" (looked up in PATH), as Platform::ShellOpen promises: false when it
// cannot be started or exits with a non-zero status within kOpenerAnswerWaitMs.
bool OpenWithDesktop(std::string_view address);
