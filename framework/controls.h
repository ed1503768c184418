#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "framework/dialog.h"
#include "framework/progress.h"

// Typed views of a dialog's controls, in the manner of the class library's control classes. Each is a
// (dialog, id) pair and can be a member of its dialog from construction on; its calls need the window
// to exist.
class Control {
 public:
  Control(Dialog& owner, int id) : owner_(&owner), id_(id) {}
  int id() const { return id_; }
  std::string Text() const { return peer().Text(id_); }
  void SetText(std::string_view text) { peer().SetText(id_, text); }
  bool IsEnabled() const { return peer().Enabled(id_); }
  void Enable(bool enabled) { peer().SetEnabled(id_, enabled); }
  bool IsVisible() const { return peer().Visible(id_); }
  void Show(bool visible) { peer().SetVisible(id_, visible); }
  Rect WindowRect() const { return peer().ControlRect(id_); }

 protected:
  WindowPeer& peer() const { return owner_->peer(); }
  Dialog* owner_;
  int id_;
};

// A progress bar with the range 0 to 100. Equal positions in a row cost nothing, so engines may report
// every step; a changed position is drawn at once.
class ProgressBar : public Control, public Progress {
 public:
  using Control::Control;
  void SetPos(int percent) override;
  int Pos() const { return peer().ProgressPos(id_); }

 private:
  int last_window_ = -1;
  int last_pos_ = -1;
};

// A status line (a static): what long work is doing while it works, and what the last command did.
// Each text is drawn at once, even while the handler works.
class StatusLine : public Control {
 public:
  using Control::Control;
  void ShowWorking(std::string_view text) { peer().SetStatusText(id_, text, true); }
  void ShowDone(std::string_view text) { peer().SetStatusText(id_, text, false); }
};

// `count` with its digits grouped by threes: 12,888,536.
std::string GroupedDigits(long long count);
// `format` with each "%s" in turn replaced by the texts given (a count through GroupedDigits first).
std::string StatusText(std::string_view format, std::initializer_list<std::string> texts);

// An owner-data list view: it holds an item count and asks its dialog (OnGetItemText) for each text.
class VirtualListView : public Control {
 public:
  using Control::Control;
  void SetItemCount(int count) { peer().SetVirtualItemCount(id_, count); }
  int ItemCount() const { return peer().VirtualItemCount(id_); }
  std::vector<int> SelectedItems() const { return peer().SelectedItems(id_); }
};

// A list box (also the item side of a combo box).
class ListBox : public Control {
 public:
  using Control::Control;
  int AddString(std::string_view text) { return peer().InsertItem(id_, -1, text); }
  int InsertString(int index, std::string_view text) { return peer().InsertItem(id_, index, text); }
  void DeleteString(int index) { peer().DeleteItem(id_, index); }
  void ResetContent() { peer().DeleteAllItems(id_); }
  int Count() const { return peer().ItemCount(id_); }
  std::string ItemText(int index) const { return peer().ItemText(id_, index); }
  std::vector<int> SelectedItems() const { return peer().SelectedItems(id_); }
  void SetSelectedItems(const std::vector<int>& items) { peer().SetSelectedItems(id_, items); }
  int TextWidth(std::string_view text) const { return peer().TextWidth(id_, text); }
  void SetHorizontalExtent(int width) { peer().SetHorizontalExtent(id_, width); }
};

using ComboBox = ListBox;

// A report list view with a check box before each item.
class CheckListView : public Control {
 public:
  using Control::Control;
  int AddItem(std::string_view text) { return peer().InsertItem(id_, -1, text); }
  int Count() const { return peer().ItemCount(id_); }
  std::string ItemText(int index) const { return peer().ItemText(id_, index); }
  bool IsChecked(int index) const { return peer().ItemChecked(id_, index); }
  void SetChecked(int index, bool checked) { peer().SetItemChecked(id_, index, checked); }
};

class TreeView : public Control {
 public:
  using Control::Control;
  TreeItem InsertItem(std::string_view text, std::intptr_t data, TreeItem parent = kNoTreeItem) {
    return peer().InsertTreeItem(id_, parent, text, data);
  }
  void DeleteAllItems() { peer().DeleteAllTreeItems(id_); }
  TreeItem SelectedItem() const { return peer().SelectedTreeItem(id_); }
  std::string ItemText(TreeItem item) const { return peer().TreeItemText(id_, item); }
  std::intptr_t ItemData(TreeItem item) const { return peer().TreeItemData(id_, item); }
};
