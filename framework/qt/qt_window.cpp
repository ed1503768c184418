/*
 * Builds a Qt window from a dialog template and lets the dialog work its controls by id. The
 * constructor makes a widget for each control template and records it in controls_, while index_
 * maps ids to positions there; calls from the dialog go through Find and then cast to the kind of
 * widget they need. User actions travel the other way: signals end in Notify, which puts a report
 * off while a busy repaint is running, whereas ticks, keys and drops arriving at such a time are
 * dropped. Changes the dialog makes to list, combo or tree items run with signals blocked, so they
 * do not come back as user actions. During destruction detached_ silences whatever the widgets
 * still report.
 */
#include "framework/qt/qt_window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEventLoop>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QTimerEvent>
#include <QTreeWidget>
#include <QUrl>
#include <algorithm>
#include <stdexcept>

#include "framework/qt/busy_repaint.h"
#include "framework/qt/owner_data_list_view.h"
#include "framework/qt/qt_controls.h"
#include "framework/qt/qt_platform.h"
#include "framework/qt/qt_text.h"

namespace {

// Room around a row's text: list rows as close as the platform's, tree rows with the air its trees have.
constexpr int kListRowPadding = 2;
constexpr int kTreeRowPadding = 6;

// A tree handle is the node's own address, so it is good only while the tree keeps that node.
// After DeleteAllTreeItems no earlier handle may be used.
QTreeWidgetItem* TreeNode(TreeItem item) { return reinterpret_cast<QTreeWidgetItem*>(item); }
TreeItem TreeHandle(QTreeWidgetItem* node) { return reinterpret_cast<TreeItem>(node); }

// Gives nothing for an unknown id, an entry without picture data or data Qt cannot read; callers
// then leave the control or window without a new picture.
std::optional<QPixmap> ImagePixmap(int image_id) {
  const auto& images = Resources().images;
  auto it = images.find(image_id);
  if (it == images.end() || it->second.xpm == nullptr) return std::nullopt;
  QPixmap pixmap(it->second.xpm);
  if (pixmap.isNull()) return std::nullopt;
  return pixmap;
}

// CustomizeWindowHint switches off Qt's default title-bar set, so the frame has just the parts
// added below for the template's style bits.
Qt::WindowFlags WindowFlagsFor(const DialogTemplate& t, bool owned) {
  // A window of its own gets a task-bar entry; an owned one stays over its owner.
  Qt::WindowFlags flags = (owned ? Qt::Dialog : Qt::Window) | Qt::CustomizeWindowHint;
  if (t.style & kCaption) flags |= Qt::WindowTitleHint;
  if (t.style & kSystemMenu) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  if (t.style & kMinimizeBox) flags |= Qt::WindowMinimizeButtonHint;
  if (t.style & kResizable) flags |= Qt::WindowMaximizeButtonHint;
  return flags;
}

}  // namespace

QtWindow::QtWindow(Dialog& dialog, QWidget* owner)
    : QDialog(owner, WindowFlagsFor(dialog.dialog_template(), owner != nullptr)),
      dialog_(dialog),
      template_(dialog.dialog_template()),
      units_(template_) {
  // The font is set before any control exists, so the children inherit it and size hints are
  // measured with the font the units came from.
  setFont(units_.font());
  setWindowTitle(ToQString(template_.caption));
  if (template_.style & kResizable) {
    // The template's layout is the smallest one: every control keeps its room.
    setMinimumSize(units_.ClientSize(template_));
    resize(units_.ClientSize(template_));
  } else {
    // A modal frame cannot be resized, and so cannot be maximized.
    setFixedSize(units_.ClientSize(template_));
  }
  setWindowModality(Qt::ApplicationModal);
  setAcceptDrops(template_.style & kAcceptFiles);
  if (template_.icon != 0) SetIcon(template_.icon);
  // Controls are added in template order, so position i in controls_ is control i of the template.
  // TemplateWidget depends on this.
  for (const ControlTemplate& c : template_.controls) Add(c, CreateControl(c));
  // This needs a second pass: UpdateRadioTabStop looks up every member of the group, and Find
  // throws for one that has not been added yet.
  for (const ControlTemplate& c : template_.controls) {
    if (c.kind == ControlKind::kRadioButton) UpdateRadioTabStop(c.id);
  }
  // Group boxes frame the controls placed over them; they must never cover them.
  for (const Control& c : controls_) {
    if (c.kind == ControlKind::kGroupBox) c.widget->lower();
  }
}

QtWindow::~QtWindow() {
  detached_ = true;
  // The controls go while the window is still whole: a control being torn down may still report a
  // change, and the report must find the window intact (and detached) rather than half destroyed.
  for (Control& c : controls_) {
    // Deleting a child also takes it off the window's list of children, so the base class does not
    // delete it a second time.
    delete c.widget;
    c.widget = nullptr;
  }
}

// Places a new widget and records it. The rectangle stored here, after the adjustments for
// pictures and combo boxes, is the base from which LayOut computes every later geometry.
void QtWindow::Add(const ControlTemplate& c, QWidget* widget) {
  QRect rect = units_.ToPixels(c.rect);
  if (c.kind == ControlKind::kBitmap || c.kind == ControlKind::kIcon) {
    // A picture control takes the size of its picture, wherever the template puts it.
    auto* label = static_cast<QLabel*>(widget);
    if (!label->pixmap().isNull()) rect.setSize(label->pixmap().size());
  } else if (c.kind == ControlKind::kComboBox) {
    // The template's height includes the dropped-down list; closed, the box is as high as its field.
    rect.setHeight(std::min(rect.height(), widget->sizeHint().height()));
  }
  widget->setGeometry(rect);
  if (c.style & kHidden) widget->hide();
  if (c.style & kDisabled) widget->setEnabled(false);
  // Id -1 stays out of the index, so many controls can share it; they can be reached by position
  // only.
  if (c.id != -1) index_[c.id] = controls_.size();
  // A static control's caption is kept as given because the label shows it without its mnemonic
  // marks, and Text must return the original.
  controls_.push_back({c.kind, c.id, c.style, widget,
                       c.kind == ControlKind::kStatic ? c.caption : std::string(), rect, c.anchor});
}

