#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/dialog_template.h"
#include "framework/geometry.h"
#include "framework/platform.h"
#include "framework/window_peer.h"

class DataExchange;

// What a control tells its dialog.
enum class Notification {
  kClicked,           // a button was clicked, or a menu command chosen
  kDoubleClicked,     // a list box item was double-clicked
  kSelectionChanged,  // the selection of a list box, combo box or tree changed
  kItemChanged,       // an item of a list view changed (its selection)
  kTextChanged,       // the text of an edit changed
};

// The system menu command of the window's close box.
inline constexpr int kSysCommandClose = 0xF060;

// A modal dialog built from a dialog template, in the manner of the desktop class library the program
// was designed on: data exchange between members and controls, OnInitDialog / OnOK / OnCancel, and a
// map from control id to handler. Derived classes register handlers in their constructors with On().
//
// The backend calls the Handle* entry points; everything else is for the dialog's own code. A dialog is
// used on the user-interface thread only.
class Dialog {
 public:
  explicit Dialog(int template_id) : template_id_(template_id) {}
  virtual ~Dialog() = default;
  Dialog(const Dialog&) = delete;
  Dialog& operator=(const Dialog&) = delete;

  // Runs the dialog modally through the installed platform; returns the code given to EndDialog.
  int DoModal();
  // Ends the modal run with `result` once the current handler returns.
  void EndDialog(int result);
  // Exchanges data between members and controls: true stores the controls into the members (with
  // validation), false shows the members in the controls. False when validation failed (the user has
  // been told).
  bool UpdateData(bool save_and_validate = true);

  int template_id() const { return template_id_; }
  const DialogTemplate& dialog_template() const { return FindDialogTemplate(template_id_); }
  bool has_window() const { return peer_ != nullptr; }
  // Counts the windows this dialog has had, so that caches of control state can tell a new window.
  int window_serial() const { return window_serial_; }
  bool end_requested() const { return end_requested_; }
  int end_result() const { return end_result_; }
  // The window's backend side; only while the window exists (throws std::logic_error otherwise).
  WindowPeer& peer() const;

  // Control access by id.
  std::string GetItemText(int id) const { return peer().Text(id); }
  void SetItemText(int id, std::string_view text) { peer().SetText(id, text); }
  bool IsItemChecked(int id) const { return peer().Checked(id); }
  void CheckItem(int id, bool checked) { peer().SetChecked(id, checked); }
  void EnableItem(int id, bool enabled) { peer().SetEnabled(id, enabled); }
  void ShowItem(int id, bool visible) { peer().SetVisible(id, visible); }
  bool IsItemVisible(int id) const { return peer().Visible(id); }
  void SetTimer(int timer_id, int milliseconds) { peer().SetTimer(timer_id, milliseconds); }
  void GotoDlgCtrl(int id) { peer().SetFocus(id); }
  void KillTimer(int timer_id) { peer().KillTimer(timer_id); }

  // A message box owned by this window; returns the button pressed.
  int MessageBox(std::string_view text, std::string_view caption, unsigned style = kMbOk);

  // Backend entry points. Those that run a command of the person's (a button, a menu command, a typed
  // character, the close box, a system command, a timer, a drop) run it to its end: an allocation that
  // fails inside it ends that command with the message "内存不足，未能完成：" and what the command was (a
  // control's caption, else the window's), and the program goes on. What the command changed is left as
  // its own code left it; the list operations leave their lists as they were.
  void HandleCreate(WindowPeer* peer);
  bool HandleInitDialog() { return OnInitDialog(); }
  void HandleCommand(int id, Notification code);
  void HandleSysCommand(int command);
  void HandleClose();
  // The session that runs the program ends (a script has performed its last line): the window closes
  // without asking anything, since ending is the person's own decision.
  void HandleSessionEnd() { OnSessionEnd(); }
  void HandleTimer(int timer_id);
  void HandleDropFiles(const std::vector<std::string>& paths);
  // An owner-data list view asks for the text of `item`: write at most size - 1 bytes and a zero.
  void HandleGetItemText(int control_id, int item, char* buffer, int size) {
    OnGetItemText(control_id, item, buffer, size);
  }
  // A character was typed into edit `control_id` and the edit has processed it.
  void HandleCharTyped(int control_id);
  // Enter was pressed where no button takes it (an edit, a list), and F1 anywhere in the window.
  void HandleEnterKey() { OnEnterKey(); }
  void HandleHelpKey() { OnHelpKey(); }
  void HandleDestroy();

  // Registers `hook` to run after each character typed into edit `control_id` (the way a subclassed
  // edit sees each typed character).
  void AddCharTypedHook(int control_id, std::function<void()> hook);
  // Registers `hook` to run when control `control_id` reports `code`, before the dialog's own handler of
  // it (the way a subclassed control sees its messages before its dialog). A control object that hooks
  // itself in must live as long as the dialog.
  void AddNotificationHook(int control_id, Notification code, std::function<void()> hook);

 protected:
  // Default: shows the members in the controls; returns true (the framework sets the focus).
  virtual bool OnInitDialog();
  virtual void DoDataExchange(DataExchange&) {}
  // Default: stores the controls into the members and ends with IDOK when that validates.
  virtual void OnOK();
  // Default: ends with IDCANCEL.
  virtual void OnCancel() { EndDialog(IDCANCEL); }
  // The close box. Default: as Cancel.
  virtual void OnClose() { OnCancel(); }
  // Default: as the close box. A window whose close box asks a question closes here without it.
  virtual void OnSessionEnd() { OnSysCommand(kSysCommandClose); }
  // Default: the close command closes; other system commands need nothing from the dialog.
  virtual void OnSysCommand(int command);
  // Default: presses the template's default button when it is enabled and shown; a template without
  // one takes Enter as OK.
  virtual void OnEnterKey();
  // Default: nothing.
  virtual void OnHelpKey() {}
  virtual void OnTimer(int) {}
  virtual void OnDropFiles(const std::vector<std::string>&) {}
  virtual void OnGetItemText(int, int, char*, int) {}
  virtual void OnDestroy() {}

  // Registers the handler of notification `code` from control `id` (menu commands come as kClicked).
  void On(int id, Notification code, std::function<void()> handler);
  void OnClicked(int id, std::function<void()> handler) {
    On(id, Notification::kClicked, std::move(handler));
  }

 private:
  // Runs `command`, ending it with the out-of-memory message naming what(...) when an allocation fails
  // inside it.
  template <typename What, typename Command>
  void RunCommand(What what, Command command);
  // What a command of control `id` is called: its caption, else the window's.
  std::string CommandName(int id) const;
  std::string WindowCaption() const { return dialog_template().caption; }

  int template_id_;
  WindowPeer* peer_ = nullptr;
  int window_serial_ = 0;
  bool end_requested_ = false;
  int end_result_ = 0;
  std::map<std::pair<int, Notification>, std::function<void()>> handlers_;
  std::map<int, std::vector<std::function<void()>>> char_hooks_;
  std::map<std::pair<int, Notification>, std::vector<std::function<void()>>> notification_hooks_;
};

// Copies `text` into a display buffer of `size` bytes: at most size - 1 bytes, then a zero.
void CopyToDisplayBuffer(std::string_view text, char* buffer, int size);
