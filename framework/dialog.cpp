/*
 * Carries a modal dialog through its life between the installed platform and the derived class.
 * DoModal hands the dialog to the platform; HandleCreate attaches a window, the other Handle entry
 * points deliver events, and HandleDestroy detaches it. Commands run inside RunCommand, which
 * turns a failed allocation into a message, and HandleCommand finds their code in the maps that
 * the registration calls fill. Controls are reached through peer(), so only while a window is
 * attached.
 */
#include "framework/dialog.h"

#include <algorithm>
#include <new>
#include <stdexcept>

#include "framework/data_exchange.h"
#include "framework/file_messages.h"
#include "framework/status.h"

int Dialog::DoModal() {
  // Cleared so that a second run of the same object does not start with the previous run's ending.
  end_requested_ = false;
  end_result_ = 0;
  return CurrentPlatform().RunModal(*this);
}

void Dialog::EndDialog(int result) {
  end_requested_ = true;
  end_result_ = result;
  // Without a window the request is only recorded, for end_requested() and end_result() to report.
  if (peer_) peer_->EndModal(result);
}

bool Dialog::UpdateData(bool save_and_validate) {
  DataExchange dx(*this, save_and_validate);
  DoDataExchange(dx);
  return !dx.failed();
}

WindowPeer& Dialog::peer() const {
  if (!peer_) throw std::logic_error("dialog " + std::to_string(template_id_) + " has no window");
  return *peer_;
}

int Dialog::MessageBox(std::string_view text, std::string_view caption, unsigned style) {
  return CurrentPlatform().MessageBox(this, text, caption, style);
}

void Dialog::HandleCreate(WindowPeer* peer) {
  peer_ = peer;
  ++window_serial_;
}

// `what` is a callable so that the name is built only after a failure. Exceptions other than
// bad_alloc pass through.
template <typename What, typename Command>
void Dialog::RunCommand(What what, Command command) {
  try {
    command();
  } catch (const std::bad_alloc&) {
    // What the failed command held is given back by now, so the message itself finds memory.
    ReportFailure(*this, Status(Status::Code::kOutOfMemory, "", what()), "提示");
  }
}

std::string Dialog::CommandName(int id) const {
  const DialogTemplate& t = dialog_template();
  const ControlTemplate* control = t.Find(id);
  return control && !control->caption.empty() ? control->caption : t.caption;
}

void Dialog::HandleCommand(int id, Notification code) {
  RunCommand([&] { return CommandName(id); }, [&] {
    if (auto hooks = notification_hooks_.find({id, code}); hooks != notification_hooks_.end()) {
      for (auto& hook : hooks->second) hook();
    }
    // A handler registered for IDOK or IDCANCEL takes the place of OnOK or OnCancel, while hooks
    // run in addition.
    auto it = handlers_.find({id, code});
    if (it != handlers_.end()) {
      it->second();
      return;
    }
    if (code != Notification::kClicked) return;
    if (id == IDOK) OnOK();
    if (id == IDCANCEL) OnCancel();
  });
}

void Dialog::HandleSysCommand(int command) {
  RunCommand([&] { return WindowCaption(); }, [&] { OnSysCommand(command); });
}

void Dialog::HandleClose() {
  RunCommand([&] { return WindowCaption(); }, [&] { OnClose(); });
}

void Dialog::HandleTimer(int timer_id) {
  RunCommand([&] { return WindowCaption(); }, [&] { OnTimer(timer_id); });
}

void Dialog::HandleDropFiles(const std::vector<std::string>& paths) {
  RunCommand([] { return std::string("拖放文件"); }, [&] { OnDropFiles(paths); });
}

void Dialog::HandleCharTyped(int control_id) {
  auto it = char_hooks_.find(control_id);
  if (it == char_hooks_.end()) return;
  RunCommand([&] { return CommandName(control_id); }, [&] {
    for (auto& hook : it->second) hook();
  });
}

void Dialog::HandleDestroy() {
  // The peer is cleared afterwards, so OnDestroy can still reach the controls.
  OnDestroy();
  peer_ = nullptr;
}

void Dialog::AddCharTypedHook(int control_id, std::function<void()> hook) {
  char_hooks_[control_id].push_back(std::move(hook));
}

void Dialog::AddNotificationHook(int control_id, Notification code, std::function<void()> hook) {
  notification_hooks_[{control_id, code}].push_back(std::move(hook));
}

bool Dialog::OnInitDialog() {
  UpdateData(false);
  return true;
}

void Dialog::OnOK() {
  if (UpdateData(true)) EndDialog(IDOK);
}

void Dialog::OnEnterKey() {
  for (const ControlTemplate& c : dialog_template().controls) {
    if (c.kind != ControlKind::kDefaultButton) continue;
    // Going through HandleCommand gives Enter the same hooks, handler and out-of-memory guard as a
    // click.
    if (peer().Enabled(c.id) && peer().Visible(c.id)) HandleCommand(c.id, Notification::kClicked);
    // A disabled or hidden default button still uses up Enter; the IDOK below is for templates
    // without one.
    return;
  }
  HandleCommand(IDOK, Notification::kClicked);
}

void Dialog::OnSysCommand(int command) {
  // The low four bits of a system command are for the system's own use: 0xF063 still means close.
  if ((command & 0xFFF0) == kSysCommandClose) HandleClose();
}

void Dialog::On(int id, Notification code, std::function<void()> handler) {
  // Registering the same pair again replaces the earlier handler.
  handlers_[{id, code}] = std::move(handler);
}

void CopyToDisplayBuffer(std::string_view text, char* buffer, int size) {
  if (size <= 0) return;
  size_t n = std::min(text.size(), static_cast<size_t>(size - 1));
  std::copy_n(text.data(), n, buffer);
  buffer[n] = '\0';
}