// Shares out the space the window has gained over its template size. The anchors are percentages
// of that gain, applied to the stored base and not to the current geometry, so rounding does not
// add up over many resizes.
void QtWindow::LayOut() {
  const QSize smallest = units_.ClientSize(template_);
  const int dx = std::max(0, width() - smallest.width());
  const int dy = std::max(0, height() - smallest.height());
  for (const Control& c : controls_) {
    // DestroyControl leaves its entry in place with a null widget.
    if (!c.widget) continue;
    const Anchor& a = c.anchor;
    // With a gain of 33 pixels and move_x of 50 the control shifts by 33 * 50 / 100 = 16 pixels,
    // the fraction being cut off.
    c.widget->setGeometry(c.base.x() + dx * a.move_x / 100, c.base.y() + dy * a.move_y / 100,
                          c.base.width() + dx * a.grow_x / 100, c.base.height() + dy * a.grow_y / 100);
  }
}

void QtWindow::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  if (template_.style & kResizable) LayOut();
}

// Climbs from the widget to its parents, since focus or a click may lie in an inner part such as
// the line edit of a combo box. The result is -1 for the window itself, a null or foreign widget,
// or a control without an id.
int QtWindow::ControlIdOf(const QWidget* widget) const {
  for (; widget && widget != this; widget = widget->parentWidget()) {
    for (const auto& [id, index] : index_) {
      if (controls_[index].widget == widget) return id;
    }
  }
  return -1;
}

