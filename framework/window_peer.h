#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "framework/geometry.h"

// A colour as the platform the program was designed on writes it: 0x00BBGGRR.
using ColorRef = std::uint32_t;
constexpr ColorRef Rgb(int red, int green, int blue) {
  return static_cast<ColorRef>((red & 0xFF) | (green & 0xFF) << 8 | (blue & 0xFF) << 16);
}

// The colour of a dialog's ground on the platform the program was designed on. Text drawn "on the
// dialog's colour" names this one; a desktop that paints its dialogs otherwise draws its own instead.
inline constexpr ColorRef kDialogFaceColor = Rgb(236, 233, 216);

// What a pane shows (WindowPeer::ShowPage).
struct PageContent {
  std::string text;     // the page as it was served
  int code_page = 936;  // the code page of `text`: 936 (GBK) or 65001 (UTF-8)
  // HTML, shown as rich text: no scripts, and nothing is loaded from elsewhere (no images, no style
  // sheets, no files). Otherwise plain text.
  bool html = false;
  // Where the page came from, as a browser's address bar would show it.
  std::string address = {};
};

// Handle of a tree node; kNoTreeItem stands for none (and for the root when inserting).
using TreeItem = std::intptr_t;
inline constexpr TreeItem kNoTreeItem = 0;

// The backend side of one open dialog window: the controls of its template, addressed by id. The
// framework's Dialog and control classes call these; dialog code never sees a peer directly.
// User-interface thread only. Asking for an id that the window does not have is a programming error:
// the scripted backend throws std::logic_error.
class WindowPeer {
 public:
  virtual ~WindowPeer() = default;

  // Generic control state. Id 0 addresses the window itself (its caption).
  virtual std::string Text(int id) const = 0;
  virtual void SetText(int id, std::string_view text) = 0;
  virtual bool Checked(int id) const = 0;
  virtual void SetChecked(int id, bool checked) = 0;
  virtual bool Enabled(int id) const = 0;
  virtual void SetEnabled(int id, bool enabled) = 0;
  virtual bool Visible(int id) const = 0;
  virtual void SetVisible(int id, bool visible) = 0;
  // The control's window rectangle in the client coordinates of this window.
  virtual Rect ControlRect(int id) const = 0;

  // List boxes, combo boxes and report list views with check boxes: items held by the control.
  virtual int ItemCount(int id) const = 0;
  virtual std::string ItemText(int id, int index) const = 0;
  // Inserts at `index`, or at the end when index is -1. Returns the new item's index.
  virtual int InsertItem(int id, int index, std::string_view text) = 0;
  virtual void DeleteItem(int id, int index) = 0;
  virtual void DeleteAllItems(int id) = 0;
  // Selected items in ascending order (for a combo box: the one selected item, if any).
  virtual std::vector<int> SelectedItems(int id) const = 0;
  // Replaces the selection. For a combo box the first index (or none) becomes its selection and text.
  virtual void SetSelectedItems(int id, const std::vector<int>& items) = 0;
  // Check boxes of the items of a report list view.
  virtual bool ItemChecked(int id, int index) const = 0;
  virtual void SetItemChecked(int id, int index, bool checked) = 0;
  // Width of `text` in the control's font, and the scrollable width of a list box.
  virtual int TextWidth(int id, std::string_view text) const = 0;
  virtual void SetHorizontalExtent(int id, int width) = 0;

  // Owner-data list views: the control holds only a count and asks its dialog for each text it draws.
  // Setting the count redraws the control.
  virtual void SetVirtualItemCount(int id, int count) = 0;
  virtual int VirtualItemCount(int id) const = 0;

  // Tree views. Nodes keep insertion order under their parent.
  virtual TreeItem InsertTreeItem(int id, TreeItem parent, std::string_view text, std::intptr_t data) = 0;
  virtual void DeleteAllTreeItems(int id) = 0;
  virtual TreeItem SelectedTreeItem(int id) const = 0;
  virtual std::string TreeItemText(int id, TreeItem item) const = 0;
  virtual std::intptr_t TreeItemData(int id, TreeItem item) const = 0;

  // Progress bars (range 0 to 100). A new position is drawn at once, even while a handler is busy, and
  // a desktop backend repaints its other windows with it (at most every 50 ms), so that a dialog closed
  // before the work does not stay on the screen; nothing the person does is handled meanwhile.
  virtual void SetProgressPos(int id, int pos) = 0;
  virtual int ProgressPos(int id) const = 0;
  // A status line: sets static `id`'s text and draws it at once, as SetProgressPos draws a position.
  // While `working`, a desktop backend also shows the busy pointer over its windows until the handler at
  // work has returned, since they take no input until then.
  virtual void SetStatusText(int id, std::string_view text, bool working) = 0;

  // The window.
  virtual void EndModal(int result) = 0;
  virtual void SetTimer(int timer_id, int milliseconds) = 0;
  virtual void KillTimer(int timer_id) = 0;
  // Appends to the window's system menu; command 0 appends a separator. False without a system menu.
  virtual bool AppendSystemMenuItem(int command, std::string_view text) = 0;
  // Pops up the first pop-up of menu resource `menu_id` under control `anchor_id`; a chosen entry arrives
  // later as an ordinary command.
  virtual void TrackPopupMenu(int menu_id, int anchor_id) = 0;
  // Creates a plain, visible child window `id` at `rect` (client coordinates) over the other controls.
  virtual void CreatePane(int id, Rect rect) = 0;
  virtual void DestroyControl(int id) = 0;
  // Shows `page` in pane `id` in place of what it showed before. A link in an HTML page that is an http
  // or https address opens in the desktop's browser (Platform::ShellOpen) when clicked; no other link
  // is followed, and nothing in the page is run.
  virtual void ShowPage(int id, const PageContent& page) = 0;

  // Statics that act as links (a hyperlink label sets these when it takes its control over).
  // Whether a click on static `id` arrives as Notification::kClicked, as kNotify in the template makes
  // it. Other kinds of controls ignore it.
  virtual void SetNotify(int id, bool notify) = 0;
  // The pointer over control `id`: the hand that marks a link, or the usual arrow.
  virtual void SetHandCursor(int id, bool hand) = 0;
  // A text static draws its text in `text`, each character on `background` (the rest of the control
  // stays as the window draws it). A `background` of kDialogFaceColor means the window's own ground,
  // in whatever colour this desktop paints its dialogs. Picture statics and other controls ignore it.
  virtual void SetTextColors(int id, ColorRef text, ColorRef background) = 0;
  virtual void SetIcon(int icon_id) = 0;
  // Gives control `id` the keyboard focus, its text selected when it is an edit.
  virtual void SetFocus(int id) = 0;
  // The mouse cursor in this window's client coordinates.
  virtual Point CursorPosition() const = 0;
};
