#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "framework/dialog_template.h"
#include "framework/window_peer.h"

class ScriptedPlatform;

// The in-memory state of one control of a scripted window.
struct ControlState {
  ControlKind kind = ControlKind::kStatic;
  int id = -1;
  uint32_t style = 0;
  Rect rect;
  std::string text;
  bool checked = false;
  bool enabled = true;
  bool visible = true;
  std::vector<std::string> items;   // list box, combo box, report list view
  std::vector<bool> items_checked;  // report list view
  std::vector<int> selection;       // ascending item indexes
  int virtual_count = 0;            // owner-data list view
  int progress = 0;
  int horizontal_extent = 0;
  struct Node {
    TreeItem parent = kNoTreeItem;
    std::string text;
    std::intptr_t data = 0;
  };
  std::vector<Node> nodes;  // tree view; the handle of nodes[i] is i + 1
  TreeItem selected_node = kNoTreeItem;
  bool notify = false;       // a static that reports clicks
  bool hand_cursor = false;  // the pointer over it is the link hand
  bool colored = false;      // a text static with colours of its own (below)
  ColorRef text_color = 0;
  ColorRef background_color = 0;
  // A pane: `text` holds the address of the page it shows, `page_text` the page (GBK), HTML or not.
  std::string page_text;
  bool page_html = false;

  bool multiple_selection() const { return style & kMultipleSelection; }
  bool owner_data() const { return kind == ControlKind::kListView && (style & kOwnerData); }
};

// A dialog window of the scripted backend: the controls of its template, held in memory, plus the
// window's timers and system menu. Dialog units serve as its pixels.
class ScriptedWindow : public WindowPeer {
 public:
  ScriptedWindow(ScriptedPlatform& platform, const DialogTemplate& dialog_template);

  const DialogTemplate& dialog_template() const { return template_; }
  ControlState& Find(int id);
  const ControlState& Find(int id) const;
  bool Has(int id) const { return index_.count(id) > 0; }
  bool TimerRunning(int timer_id) const { return timers_.count(timer_id) > 0; }
  bool HasSystemMenuCommand(int command) const;
  // The children of `parent` (kNoTreeItem: the roots) in insertion order.
  std::vector<TreeItem> TreeChildren(const ControlState& tree, TreeItem parent) const;

  // WindowPeer
  std::string Text(int id) const override;
  void SetText(int id, std::string_view text) override;
  bool Checked(int id) const override { return Find(id).checked; }
  void SetChecked(int id, bool checked) override { Find(id).checked = checked; }
  bool Enabled(int id) const override { return Find(id).enabled; }
  void SetEnabled(int id, bool enabled) override { Find(id).enabled = enabled; }
  bool Visible(int id) const override { return Find(id).visible; }
  void SetVisible(int id, bool visible) override { Find(id).visible = visible; }
  Rect ControlRect(int id) const override { return Find(id).rect; }
  int ItemCount(int id) const override;
  std::string ItemText(int id, int index) const override;
  int InsertItem(int id, int index, std::string_view text) override;
  void DeleteItem(int id, int index) override;
  void DeleteAllItems(int id) override;
  std::vector<int> SelectedItems(int id) const override { return Find(id).selection; }
  void SetSelectedItems(int id, const std::vector<int>& items) override;
  bool ItemChecked(int id, int index) const override;
  void SetItemChecked(int id, int index, bool checked) override;
  int TextWidth(int, std::string_view text) const override { return static_cast<int>(text.size()) * 4; }
  void SetHorizontalExtent(int id, int width) override { Find(id).horizontal_extent = width; }
  void SetVirtualItemCount(int id, int count) override;
  int VirtualItemCount(int id) const override { return Find(id).virtual_count; }
  TreeItem InsertTreeItem(int id, TreeItem parent, std::string_view text, std::intptr_t data) override;
  void DeleteAllTreeItems(int id) override;
  TreeItem SelectedTreeItem(int id) const override { return Find(id).selected_node; }
  std::string TreeItemText(int id, TreeItem item) const override;
  std::intptr_t TreeItemData(int id, TreeItem item) const override;
  void SetProgressPos(int id, int pos) override { Find(id).progress = pos; }
  int ProgressPos(int id) const override { return Find(id).progress; }
  void SetStatusText(int id, std::string_view text, bool) override { SetText(id, text); }
  void EndModal(int) override {}
  void SetTimer(int timer_id, int) override { timers_.insert(timer_id); }
  void KillTimer(int timer_id) override { timers_.erase(timer_id); }
  bool AppendSystemMenuItem(int command, std::string_view text) override;
  void TrackPopupMenu(int, int) override {}
  void CreatePane(int id, Rect rect) override;
  void DestroyControl(int id) override;
  void ShowPage(int id, const PageContent& page) override;
  void SetNotify(int id, bool notify) override;
  void SetHandCursor(int id, bool hand) override { Find(id).hand_cursor = hand; }
  void SetTextColors(int id, ColorRef text, ColorRef background) override;
  void SetIcon(int icon_id) override { icon_ = icon_id; }
  Point CursorPosition() const override;
  // Headless, the focus is only remembered: typing names its control.
  void SetFocus(int id) override {
    Find(id);
    focus_ = id;
  }
  int focus() const { return focus_; }

 private:
  const ControlState::Node& Node(int id, TreeItem item) const;

  ScriptedPlatform& platform_;
  const DialogTemplate& template_;
  std::string caption_;
  std::vector<ControlState> controls_;
  std::map<int, size_t> index_;
  std::set<int> timers_;
  std::vector<std::pair<int, std::string>> system_menu_;
  int icon_ = 0;
  int focus_ = -1;
};