// Makes the widget as a child of this window and wires its signals; geometry, visibility and the
// record in controls_ are left to the caller. The callbacks capture the id and not the widget, and
// reach the dialog only while it is attached.
QWidget* QtWindow::CreateControl(const ControlTemplate& c) {
  const int id = c.id;
  const QString caption = ToQString(c.caption);
  switch (c.kind) {
    case ControlKind::kGroupBox: {
      auto* box = new GroupFrame(caption, this);
      box->setFocusPolicy(Qt::NoFocus);
      return box;
    }
    case ControlKind::kStatic: {
      auto* label = new StaticLabel(this, [this, id] { Notify(id, Notification::kClicked); });
      label->set_notify(c.style & kNotify);
      label->setTextFormat(Qt::PlainText);
      // A label either shortens its text with an ellipsis or wraps it. If both ellipsis styles are
      // set, the path form wins and the middle is cut.
      if (c.style & (kEndEllipsis | kPathEllipsis)) {
        label->SetElideMode((c.style & kPathEllipsis) ? Qt::ElideMiddle : Qt::ElideRight);
      } else {
        label->setWordWrap(true);
      }
      label->SetShownText(WithoutMnemonics(caption));
      Qt::Alignment horizontal = (c.style & kRightAligned) ? Qt::AlignRight
                                 : (c.style & kCentered)   ? Qt::AlignHCenter
                                                           : Qt::AlignLeft;
      label->setAlignment(horizontal | Qt::AlignTop);
      return label;
    }
    case ControlKind::kBitmap:
    case ControlKind::kIcon: {
      auto* label = new StaticLabel(this, [this, id] { Notify(id, Notification::kClicked); });
      if (auto pixmap = ImagePixmap(c.image)) label->setPixmap(*pixmap);
      return label;
    }
    case ControlKind::kButton:
    case ControlKind::kDefaultButton: {
      auto* button = new QPushButton(caption, this);
      if (c.kind == ControlKind::kDefaultButton) button->setDefault(true);
      // Qt sends clicked for a press by the user or a call to click(), but not for setChecked.
      QObject::connect(button, &QPushButton::clicked, this,
                       [this, id] { Notify(id, Notification::kClicked); });
      return button;
    }
    case ControlKind::kCheckBox: {
      auto* box = new CheckButton(caption, this);
      // Qt has toggled the box by the time it reports the click, as an automatic check box does.
      QObject::connect(box, &QCheckBox::clicked, this, [this, id] { Notify(id, Notification::kClicked); });
      return box;
    }
    case ControlKind::kRadioButton: {
      auto* radio = new RadioButton(caption, this, [this, id](int step) { OnRadioArrow(id, step); });
      // Exclusive within the template's group only, not among every radio button of the window.
      radio->setAutoExclusive(false);
      // The group is put in order in OnRadioClicked before the dialog hears of the click.
      QObject::connect(radio, &QRadioButton::clicked, this, [this, id] { OnRadioClicked(id); });
      return radio;
    }
    case ControlKind::kEdit: {
      auto* edit = new TypedEdit(this, c.style & kDigitsOnly, [this, id] {
        if (!detached_) dialog_.HandleCharTyped(id);
      });
      // textEdited fires for the user's edits and not for setText, so SetText raises no
      // kTextChanged.
      QObject::connect(edit, &QLineEdit::textEdited, this,
                       [this, id] { Notify(id, Notification::kTextChanged); });
      return edit;
    }
    case ControlKind::kComboBox: {
      auto* combo = new QComboBox(this);
      combo->setEditable(true);
      // By default Enter in an editable combo box would add the typed text to its list.
      combo->setInsertPolicy(QComboBox::NoInsert);
      auto* edit = new TypedEdit(combo, c.style & kDigitsOnly, [this, id] {
        if (!detached_) dialog_.HandleCharTyped(id);
      });
      // The combo box takes ownership of the line edit given to it.
      combo->setLineEdit(edit);
      // An editable combo box otherwise completes what is typed from its own items, which would
      // change the text under the user's hands.
      combo->setCompleter(nullptr);
      combo->setEditText(QString());
      QObject::connect(edit, &QLineEdit::textEdited, this,
                       [this, id] { Notify(id, Notification::kTextChanged); });
      // activated reports a choice made by the user, even of the item already current, and stays
      // silent when the code sets the index.
      QObject::connect(combo, &QComboBox::activated, this,
                       [this, id] { Notify(id, Notification::kSelectionChanged); });
      return combo;
    }
    case ControlKind::kListBox: {
      auto* list = new ExtentListWidget(this, kListRowPadding);
      list->setSelectionMode((c.style & kMultipleSelection) ? QAbstractItemView::ExtendedSelection
                                                            : QAbstractItemView::SingleSelection);
      list->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
      list->setHorizontalScrollBarPolicy((c.style & kHorizontalScroll) ? Qt::ScrollBarAsNeeded
                                                                       : Qt::ScrollBarAlwaysOff);
      list->setUniformItemSizes(true);
      // Unlike clicked or textEdited, this signal also fires when code changes the selection,
      // which is why the item methods below block signals.
      QObject::connect(list, &QListWidget::itemSelectionChanged, this,
                       [this, id] { Notify(id, Notification::kSelectionChanged); });
      QObject::connect(list, &QListWidget::itemDoubleClicked, this,
                       [this, id] { Notify(id, Notification::kDoubleClicked); });
      return list;
    }
    case ControlKind::kListView: {
      // An owner-data view holds no texts; it asks the dialog for each one by row. Once the window
      // is detached the callback returns without touching the buffer.
      if (c.style & kOwnerData) {
        auto* view = new OwnerDataListView(
            this, c.style & kMultipleSelection, c.style & kShowSelectionAlways,
            [this, id](int item, char* buffer, int size) {
              if (!detached_) dialog_.HandleGetItemText(id, item, buffer, size);
            },
            [this, id] { Notify(id, Notification::kItemChanged); });
        view->setFrameStyle((c.style & kBorder) ? QFrame::StyledPanel | QFrame::Sunken : QFrame::NoFrame);
        return view;
      }
      // A report list with a check box before each item.
      auto* list = new QListWidget(this);
      list->setSelectionMode((c.style & kMultipleSelection) ? QAbstractItemView::ExtendedSelection
                                                            : QAbstractItemView::SingleSelection);
      list->setUniformItemSizes(true);
      list->setItemDelegate(new TextRowDelegate(list, kListRowPadding));
      // A changed check mark and a changed selection arrive as the same notification, so the
      // dialog has to look at the list to tell them apart.
      QObject::connect(list, &QListWidget::itemChanged, this,
                       [this, id] { Notify(id, Notification::kItemChanged); });
      QObject::connect(list, &QListWidget::itemSelectionChanged, this,
                       [this, id] { Notify(id, Notification::kItemChanged); });
      return list;
    }
    case ControlKind::kTreeView: {
      auto* tree = new QTreeWidget(this);
      tree->setHeaderHidden(true);
      tree->setColumnCount(1);
      tree->setRootIsDecorated(c.style & kTreeLines);
      tree->setItemDelegate(new TextRowDelegate(tree, kTreeRowPadding));
      const bool single_expand = c.style & kSingleExpand;
      QObject::connect(tree, &QTreeWidget::currentItemChanged, this,
                       [this, id, single_expand](QTreeWidgetItem* current, QTreeWidgetItem* previous) {
                         if (single_expand && current) {
                           // The branch selected before folds away unless the new node lies inside it.
                           bool inside = false;
                           // Going from branch A to its child A1 finds A among the ancestors and
                           // leaves it open; going from A to its sibling B does not, so A folds.
                           for (QTreeWidgetItem* p = current->parent(); p; p = p->parent())
                             inside |= p == previous;
                           if (previous && !inside) previous->setExpanded(false);
                           current->setExpanded(true);
                         }
                         // Sent after the folding, so the dialog's handler finds the tree in its
                         // final shape.
                         Notify(id, Notification::kSelectionChanged);
                       });
      return tree;
    }
    case ControlKind::kProgressBar: {
      auto* bar = new QProgressBar(this);
      // SetProgressPos clamps to this same range.
      bar->setRange(0, 100);
      bar->setValue(0);
      bar->setTextVisible(false);
      return bar;
    }
    case ControlKind::kPane: {
      // A page may come from anywhere: only web addresses leave the pane, and only for the browser.
      auto* pane = new PageView(this, [](const QUrl& url) {
        // QUrl keeps the scheme in lower case, so comparing with the lower-case names is enough.
        if (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https")) {
          // The fully encoded form is plain ASCII, so nothing is lost on the way through GBK.
          CurrentPlatform().ShellOpen(FromQString(url.toString(QUrl::FullyEncoded)));
        }
      });
      pane->setFrameShape(QFrame::NoFrame);
      pane->setAutoFillBackground(true);
      QPalette palette = pane->palette();
      palette.setColor(QPalette::Window, Qt::white);
      palette.setColor(QPalette::Base, Qt::white);
      pane->setPalette(palette);
      return pane;
    }
  }
  // Reached only when the kind matches none of the cases, each of which returns.
  throw std::logic_error("unknown control kind");
}

// An unknown id is a programming error and throws. The reference points into controls_, so it must
// not be kept across CreatePane, which may make the vector move its elements.
QtWindow::Control& QtWindow::Find(int id) {
  auto it = index_.find(id);
  if (it == index_.end()) {
    throw std::logic_error("window " + std::to_string(template_.id) + " has no control " +
                           std::to_string(id));
  }
  return controls_[it->second];
}

