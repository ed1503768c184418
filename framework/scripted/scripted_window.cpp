/*
 * Keeps a window entirely in memory: the constructor turns the template into a vector of control
 * states, and an index maps control ids to slots in it. Most other methods look a control up
 * through Find and then read or change its state. Setters only store; none of them notifies the
 * dialog from here. An unknown id is a programming error and throws std::logic_error, except in
 * DestroyControl, which ignores it.
 */
#include "framework/scripted/scripted_window.h"

#include <algorithm>
#include <stdexcept>

#include "framework/code_page.h"
#include "framework/scripted/scripted_platform.h"

ScriptedWindow::ScriptedWindow(ScriptedPlatform& platform, const DialogTemplate& dialog_template)
    : platform_(platform), template_(dialog_template), caption_(dialog_template.caption) {
  for (const ControlTemplate& c : dialog_template.controls) {
    ControlState state;
    state.kind = c.kind;
    state.id = c.id;
    state.style = c.style;
    state.rect = c.rect;
    // Edits and combo boxes start empty whatever caption the template gives them.
    state.text = c.kind == ControlKind::kComboBox || c.kind == ControlKind::kEdit ? std::string() : c.caption;
    state.enabled = !(c.style & kDisabled);
    state.visible = !(c.style & kHidden);
    state.notify = c.kind == ControlKind::kStatic && (c.style & kNotify);
    // Controls with id -1 get a slot but no index entry, so many can share that id and Find never
    // returns them.
    if (c.id != -1) index_[c.id] = controls_.size();
    controls_.push_back(std::move(state));
  }
}

// The reference points into controls_, so do not hold it across CreatePane, whose push_back may
// move the vector.
ControlState& ScriptedWindow::Find(int id) {
  auto it = index_.find(id);
  if (it == index_.end()) {
    throw std::logic_error("window " + std::to_string(template_.id) + " has no control " +
                           std::to_string(id));
  }
  return controls_[it->second];
}

// The cast is sound because the other overload only looks up and changes nothing.
const ControlState& ScriptedWindow::Find(int id) const { return const_cast<ScriptedWindow*>(this)->Find(id); }

bool ScriptedWindow::HasSystemMenuCommand(int command) const {
  return std::any_of(system_menu_.begin(), system_menu_.end(),
                     [command](const auto& item) { return item.first == command; });
}

// Id 0 stands for the window itself, here and in SetText.
std::string ScriptedWindow::Text(int id) const { return id == 0 ? caption_ : Find(id).text; }

void ScriptedWindow::SetText(int id, std::string_view text) {
  if (id == 0) {
    caption_ = text;
    return;
  }
  ControlState& c = Find(id);
  c.text = text;
  // A text set directly need not match an item, so the old selection must not remain.
  // SetSelectedItems goes the other way and copies the item's text into the box.
  if (c.kind == ControlKind::kComboBox) c.selection.clear();
}

int ScriptedWindow::ItemCount(int id) const {
  const ControlState& c = Find(id);
  return c.owner_data() ? c.virtual_count : static_cast<int>(c.items.size());
}

// Looks only at stored items and gives an empty string outside them. An owner-data list is counted
// by virtual_count, and its texts are the dialog's to supply.
std::string ScriptedWindow::ItemText(int id, int index) const {
  const ControlState& c = Find(id);
  if (index < 0 || index >= static_cast<int>(c.items.size())) return {};
  return c.items[static_cast<size_t>(index)];
}

// An index out of range appends: -1 with two items becomes 2. Selected indexes at or after the new
// item move up, so with {1} selected an insertion at 1 gives {2}, the same item as before. The
// check marks run parallel to the items and must be changed with them.
int ScriptedWindow::InsertItem(int id, int index, std::string_view text) {
  ControlState& c = Find(id);
  int size = static_cast<int>(c.items.size());
  if (index < 0 || index > size) index = size;
  c.items.insert(c.items.begin() + index, std::string(text));
  c.items_checked.insert(c.items_checked.begin() + index, false);
  for (int& s : c.selection) {
    if (s >= index) ++s;
  }
  return index;
}

void ScriptedWindow::DeleteItem(int id, int index) {
  ControlState& c = Find(id);
  if (index < 0 || index >= static_cast<int>(c.items.size())) return;
  c.items.erase(c.items.begin() + index);
  c.items_checked.erase(c.items_checked.begin() + index);
  // The deleted item leaves the selection and later ones move down: deleting 0 from {0, 2} leaves
  // {1}.
  std::vector<int> kept;
  for (int s : c.selection) {
    if (s != index) kept.push_back(s > index ? s - 1 : s);
  }
  c.selection = kept;
}

void ScriptedWindow::DeleteAllItems(int id) {
  ControlState& c = Find(id);
  c.items.clear();
  c.items_checked.clear();
  c.selection.clear();
}

