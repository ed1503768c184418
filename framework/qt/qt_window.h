#pragma once

#include <QDialog>
#include <QPoint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "framework/dialog.h"
#include "framework/qt/dialog_units.h"
#include "framework/window_peer.h"

class QEventLoop;
class QtPlatform;

// One dialog window on the desktop: a top-level window with the controls of its template at their pixel
// positions, each addressed by its id. It has the template's size, fixed unless the template makes it
// resizable; a resizable window places its controls by their anchors whenever its size changes. It tells its Dialog what the person does, through the
// dialog's Handle* entry points, and never decides anything on the dialog's behalf: the close box and
// Esc only ask, the dialog ends its run through EndDialog.
class QtWindow : public QDialog, public WindowPeer {
 public:
  QtWindow(Dialog& dialog, QWidget* owner);
  ~QtWindow() override;

  Dialog& dialog() const { return dialog_; }
  const DialogUnits& units() const { return units_; }
  // The widget of control `id`; throws std::logic_error when the window has no such control.
  QWidget* ControlWidget(int id) const;
  // The id of the control `widget` is or belongs to, or -1.
  int ControlIdOf(const QWidget* widget) const;
  // The widget made for the template's control at `index` (labels and frames have no id), or null once
  // it has been destroyed.
  QWidget* TemplateWidget(size_t index) const;
  // The loop that EndModal ends, while the window runs modally.
  void SetModalLoop(QEventLoop* loop) { loop_ = loop; }
  // Called after the dialog's destroy handling: from now on nothing is reported to the dialog.
  void Detach() { detached_ = true; }
  // The entries the program appended to the system menu, in order (command 0 is a separator).
  const std::vector<std::pair<int, std::string>>& system_menu() const { return system_menu_; }

  // WindowPeer
  std::string Text(int id) const override;
  void SetText(int id, std::string_view text) override;
  bool Checked(int id) const override;
  void SetChecked(int id, bool checked) override;
  bool Enabled(int id) const override;
  void SetEnabled(int id, bool enabled) override;
  bool Visible(int id) const override;
  void SetVisible(int id, bool visible) override;
  Rect ControlRect(int id) const override;
  int ItemCount(int id) const override;
  std::string ItemText(int id, int index) const override;
  int InsertItem(int id, int index, std::string_view text) override;
  void DeleteItem(int id, int index) override;
  void DeleteAllItems(int id) override;
  std::vector<int> SelectedItems(int id) const override;
  void SetSelectedItems(int id, const std::vector<int>& items) override;
  bool ItemChecked(int id, int index) const override;
  void SetItemChecked(int id, int index, bool checked) override;
  int TextWidth(int id, std::string_view text) const override;
  void SetHorizontalExtent(int id, int width) override;
  void SetVirtualItemCount(int id, int count) override;
  int VirtualItemCount(int id) const override;
  TreeItem InsertTreeItem(int id, TreeItem parent, std::string_view text, std::intptr_t data) override;
  void DeleteAllTreeItems(int id) override;
  TreeItem SelectedTreeItem(int id) const override;
  std::string TreeItemText(int id, TreeItem item) const override;
  std::intptr_t TreeItemData(int id, TreeItem item) const override;
  void SetProgressPos(int id, int pos) override;
  int ProgressPos(int id) const override;
  void SetStatusText(int id, std::string_view text, bool working) override;
  void EndModal(int result) override;
  void SetTimer(int timer_id, int milliseconds) override;
  void KillTimer(int timer_id) override;
  bool AppendSystemMenuItem(int command, std::string_view text) override;
  void TrackPopupMenu(int menu_id, int anchor_id) override;
  void CreatePane(int id, Rect rect) override;
  void DestroyControl(int id) override;
  void ShowPage(int id, const PageContent& page) override;
  void SetNotify(int id, bool notify) override;
  void SetHandCursor(int id, bool hand) override;
  void SetTextColors(int id, ColorRef text, ColorRef background) override;
  void SetIcon(int icon_id) override;
  Point CursorPosition() const override;
  void SetFocus(int id) override;

 protected:
  void reject() override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void timerEvent(QTimerEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  struct Control {
    ControlKind kind;
    int id;
    uint32_t style;
    QWidget* widget;
    std::string label;  // a static's text as the program set it (the widget shows it without mnemonics)
    QRect base;         // where it stands in the window at its template's size
    Anchor anchor;      // how it follows the window's size
  };
  // Places every control for the window's present size.
  void LayOut();

  QWidget* CreateControl(const ControlTemplate& c);
  void Add(const ControlTemplate& c, QWidget* widget);
  Control& Find(int id);
  const Control& Find(int id) const;
  void Notify(int id, Notification code);
  // Whether the dialog hears what happens now: not after its destroy handling, and not while its own
  // handlers work and the windows are only being repainted.
  bool Listening() const;
  void OnRadioClicked(int id);
  // Arrow keys on radio button `id`: the next (step 1) or previous (-1) button of its group.
  void OnRadioArrow(int id, int step);
  void UpdateRadioTabStop(int id);

  Dialog& dialog_;
  const DialogTemplate& template_;
  DialogUnits units_;
  std::vector<Control> controls_;  // the template's controls in order, then the panes
  std::map<int, size_t> index_;
  std::map<int, int> timers_;  // the dialog's timer id -> Qt's
  std::vector<std::pair<int, std::string>> system_menu_;
  QEventLoop* loop_ = nullptr;
  bool detached_ = false;
  std::optional<QPoint> drop_point_;  // where files are being dropped, while the drop is handled
};