const QtWindow::Control& QtWindow::Find(int id) const { return const_cast<QtWindow*>(this)->Find(id); }

QWidget* QtWindow::ControlWidget(int id) const { return Find(id).widget; }

// Counts by position in the template, which also reaches controls without an id. Panes created
// later follow after the template's controls. A position past the end or a destroyed control gives
// null.
QWidget* QtWindow::TemplateWidget(size_t index) const {
  return index < controls_.size() ? controls_[index].widget : nullptr;
}

// The way by which control signals and menu choices reach the dialog. The timer is bound to this
// window, so a report put off dies with it; one that fires while a repaint is still running is put
// off again.
void QtWindow::Notify(int id, Notification code) {
  if (RepaintingWhileBusy()) {
    // Something posted earlier (a menu's command) must not run inside the handler at work: it arrives
    // once the event loop runs again, as it would have without the repaint.
    QTimer::singleShot(0, this, [this, id, code] { Notify(id, code); });
    return;
  }
  if (!detached_) dialog_.HandleCommand(id, code);
}

// For events that lose nothing by being dropped or refused while a handler works. Reports that
// must arrive later go through Notify instead.
bool QtWindow::Listening() const { return !detached_ && !RepaintingWhileBusy(); }

// Sets every member of the group, the clicked one included: with auto-exclusion off, Qt lets a
// click uncheck a button that was already checked, and the loop checks it again. The dialog is
// told last, so it reads a group with one checked button.
void QtWindow::OnRadioClicked(int id) {
  for (int member : template_.RadioGroup(id)) {
    if (auto* radio = dynamic_cast<QRadioButton*>(Find(member).widget)) radio->setChecked(member == id);
  }
  UpdateRadioTabStop(id);
  Notify(id, Notification::kClicked);
}

void QtWindow::UpdateRadioTabStop(int id) {
  // One Tab stop per group: its checked button, or its first while none is checked. The others are
  // reached with the arrows.
  const std::vector<int> group = template_.RadioGroup(id);
  if (group.empty()) return;
  int stop = group.front();
  // If several members are checked, the last one becomes the stop.
  for (int member : group) {
    if (Checked(member)) stop = member;
  }
  // ClickFocus takes a button out of the Tab order but still lets a click give it the focus.
  for (int member : group) Find(member).widget->setFocusPolicy(member == stop ? Qt::StrongFocus : Qt::ClickFocus);
}

// Moves focus and check mark together to a neighbour, as if that one had been clicked. If no other
// member is enabled and shown, nothing changes.
void QtWindow::OnRadioArrow(int id, int step) {
  const std::vector<int> group = template_.RadioGroup(id);
  auto at = std::find(group.begin(), group.end(), id);
  const int count = static_cast<int>(group.size());
  const int here = static_cast<int>(at - group.begin());
  // The next one that can be reached, wrapping round the group.
  for (int i = 1; i < count; ++i) {
    // Adding count before the second remainder handles steps to the left: in a group of 3, from
    // position 0 with step -1, -1 % 3 is -1, and (-1 + 3) % 3 gives 2, the last button.
    const int next = group[static_cast<size_t>(((here + step * i) % count + count) % count)];
    QWidget* widget = Find(next).widget;
    if (!widget->isEnabled() || widget->isHidden()) continue;
    widget->setFocus(Qt::TabFocusReason);
    OnRadioClicked(next);
    return;
  }
}

// Id 0 stands for the window's title here and in SetText. A static control answers with its stored
// caption, marks included; the others are read from the widget, and kinds without text give an
// empty string.
std::string QtWindow::Text(int id) const {
  if (id == 0) return FromQString(windowTitle());
  const Control& c = Find(id);
  QWidget* w = c.widget;
  if (c.kind == ControlKind::kStatic) return c.label;
  if (auto* button = dynamic_cast<QAbstractButton*>(w)) return FromQString(button->text());
  if (auto* box = dynamic_cast<QGroupBox*>(w)) return FromQString(box->title());
  if (auto* combo = dynamic_cast<QComboBox*>(w)) return FromQString(combo->currentText());
  if (auto* edit = dynamic_cast<QLineEdit*>(w)) return FromQString(edit->text());
  return {};
}

void QtWindow::SetText(int id, std::string_view text) {
  if (id == 0) {
    setWindowTitle(ToQString(text));
    return;
  }
  Control& c = Find(id);
  QWidget* w = c.widget;
  QString q = ToQString(text);
  if (c.kind == ControlKind::kStatic) {
    // The text as given is kept for Text; the label gets the version without mnemonic marks.
    c.label = std::string(text);
    static_cast<StaticLabel*>(w)->SetShownText(WithoutMnemonics(q));
  } else if (auto* button = dynamic_cast<QAbstractButton*>(w)) {
    button->setText(q);
  } else if (auto* box = dynamic_cast<QGroupBox*>(w)) {
    box->setTitle(q);
  } else if (auto* combo = dynamic_cast<QComboBox*>(w)) {
    QSignalBlocker block(combo);
    // Dropping the current item clears the field, so it has to come before the new text.
    // Afterwards no list item counts as chosen, even if its text is the same.
    combo->setCurrentIndex(-1);
    combo->setEditText(q);
  } else if (auto* edit = dynamic_cast<QLineEdit*>(w)) {
    edit->setText(q);
  }
}

bool QtWindow::Checked(int id) const {
  auto* button = dynamic_cast<QAbstractButton*>(Find(id).widget);
  return button && button->isChecked();
}

// Changes only the named button, unlike a click: since auto-exclusion is off, a caller that checks
// one radio button must uncheck the others of its group itself. Controls that cannot be checked
// are ignored.
void QtWindow::SetChecked(int id, bool checked) {
  if (auto* button = dynamic_cast<QAbstractButton*>(Find(id).widget); button && button->isCheckable()) {
    button->setChecked(checked);
    // The Tab stop follows the checked button, so it is worked out again after each change.
    if (Find(id).kind == ControlKind::kRadioButton) UpdateRadioTabStop(id);
  }
}