// Stores the selection sorted and without duplicates. A single-selection control keeps the lowest
// index: {3, 1, 3} becomes {1, 3} and then {1}.
void ScriptedWindow::SetSelectedItems(int id, const std::vector<int>& items) {
  ControlState& c = Find(id);
  std::vector<int> selection = items;
  std::sort(selection.begin(), selection.end());
  selection.erase(std::unique(selection.begin(), selection.end()), selection.end());
  if (!c.multiple_selection() && selection.size() > 1) selection.resize(1);
  c.selection = selection;
  if (c.kind == ControlKind::kComboBox && !selection.empty())
    c.text = c.items[static_cast<size_t>(selection[0])];
}

bool ScriptedWindow::ItemChecked(int id, int index) const {
  const ControlState& c = Find(id);
  return index >= 0 && index < static_cast<int>(c.items_checked.size()) &&
         c.items_checked[static_cast<size_t>(index)];
}

void ScriptedWindow::SetItemChecked(int id, int index, bool checked) {
  ControlState& c = Find(id);
  if (index >= 0 && index < static_cast<int>(c.items_checked.size()))
    c.items_checked[static_cast<size_t>(index)] = checked;
}

void ScriptedWindow::SetVirtualItemCount(int id, int count) {
  ControlState& c = Find(id);
  c.virtual_count = count;
  // Items beyond the new count no longer exist, so {0, 2} with a count of 2 becomes {0}.
  std::erase_if(c.selection, [count](int s) { return s >= count; });
}

// The handle is the node's 1-based position in nodes. Nodes are appended, so handles given out
// earlier stay valid until DeleteAllTreeItems.
TreeItem ScriptedWindow::InsertTreeItem(int id, TreeItem parent, std::string_view text, std::intptr_t data) {
  ControlState& c = Find(id);
  c.nodes.push_back({parent, std::string(text), data});
  return static_cast<TreeItem>(c.nodes.size());
}

void ScriptedWindow::DeleteAllTreeItems(int id) {
  ControlState& c = Find(id);
  c.nodes.clear();
  // Handles start again at 1 after clearing, so a selection left behind would point at an
  // unrelated new node.
  c.selected_node = kNoTreeItem;
}

const ControlState::Node& ScriptedWindow::Node(int id, TreeItem item) const {
  const ControlState& c = Find(id);
  if (item < 1 || item > static_cast<TreeItem>(c.nodes.size())) throw std::logic_error("no such tree item");
  return c.nodes[static_cast<size_t>(item - 1)];
}

std::string ScriptedWindow::TreeItemText(int id, TreeItem item) const { return Node(id, item).text; }
std::intptr_t ScriptedWindow::TreeItemData(int id, TreeItem item) const { return Node(id, item).data; }

// Scans all nodes and returns direct children in insertion order. With 浙江 as 1 and 杭州 inserted
// under it as 2, the children of 1 are {2}.
std::vector<TreeItem> ScriptedWindow::TreeChildren(const ControlState& tree, TreeItem parent) const {
  std::vector<TreeItem> children;
  for (size_t i = 0; i < tree.nodes.size(); ++i) {
    if (tree.nodes[i].parent == parent) children.push_back(static_cast<TreeItem>(i + 1));
  }
  return children;
}

// Returns false and adds nothing when the template has no system menu.
bool ScriptedWindow::AppendSystemMenuItem(int command, std::string_view text) {
  if (!(template_.style & kSystemMenu)) return false;
  system_menu_.emplace_back(command, std::string(text));
  return true;
}

void ScriptedWindow::CreatePane(int id, Rect rect) {
  ControlState pane;
  pane.kind = ControlKind::kPane;
  pane.id = id;
  pane.rect = rect;
  index_[id] = controls_.size();
  controls_.push_back(std::move(pane));
}

// After this, Find throws for the id, while a second call here does nothing.
void ScriptedWindow::DestroyControl(int id) {
  auto it = index_.find(id);
  if (it == index_.end()) return;
  // Keep the slot (other indexes point past it) but forget the id.
  controls_[it->second].visible = false;
  index_.erase(it);
}

void ScriptedWindow::ShowPage(int id, const PageContent& page) {
  ControlState& c = Find(id);
  if (c.kind != ControlKind::kPane)
    throw std::logic_error("control " + std::to_string(id) + " is not a pane");
  c.text = page.address;
  // page_text is kept in GBK like the program's other texts, so UTF-8 is converted; text in any
  // other code page is stored as it comes.
  c.page_text = page.code_page == kCodePageUtf8 ? Utf8ToGbk(page.text) : page.text;
  c.page_html = page.html;
}

namespace {
bool IsStaticKind(ControlKind kind) {
  return kind == ControlKind::kStatic || kind == ControlKind::kIcon || kind == ControlKind::kBitmap;
}
}  // namespace

// Has no effect on controls other than statics, icons and bitmaps. SetTextColors is narrower and
// takes only kStatic.
void ScriptedWindow::SetNotify(int id, bool notify) {
  ControlState& c = Find(id);
  if (IsStaticKind(c.kind)) c.notify = notify;
}

void ScriptedWindow::SetTextColors(int id, ColorRef text, ColorRef background) {
  ControlState& c = Find(id);
  if (c.kind != ControlKind::kStatic) return;
  c.colored = true;
  c.text_color = text;
  c.background_color = background;
}

// The cursor belongs to the platform, so all its windows report the same position.
Point ScriptedWindow::CursorPosition() const { return platform_.cursor(); }
