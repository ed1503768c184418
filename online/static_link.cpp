/*
 * Turns a dialog control into a link that hands web addresses to the platform and refuses
 * everything else. SubclassDlgItem binds the control and hooks its click; OnClicked settles the
 * address, opens it through Hyperlink::Open and recolours the text on success. IsWebAddress guards
 * that path, so it decides what can be opened from here.
 */
#include "online/static_link.h"

#include <algorithm>
#include <cctype>

namespace {
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
           // The casts are needed because tolower is undefined for negative values, which bytes of
           // UTF-8 text have where char is signed.
           return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
         });
}
}  // namespace

bool IsWebAddress(std::string_view address) {
  for (std::string_view scheme : {"http://", "https://"}) {
    if (StartsWithNoCase(address, scheme) && address.size() > scheme.size()) return true;
  }
  return false;
}

bool Hyperlink::Open() const { return IsWebAddress(address_) && CurrentPlatform().ShellOpen(address_); }

void StaticLink::SubclassDlgItem(int id, Dialog& dialog) {
  // The hook is added at the first binding only; a second one on the same control would open the
  // link twice for one click.
  if (dialog_ == nullptr) dialog.AddNotificationHook(id, Notification::kClicked, [this] { OnClicked(); });
  dialog_ = &dialog;
  id_ = id;
  window_serial_ = dialog.window_serial();
  WindowPeer& peer = dialog.peer();
  peer.SetNotify(id, true);
  peer.SetHandCursor(id, true);
  ApplyColors();
}

void StaticLink::ApplyColors() {
  // Only a text static takes the link colours; a picture keeps its own.
  const ControlTemplate* control = dialog_->dialog_template().Find(id_);
  // A control that is not in the template is treated as text and coloured.
  if (control && control->kind != ControlKind::kStatic) return;
  dialog_->peer().SetTextColors(id_, color_, kTextBackground);
}

void StaticLink::OnClicked() {
  // The link's own address comes first, then the string resource with the control's number, then
  // the control's text. What is found stays in link_, so later clicks use it even if the text has
  // changed since.
  if (link_.empty()) link_.Set(LoadStringResource(id_));
  if (link_.empty()) link_.Set(dialog_->GetItemText(id_));
  if (link_.empty()) return;
  if (!link_.Open()) {
    CurrentPlatform().Beep();
    return;
  }
  color_ = kVisitedColor;
  ApplyColors();
}