// Asks for the control's state relative to the window, so a control still counts as enabled while
// the window as a whole is disabled.
bool QtWindow::Enabled(int id) const { return Find(id).widget->isEnabledTo(this); }
void QtWindow::SetEnabled(int id, bool enabled) { Find(id).widget->setEnabled(enabled); }
// isHidden reads the control's own setting; isVisible would say no for every control until the
// window is on screen.
bool QtWindow::Visible(int id) const { return !Find(id).widget->isHidden(); }
void QtWindow::SetVisible(int id, bool visible) { Find(id).widget->setVisible(visible); }

Rect QtWindow::ControlRect(int id) const {
  QRect r = Find(id).widget->geometry();
  return Rect::FromSize(r.x(), r.y(), r.width(), r.height());
}

int QtWindow::ItemCount(int id) const {
  QWidget* w = Find(id).widget;
  if (auto* view = dynamic_cast<OwnerDataListView*>(w)) return view->ItemCount();
  if (auto* list = dynamic_cast<QListWidget*>(w)) return list->count();
  if (auto* combo = dynamic_cast<QComboBox*>(w)) return combo->count();
  return 0;
}

std::string QtWindow::ItemText(int id, int index) const {
  QWidget* w = Find(id).widget;
  if (auto* list = dynamic_cast<QListWidget*>(w)) {
    QListWidgetItem* item = list->item(index);
    return item ? FromQString(item->text()) : std::string();
  }
  if (auto* combo = dynamic_cast<QComboBox*>(w)) {
    return index >= 0 && index < combo->count() ? FromQString(combo->itemText(index)) : std::string();
  }
  return {};
}

// Returns the position actually used. An index that is negative or past the end appends, so -1 in
// a list of three items inserts at 3.
int QtWindow::InsertItem(int id, int index, std::string_view text) {
  Control& c = Find(id);
  QString q = ToQString(text);
  if (auto* list = dynamic_cast<QListWidget*>(c.widget)) {
    QSignalBlocker block(list);
    if (index < 0 || index > list->count()) index = list->count();
    auto* item = new QListWidgetItem(q);
    if (c.kind == ControlKind::kListView) {
      item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
      // Qt draws a check box only for an item that has a check state, so even an unchecked one
      // must be given it.
      item->setCheckState(Qt::Unchecked);
    }
    list->insertItem(index, item);
    return index;
  }
  if (auto* combo = dynamic_cast<QComboBox*>(c.widget)) {
    QSignalBlocker block(combo);
    if (index < 0 || index > combo->count()) index = combo->count();
    QString edit_text = combo->currentText();
    combo->insertItem(index, q);
    // Adding an item to an empty box must not put it into the edit field.
    if (combo->currentText() != edit_text) {
      // Clearing the index empties the field, so the earlier text is put back after it and not
      // before.
      combo->setCurrentIndex(-1);
      combo->setEditText(edit_text);
    }
    return index;
  }
  throw std::logic_error("control " + std::to_string(id) + " holds no items");
}

void QtWindow::DeleteItem(int id, int index) {
  QWidget* w = Find(id).widget;
  if (auto* list = dynamic_cast<QListWidget*>(w)) {
    QSignalBlocker block(list);
    // takeItem hands the item over to the caller, who must delete it. An index outside the list is
    // ignored.
    if (index >= 0 && index < list->count()) delete list->takeItem(index);
  } else if (auto* combo = dynamic_cast<QComboBox*>(w)) {
    QSignalBlocker block(combo);
    if (index >= 0 && index < combo->count()) combo->removeItem(index);
  }
}

void QtWindow::DeleteAllItems(int id) {
  QWidget* w = Find(id).widget;
  if (auto* list = dynamic_cast<QListWidget*>(w)) {
    QSignalBlocker block(list);
    list->clear();
  } else if (auto* combo = dynamic_cast<QComboBox*>(w)) {
    QSignalBlocker block(combo);
    // Clearing a combo box empties its field too; what stood there is saved and put back, so only
    // the list goes.
    QString edit_text = combo->currentText();
    combo->clear();
    combo->setEditText(edit_text);
  }
}

// The positions come in ascending order for a plain list, since Qt reports them in no promised
// order. A combo box gives one position or none.
std::vector<int> QtWindow::SelectedItems(int id) const {
  QWidget* w = Find(id).widget;
  if (auto* view = dynamic_cast<OwnerDataListView*>(w)) return view->SelectedItems();
  std::vector<int> items;
  if (auto* list = dynamic_cast<QListWidget*>(w)) {
    for (const QModelIndex& index : list->selectionModel()->selectedIndexes()) items.push_back(index.row());
    std::sort(items.begin(), items.end());
  } else if (auto* combo = dynamic_cast<QComboBox*>(w)) {
    if (combo->currentIndex() >= 0) items.push_back(combo->currentIndex());
  }
  return items;
}

void QtWindow::SetSelectedItems(int id, const std::vector<int>& items) {
  QWidget* w = Find(id).widget;
  std::vector<int> sorted = items;
  // Sorted so that a control with room for one choice takes the lowest position that exists: {5,
  // 2} selects 2.
  std::sort(sorted.begin(), sorted.end());
  if (auto* view = dynamic_cast<OwnerDataListView*>(w)) {
    view->SetSelectedItems(sorted);
  } else if (auto* list = dynamic_cast<QListWidget*>(w)) {
    QSignalBlocker block(list);
    list->clearSelection();
    bool single = list->selectionMode() == QAbstractItemView::SingleSelection;
    for (int index : sorted) {
      QListWidgetItem* item = list->item(index);
      // Positions that do not exist are passed over.
      if (!item) continue;
      item->setSelected(true);
      if (single) break;
    }
  } else if (auto* combo = dynamic_cast<QComboBox*>(w)) {
    QSignalBlocker block(combo);
    int first = -1;
    for (int index : sorted) {
      if (index >= 0 && index < combo->count()) {
        first = index;
        break;
      }
    }
    // If none of the positions exists, first is still -1 and the combo box ends up with no item
    // chosen.
    combo->setCurrentIndex(first);
  }
}

