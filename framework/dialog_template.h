#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "framework/geometry.h"

// Dialog templates: what a backend needs to build a window, the way a resource script describes it.
// Positions and sizes are in dialog units; texts are GBK.

enum class ControlKind {
  kGroupBox,
  kStatic,
  kButton,         // push button
  kDefaultButton,  // default push button (Enter presses it)
  kCheckBox,       // auto check box: a click toggles it
  kRadioButton,    // auto radio button: a click checks it and clears the others of its group
  kEdit,           // single-line edit
  kComboBox,       // drop-down combo box with an editable text field
  kListBox,
  kListView,  // owner-data in list mode, or a report list with check boxes
  kTreeView,
  kProgressBar,
  kBitmap,  // picture control showing bitmap resource `image`
  kIcon,    // picture control showing icon resource `image`
  kPane,    // a plain child window created at run time (stands where a web view goes)
};

// Style bits; a control uses those that make sense for its kind.
enum ControlStyle : uint32_t {
  kHidden = 1u << 0,             // created hidden
  kDisabled = 1u << 1,           // created disabled
  kGroup = 1u << 2,              // starts a new group (radio groups run up to the next control with kGroup)
  kDigitsOnly = 1u << 3,         // edit: refuses typed characters other than 0-9
  kMultipleSelection = 1u << 4,  // list box: extended selection; list view: several items
  kBorder = 1u << 5,
  kAutoHScroll = 1u << 6,           // edit: text scrolls instead of stopping at the right edge
  kHorizontalScroll = 1u << 7,      // list box: horizontal scroll bar
  kOwnerData = 1u << 8,             // list view: holds only an item count, asks for texts
  kReportWithCheckBoxes = 1u << 9,  // list view: one column, a check box per item
  kShowSelectionAlways = 1u << 10,
  kTreeLines = 1u << 11,     // tree: buttons, lines and lines at the root
  kSingleExpand = 1u << 12,  // tree: selecting a node expands it and collapses the one selected before
  kRightAligned = 1u << 13,  // static: text aligned right
  kCentered = 1u << 14,      // static: text centred
  kNotify = 1u << 15,        // static: a click on it arrives as Notification::kClicked
  // Static: one line; a text too long for it ends in "…" (kEndEllipsis) or loses its middle to one
  // (kPathEllipsis), and the whole text shows as the control's tooltip.
  kEndEllipsis = 1u << 16,
  kPathEllipsis = 1u << 17,
};

// How a control of a resizable window follows the window's size: each number is the percentage of the
// width or height the window has beyond its template's that the control moves right or down, or grows
// wider or taller. The default keeps it where the template puts it.
struct Anchor {
  int move_x = 0;
  int grow_x = 0;
  int move_y = 0;
  int grow_y = 0;
};

struct ControlTemplate {
  ControlKind kind;
  int id;  // -1 for controls that are never addressed (labels, frames)
  std::string caption;
  Rect rect;  // dialog units, relative to the client area
  uint32_t style = 0;
  int image = 0;  // bitmap or icon resource of a picture control
  Anchor anchor = {};  // in a resizable window
};

enum WindowStyle : uint32_t {
  kCaption = 1u << 0,
  kSystemMenu = 1u << 1,
  kMinimizeBox = 1u << 2,
  kModalFrame = 1u << 3,   // fixed size, no maximize box
  kAcceptFiles = 1u << 4,  // files may be dropped on the window
  // A sizing frame and a maximize box instead of the modal frame: the template's size is the smallest,
  // the controls follow their anchors, and the desktop remembers the window's place (WindowPlacement).
  kResizable = 1u << 5,
};

struct DialogTemplate {
  int id = 0;
  std::string caption;
  int width = 0;  // dialog units
  int height = 0;
  std::string font_name;
  int font_points = 9;
  uint32_t style = kCaption | kSystemMenu | kModalFrame;
  int icon = 0;  // icon resource shown in the caption, 0 for none
  std::vector<ControlTemplate> controls;

  // The control with this id, or null. Ids of -1 are never found.
  const ControlTemplate* Find(int control_id) const;
  // The ids of the radio buttons in the group that holds `radio_id`, in template order: the group starts
  // at the nearest control with kGroup at or before it and runs while the following controls are radio
  // buttons without kGroup.
  std::vector<int> RadioGroup(int radio_id) const;
};

struct MenuItem {
  int command = 0;  // 0 for a separator
  std::string text;
};

struct MenuTemplate {
  int id = 0;
  std::vector<MenuItem> popup;  // the items of the menu's first pop-up
};

// An image resource, as an XPM picture (a plain C array of strings that the Qt backend can load).
struct ImageResource {
  const char* const* xpm = nullptr;
};

// Everything the application keeps as resources. The program installs its table once at start-up.
struct ResourceTable {
  std::map<int, DialogTemplate> dialogs;
  std::map<int, MenuTemplate> menus;
  std::map<int, std::string> strings;
  std::map<int, ImageResource> images;  // icons and bitmaps share one id space
};

void InstallResources(const ResourceTable* table);
// The installed table. Throws std::logic_error when none is installed.
const ResourceTable& Resources();
// The dialog template `id`. Throws std::out_of_range when the table has no such template.
const DialogTemplate& FindDialogTemplate(int id);
// String resource `id`, or an empty text when there is none (as loading a missing string yields).
std::string LoadStringResource(int id);