bool QtWindow::ItemChecked(int id, int index) const {
  auto* list = dynamic_cast<QListWidget*>(Find(id).widget);
  QListWidgetItem* item = list ? list->item(index) : nullptr;
  return item && item->checkState() == Qt::Checked;
}

void QtWindow::SetItemChecked(int id, int index, bool checked) {
  auto* list = dynamic_cast<QListWidget*>(Find(id).widget);
  QListWidgetItem* item = list ? list->item(index) : nullptr;
  if (!item) return;
  // Setting the check state raises itemChanged, which would reach the dialog as if the user had
  // ticked the box.
  QSignalBlocker block(list);
  item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

// Measured in pixels with the control's own font, so the result can serve as a width for
// SetHorizontalExtent.
int QtWindow::TextWidth(int id, std::string_view text) const {
  return QFontMetrics(Find(id).widget->font()).horizontalAdvance(ToQString(text));
}

void QtWindow::SetHorizontalExtent(int id, int width) {
  if (auto* list = dynamic_cast<ExtentListWidget*>(Find(id).widget)) list->SetHorizontalExtent(width);
}

// Setting a count on another kind of control throws, while VirtualItemCount answers 0 for it.
void QtWindow::SetVirtualItemCount(int id, int count) {
  auto* view = dynamic_cast<OwnerDataListView*>(Find(id).widget);
  if (!view) throw std::logic_error("control " + std::to_string(id) + " is not an owner-data list view");
  view->SetItemCount(count);
}

int QtWindow::VirtualItemCount(int id) const {
  auto* view = dynamic_cast<OwnerDataListView*>(Find(id).widget);
  return view ? view->ItemCount() : 0;
}

TreeItem QtWindow::InsertTreeItem(int id, TreeItem parent, std::string_view text, std::intptr_t data) {
  auto* tree = dynamic_cast<QTreeWidget*>(Find(id).widget);
  if (!tree) throw std::logic_error("control " + std::to_string(id) + " is not a tree");
  QSignalBlocker block(tree);
  auto* node = new QTreeWidgetItem(QStringList{ToQString(text)});
  // The caller's value travels with the node as a 64-bit integer; TreeItemData reads it back from
  // the same role.
  node->setData(0, Qt::UserRole, QVariant::fromValue<qlonglong>(data));
  if (parent == kNoTreeItem) {
    tree->addTopLevelItem(node);
  } else {
    // The parent must be a live handle from this same tree; nothing here checks it against the id.
    // The tree owns the new node from now on.
    TreeNode(parent)->addChild(node);
  }
  return TreeHandle(node);
}

void QtWindow::DeleteAllTreeItems(int id) {
  if (auto* tree = dynamic_cast<QTreeWidget*>(Find(id).widget)) {
    QSignalBlocker block(tree);
    tree->clear();
  }
}

TreeItem QtWindow::SelectedTreeItem(int id) const {
  auto* tree = dynamic_cast<QTreeWidget*>(Find(id).widget);
  return tree ? TreeHandle(tree->currentItem()) : kNoTreeItem;
}

std::string QtWindow::TreeItemText(int id, TreeItem item) const {
  // Called only for its exception on an unknown id. The handle is checked for being empty and
  // nothing more, so the caller must pass one whose node still exists.
  Find(id);
  if (item == kNoTreeItem) throw std::logic_error("no such tree item");
  return FromQString(TreeNode(item)->text(0));
}

std::intptr_t QtWindow::TreeItemData(int id, TreeItem item) const {
  Find(id);
  if (item == kNoTreeItem) throw std::logic_error("no such tree item");
  return static_cast<std::intptr_t>(TreeNode(item)->data(0, Qt::UserRole).toLongLong());
}

void QtWindow::SetProgressPos(int id, int pos) {
  auto* bar = dynamic_cast<QProgressBar*>(Find(id).widget);
  if (!bar) return;
  // The handler that moves the bar keeps the event loop waiting until it is done, so the bar is painted
  // here, at every new position: QProgressBar itself paints only once the value has moved by a chunk of
  // its style (a tenth of a short bar), which left the bar still for a second at a time. The rest of
  // the windows are repainted with it.
  const int before = bar->value();
  // With updates off, setValue does not paint by itself, and the repaint below is the one that
  // draws the new position.
  bar->setUpdatesEnabled(false);
  bar->setValue(std::clamp(pos, 0, 100));
  bar->setUpdatesEnabled(true);
  // A position that changes nothing costs no repaint: once the bar stands at 100, a call with 130
  // is clamped to 100 and ends here.
  if (bar->value() != before) {
    bar->repaint();
    RepaintWhileBusy();
  }
}

void QtWindow::SetStatusText(int id, std::string_view text, bool working) {
  SetText(id, text);
  // The pointer is changed before the repaints, so it shows together with the new text.
  if (working) ShowBusyPointer();
  // Drawn now: the event loop that would draw it waits for the handler at work.
  Find(id).widget->repaint();
  RepaintWhileBusy();
}

int QtWindow::ProgressPos(int id) const {
  auto* bar = dynamic_cast<QProgressBar*>(Find(id).widget);
  return bar ? bar->value() : 0;
}

// The result becomes the return value of the loop's exec. With no loop set the call does nothing.
void QtWindow::EndModal(int result) {
  if (loop_) loop_->exit(result);
}

// Starting a timer under an id in use replaces the old one, so an id has at most one Qt timer. A
// negative interval counts as 0, which ticks whenever the event loop has nothing else to do.
void QtWindow::SetTimer(int timer_id, int milliseconds) {
  KillTimer(timer_id);
  int qt_id = startTimer(std::max(milliseconds, 0));
  // Qt returns 0 when it cannot start a timer; such an id is not recorded.
  if (qt_id != 0) timers_[timer_id] = qt_id;
}

void QtWindow::KillTimer(int timer_id) {
  auto it = timers_.find(timer_id);
  if (it == timers_.end()) return;
  killTimer(it->second);
  timers_.erase(it);
}

// Translates Qt's timer number back to the dialog's own id. Numbers not in timers_ belong to the
// base class.
void QtWindow::timerEvent(QTimerEvent* event) {
  for (const auto& [timer_id, qt_id] : timers_) {
    if (qt_id == event->timerId()) {
      // A tick that comes while a handler works is skipped; the next one follows.
      if (Listening()) dialog_.HandleTimer(timer_id);
      // Leaves the loop at once, because the handler may have called SetTimer or KillTimer and so
      // changed the map being walked.
      return;
    }
  }
  QDialog::timerEvent(event);
}

// Stores an entry for the menu that contextMenuEvent builds on each opening; command 0 becomes a
// separator there. A window without a system menu refuses it.
bool QtWindow::AppendSystemMenuItem(int command, std::string_view text) {
  if (!(template_.style & kSystemMenu)) return false;
  system_menu_.emplace_back(command, std::string(text));
  return true;
}

void QtWindow::TrackPopupMenu(int menu_id, int anchor_id) {
  QWidget* anchor = Find(anchor_id).widget;
  const auto& menus = Resources().menus;
  auto it = menus.find(menu_id);
  if (it == menus.end()) return;
  QMenu menu(this);
  for (const MenuItem& item : it->second.popup) {
    if (item.command == 0) {
      menu.addSeparator();
    } else {
      menu.addAction(ToQString(item.text))->setData(item.command);
    }
  }
  // Opens at the lower left corner of the anchor control. exec runs until the menu closes and
  // returns null if nothing was chosen.
  QAction* chosen = menu.exec(anchor->mapToGlobal(QPoint(0, anchor->height())));
  if (!chosen) return;
  // The choice arrives afterwards as an ordinary command, once the menu is gone.
  int command = chosen->data().toInt();
  QTimer::singleShot(0, this, [this, command] { Notify(command, Notification::kClicked); });
}

void QtWindow::contextMenuEvent(QContextMenuEvent* event) {
  // The desktop's window frame has no menu the program can add to, so the window's own system menu
  // opens on a right click on the window's background.
  QWidget* child = childAt(event->pos());
  // Labels and group boxes count as background; a right click on any other control is passed on.
  bool background = !child || dynamic_cast<QGroupBox*>(child) || dynamic_cast<QLabel*>(child);
  if (!(template_.style & kSystemMenu) || !background) {
    event->ignore();
    return;
  }
  QMenu menu(this);
  if (template_.style & kMinimizeBox) {
    QObject::connect(menu.addAction(QString::fromUtf16(u"最小化(&N)")), &QAction::triggered, this,
                     [this] { showMinimized(); });
  }
  menu.addAction(QString::fromUtf16(u"关闭(&C)"))->setData(kSysCommandClose);
  for (const auto& [command, text] : system_menu_) {
    if (command == 0) {
      menu.addSeparator();
    } else {
      menu.addAction(ToQString(text))->setData(command);
    }
  }
  QAction* chosen = menu.exec(event->globalPos());
  // The minimize entry does its work through its own signal and carries no data, so the validity
  // check keeps it from reaching the dialog as a command.
  if (chosen && chosen->data().isValid() && Listening()) dialog_.HandleSysCommand(chosen->data().toInt());
}

// Puts a pane over the window's controls at a rectangle in pixels. Calling it again with the same
// id replaces the earlier pane.
void QtWindow::CreatePane(int id, Rect rect) {
  ControlTemplate pane{ControlKind::kPane, id, "", {}, 0};
  QWidget* widget = CreateControl(pane);
  const QRect at(rect.left, rect.top, rect.width(), rect.height());
  widget->setGeometry(at);
  widget->raise();
  widget->show();
  // The old holder of this id has to go before the new entry is recorded, since DestroyControl
  // deletes whatever the index names. Its entry is left with a null widget and is skipped in the
  // search below.
  DestroyControl(id);
  // A pane standing exactly over a control (the notice view over the target list) follows that control
  // as the window's size changes; any other keeps its place.
  QRect base = at;
  Anchor anchor;
  for (const Control& c : controls_) {
    if (c.widget && c.widget->geometry() == at) {
      // The base of the covered control is taken over, not its current place. If that control
      // moved from 100 to 140 as the window grew, a pane with base 140 would be shifted by 40 once
      // more at the next layout.
      base = c.base;
      anchor = c.anchor;
      break;
    }
  }
  index_[id] = controls_.size();
  controls_.push_back({ControlKind::kPane, id, 0, widget, {}, base, anchor});
}

void QtWindow::DestroyControl(int id) {
  auto it = index_.find(id);
  if (it == index_.end()) return;
  Control& c = controls_[it->second];
  delete c.widget;
  // The entry stays in the vector, emptied, because removing it would shift the positions that
  // index_ holds for later controls. An id that is not in use is ignored.
  c.widget = nullptr;
  index_.erase(it);
}

void QtWindow::ShowPage(int id, const PageContent& page) {
  auto* view = dynamic_cast<PageView*>(Find(id).widget);
  if (!view) throw std::logic_error("control " + std::to_string(id) + " is not a pane");
  // UTF-8 pages are decoded directly; a page with any other code page is read as GBK.
  QString text = page.code_page == kCodePageUtf8
                     ? QString::fromUtf8(page.text.data(), static_cast<qsizetype>(page.text.size()))
                     : ToQString(page.text);
  if (page.html) {
    view->setHtml(text);
  } else {
    view->setPlainText(text);
  }
}

void QtWindow::SetNotify(int id, bool notify) {
  if (auto* label = dynamic_cast<StaticLabel*>(Find(id).widget)) label->set_notify(notify);
}

void QtWindow::SetHandCursor(int id, bool hand) {
  QWidget* widget = Find(id).widget;
  if (hand) {
    widget->setCursor(Qt::PointingHandCursor);
  } else {
    widget->unsetCursor();
  }
}

void QtWindow::SetTextColors(int id, ColorRef text, ColorRef background) {
  Control& c = Find(id);
  if (c.kind != ControlKind::kStatic) return;
  auto* label = static_cast<StaticLabel*>(c.widget);
  // The lowest byte is red, then green, then blue: 0xFF8000 gives red 0, green 128 and blue 255.
  auto color = [](ColorRef ref) { return QColor(ref & 0xFF, (ref >> 8) & 0xFF, (ref >> 16) & 0xFF); };
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, color(text));
  label->setPalette(palette);
  // The dialog's face colour means no background of the label's own, so it is passed on as none
  // and not as a colour.
  if (background == kDialogFaceColor) {
    label->SetTextBackground(std::nullopt);
  } else {
    label->SetTextBackground(color(background));
  }
}

void QtWindow::SetIcon(int icon_id) {
  // If the picture cannot be had, the window keeps the icon it has.
  if (auto pixmap = ImagePixmap(icon_id)) setWindowIcon(QIcon(*pixmap));
}

void QtWindow::SetFocus(int id) {
  QWidget* widget = Find(id).widget;
  widget->setFocus(Qt::OtherFocusReason);
  // Selecting the whole text lets the next key typed replace it.
  if (auto* edit = dynamic_cast<QLineEdit*>(widget)) edit->selectAll();
}

// Given in the window's own coordinates. While a drop is being handled, the point of the drop
// takes the place of the mouse position.
Point QtWindow::CursorPosition() const {
  QPoint p = drop_point_ ? *drop_point_ : mapFromGlobal(QCursor::pos());
  return {p.x(), p.y()};
}

// Replaces QDialog's version, which would close the window at once.
void QtWindow::reject() {
  // Esc: the dialog's Cancel handling decides whether the window closes.
  Notify(IDCANCEL, Notification::kClicked);
}

void QtWindow::keyPressEvent(QKeyEvent* event) {
  // A focused push button has taken Enter itself (it presses that button); what reaches the window
  // comes from an edit, a list or the window's ground, and the dialog decides what it means.
  bool plain = event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier;
  // The Enter key of the number pad arrives with KeypadModifier set, so it has to count as plain
  // as well.
  if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
    // The key is used up even when the dialog is not listening; passed on to QDialog, it would
    // press the default button.
    if (Listening()) dialog_.HandleEnterKey();
    return;
  }
  if (event->modifiers() == Qt::NoModifier && event->key() == Qt::Key_F1) {
    if (Listening()) dialog_.HandleHelpKey();
    return;
  }
  QDialog::keyPressEvent(event);
}

void QtWindow::closeEvent(QCloseEvent* event) {
  // The close box asks; the dialog closes itself through EndDialog if it agrees.
  event->ignore();
  if (Listening()) dialog_.HandleSysCommand(kSysCommandClose);
}

namespace {
// The local files of a drag, as the file system names them.
std::vector<std::string> DroppedPaths(const QMimeData* mime) {
  QStringList paths;
  if (!mime || !mime->hasUrls()) return {};
  for (const QUrl& url : mime->urls()) {
    // Web addresses and other links that name no local file are left out, so a drag made up of
    // these yields an empty list.
    if (url.isLocalFile()) paths << url.toLocalFile();
  }
  return NativePaths(paths);
}
}  // namespace

void QtWindow::dragEnterEvent(QDragEnterEvent* event) {
  // Files dropped while a handler works would be read into the lists that handler is working on.
  if (Listening() && (template_.style & kAcceptFiles) && !DroppedPaths(event->mimeData()).empty()) {
    event->acceptProposedAction();
  } else {
    event->ignore();
  }
}

void QtWindow::dragMoveEvent(QDragMoveEvent* event) {
  // The files were looked at when the drag entered. Whether a handler is at work can change during
  // the drag, so that is asked again on each move.
  if (Listening() && (template_.style & kAcceptFiles)) {
    event->acceptProposedAction();
  } else {
    event->ignore();
  }
}

void QtWindow::dropEvent(QDropEvent* event) {
  std::vector<std::string> paths = DroppedPaths(event->mimeData());
  // Checked once more, because a handler may have started since the last move.
  if (!Listening() || !(template_.style & kAcceptFiles) || paths.empty()) {
    event->ignore();
    return;
  }
  event->acceptProposedAction();
  // The drop handler asks where the cursor is; during the drop that is where the files were let go.
  drop_point_ = event->position().toPoint();
  // Clears the point on every way out, an exception included; otherwise CursorPosition would go on
  // answering with the old drop.
  struct Forget {
    std::optional<QPoint>& point;
    ~Forget() { point.reset(); }
  } forget{drop_point_};
  if (detached_) return;
  // No result means the paths were refused, and the dialog's drop handler is not called.
  if (std::optional<std::vector<std::string>> accepted = AcceptChosenPaths(&dialog_, paths))
    dialog_.HandleDropFiles(*accepted);
}
