// The desktop backend through real widgets, where the backend itself decides something: which typed
// keys an edit takes, what an owner-data list view asks and selects, where a drop lands, what the close
// box, Esc and Enter ask of the dialog, what the platform's boxes and menus answer, where file dialogs
// open, how tall rows and how wide message boxes are, and what is repainted while a handler works.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>
#include <QWindow>
#include <functional>
#include <set>

#include "framework/controls.h"
#include "framework/folder_memory.h"
#include "framework/limited_edit.h"
#include "framework/qt/busy_repaint.h"
#include "framework/qt/offscreen_desktop.h"
#include "framework/qt/owner_data_list_view.h"
#include "framework/qt/qt_controls.h"
#include "framework/qt/qt_desktop.h"
#include "framework/qt/qt_platform.h"
#include "framework/qt/qt_text.h"
#include "framework/qt/qt_window.h"
#include "framework/testing/utf8.h"

namespace {

// Control ids and menu commands share one id space in RecordingDialog::events, so they must all
// differ. kMenuCommand (4242) matches no control id, so an event counted under it can only have
// come from the menu.
constexpr int kDialogId = 900;
constexpr int kMenuId = 950;
constexpr int kLimited = 10, kDigits = 11, kCheck = 12, kRadioA1 = 13, kRadioA2 = 14, kRadioB1 = 15,
              kRadioB2 = 16;
constexpr int kView = 17, kSingleView = 18, kList = 19, kProgress = 20, kCombo = 21, kTree = 22,
              kMenuButton = 23;
constexpr int kChecks = 24, kPane = 25, kLabel = 26, kNotifyLabel = 27;
constexpr int kMenuCommand = 4242;
constexpr int kAboutCommand = 0x0010;

// Builds the table on the first call and keeps it in a function-local static. InstallResources is
// handed its address, so the table has to outlive every window opened by the suite.
const ResourceTable& TestResources() {
  static const ResourceTable table = [] {
    ResourceTable r;
    DialogTemplate t;
    t.id = kDialogId;
    t.caption = "测试窗口";
    t.width = 300;
    t.height = 200;
    t.font_name = "宋体";
    // The flags are added with |= so that the bits a DialogTemplate starts with stay set.
    t.style |= kAcceptFiles | kMinimizeBox;
    // The order of the radio buttons carries meaning. A button marked kGroup starts a group that
    // holds the ones after it up to the next kGroup, so A1 and A2 exclude each other, as do B1 and
    // B2. A radio button inserted between them would change both groups and the tests that rely on
    // them.
    t.controls = {
        {ControlKind::kEdit, kLimited, "", Rect::FromSize(5, 5, 60, 12)},
        {ControlKind::kEdit, kDigits, "", Rect::FromSize(5, 20, 60, 12), kDigitsOnly},
        {ControlKind::kCheckBox, kCheck, "勾选", Rect::FromSize(5, 35, 60, 10)},
        {ControlKind::kRadioButton, kRadioA1, "甲一", Rect::FromSize(5, 50, 40, 10), kGroup},
        {ControlKind::kRadioButton, kRadioA2, "甲二", Rect::FromSize(50, 50, 40, 10)},
        {ControlKind::kRadioButton, kRadioB1, "乙一", Rect::FromSize(5, 62, 40, 10), kGroup},
        {ControlKind::kRadioButton, kRadioB2, "乙二", Rect::FromSize(50, 62, 40, 10)},
        {ControlKind::kListView, kView, "", Rect::FromSize(100, 5, 190, 60),
         kOwnerData | kBorder | kMultipleSelection},
        {ControlKind::kListView, kSingleView, "", Rect::FromSize(100, 70, 190, 40), kOwnerData | kBorder},
        {ControlKind::kListBox, kList, "", Rect::FromSize(5, 80, 90, 40),
         kMultipleSelection | kHorizontalScroll},
        {ControlKind::kProgressBar, kProgress, "", Rect::FromSize(5, 125, 150, 10)},
        {ControlKind::kComboBox, kCombo, "", Rect::FromSize(160, 115, 80, 60)},
        {ControlKind::kTreeView, kTree, "", Rect::FromSize(5, 140, 90, 55), kTreeLines | kSingleExpand},
        {ControlKind::kButton, kMenuButton, "菜单", Rect::FromSize(160, 140, 50, 14)},
        {ControlKind::kListView, kChecks, "", Rect::FromSize(100, 140, 55, 35),
         kReportWithCheckBoxes | kBorder},
        {ControlKind::kDefaultButton, IDOK, "确定", Rect::FromSize(180, 180, 50, 14)},
        {ControlKind::kButton, IDCANCEL, "取消", Rect::FromSize(240, 180, 50, 14)},
        {ControlKind::kStatic, kLabel, "网址", Rect::FromSize(220, 140, 70, 8)},
        {ControlKind::kStatic, kNotifyLabel, "点我", Rect::FromSize(220, 155, 70, 8), kNotify},
    };
    r.dialogs[kDialogId] = t;
    r.menus[kMenuId] = {kMenuId, {{4241, "第一项"}, {0, ""}, {kMenuCommand, "第二项"}}};
    return r;
  }();
  return table;
}

// A dialog that writes down everything its window tells it.
class RecordingDialog : public Dialog {
 public:
  // The members are constructed before this body runs, and limited_ is declared last, so the
  // vectors the handlers write to already exist. The handlers capture `this`, so a RecordingDialog
  // must stay at its address for as long as they can be called.
  RecordingDialog() : Dialog(kDialogId) {
    for (int id : {kLimited, kDigits, kCheck, kRadioA1, kRadioA2, kRadioB1, kRadioB2, kView, kSingleView,
                   kList, kCombo, kTree, kMenuButton, kChecks, kMenuCommand, kLabel, kNotifyLabel}) {
      for (Notification code :
           {Notification::kClicked, Notification::kDoubleClicked, Notification::kSelectionChanged,
            Notification::kItemChanged, Notification::kTextChanged}) {
        // id and code are captured by value because the loop variables are gone by the time a
        // notice arrives. One handler per pair means an event is stored exactly as it was raised,
        // in order of arrival.
        On(id, code, [this, id, code] {
          events.emplace_back(id, code);
          // The state is read inside the handler, because only there can a button that toggles
          // before the notice be told from one that toggles after it.
          if (id == kCheck || id == kRadioA2) checked_when_told = IsItemChecked(id);
        });
      }
    }
    limited_.SetLimit(3);
  }

  // Nothing clears this list, so counts run from the creation of the dialog. A test that wants the
  // events of one step compares with an earlier count.
  std::vector<std::pair<int, Notification>> events;
  bool checked_when_told = false;
  // Items in the order they were asked for. Tests clear it just before a forced repaint, so that
  // paints from opening or resizing do not mix in.
  std::vector<int> asked;
  // A set, so one element at the end proves that all requests came with the same buffer size.
  std::set<int> buffer_sizes;
  std::vector<int> sys_commands;
  std::vector<int> timers;
  std::vector<std::string> dropped;
  // Empty until a drop arrives, which keeps "no drop reached the dialog" apart from "the drop was
  // refused". The drop test resets it before each case.
  std::optional<bool> drop_accepted;
  // While true, OnSysCommand records the command but does not pass it to Dialog, so the close box
  // has no effect.
  bool refuse_close = false;
  std::optional<std::string> item_text;  // what the owner-data views show for every item, if set

  // Counts exact (id, code) pairs. A click on a control does not add to its selection changes, nor
  // the other way round.
  int Count(int id, Notification code) const {
    return static_cast<int>(std::count(events.begin(), events.end(), std::make_pair(id, code)));
  }

 protected:
  void OnGetItemText(int id, int item, char* buffer, int size) override {
    // Leaves the buffer untouched for other ids; only the two owner-data views have text to give
    // here.
    if (id != kView && id != kSingleView) return;
    asked.push_back(item);
    buffer_sizes.insert(size);
    // The long long literal is needed because 13800000000 does not fit in 32 bits. Item 5 becomes
    // "13800000005" and item 19,999,999 becomes "13819999999", so each text has eleven digits and
    // names its item.
    CopyToDisplayBuffer(item_text ? *item_text : std::to_string(13800000000LL + item), buffer, size);
  }
  void OnSysCommand(int command) override {
    // Recorded before the refusal is considered, so a test sees the command even when the dialog
    // stays open.
    sys_commands.push_back(command);
    if (!refuse_close) Dialog::OnSysCommand(command);
  }
  void OnTimer(int timer_id) override { timers.push_back(timer_id); }
  // The rule the source list applies: only a drop strictly inside the list control counts.
  void OnDropFiles(const std::vector<std::string>& paths) override {
    dropped = paths;
    // The point is read from the peer while the handler runs, so the window has to report the drop
    // position by then. Both rectangles and points are in window coordinates, and the edges count
    // as outside: with left = 200, x = 200 is refused and x = 201 accepted.
    drop_accepted = peer().ControlRect(kView).StrictlyContains(peer().CursorPosition());
  }

 private:
  // Ties the typing limit to kLimited. It keeps a reference to this dialog, which is why it is a
  // member and shares the dialog's lifetime.
  LimitedEdit limited_{*this, kLimited};
};

// One offscreen desktop serves the whole suite, while dialog_ is new for each test, so recorded
// events never carry over from one test to the next. The usual path is WithWindow to open the
// dialog, Get to reach the real widget, and Answer to queue the reply to anything modal before it
// is opened.
class QtBackend : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Dialogs name their template by id only, so the table has to be in place before the first one
    // is opened.
    InstallResources(&TestResources());
    desktop_ = new OffscreenDesktop;
  }
  static void TearDownTestSuite() {
    delete desktop_;
    desktop_ = nullptr;
  }

  // Opens the dialog and runs `body` with its window on screen.
  void WithWindow(const std::function<void(QtWindow&)>& body) {
    // The cast is to a reference, so a peer of another type throws std::bad_cast instead of giving
    // the body a null window.
    desktop_->RunPainted(dialog_, [&](WindowPeer& peer) { body(dynamic_cast<QtWindow&>(peer)); });
  }
  template <typename Widget>
  static Widget* Get(QtWindow& window, int id) {
    auto* widget = dynamic_cast<Widget*>(window.ControlWidget(id));
    // This has to be EXPECT rather than ASSERT, since ASSERT returns from a void function only. On
    // a wrong type the failure names the control id and the caller receives null.
    EXPECT_NE(widget, nullptr) << "control " << id;
    return widget;
  }
  // Runs `act` (which opens something modal) and, from inside its loop, `answer` on the widget on top.
  static void Answer(const std::function<void(QWidget*)>& answer) {
    // Call this before the blocking call it is meant for. The zero timer cannot fire until an
    // event loop runs, and the next one is the loop of the menu or box being opened. `answer` is
    // copied because this function returns first; what it captures by reference must still exist
    // when the timer fires.
    QTimer::singleShot(0, [answer] {
      // The popup is looked for first. The test dialog is itself modal, so while a menu is open,
      // activeModalWidget would give the dialog beneath it.
      QWidget* top = QApplication::activePopupWidget() ? QApplication::activePopupWidget()
                                                       : QApplication::activeModalWidget();
      answer(top);
    });
  }

  static OffscreenDesktop* desktop_;
  RecordingDialog dialog_;
};
OffscreenDesktop* QtBackend::desktop_ = nullptr;

// Typing is cut after the key has gone in, and the cut itself raises no notice. For "12345" the
// fourth and fifth keys each change the text and are cut back to "123", which gives five notices
// for five keys and none beyond.
TEST_F(QtBackend, LimitedEditCutsTypedTextButNotPastedOrSetText) {
  WithWindow([&](QtWindow& window) {
    auto* edit = Get<QLineEdit>(window, kLimited);
    QTest::keyClicks(edit, "12345");
    EXPECT_EQ(window.Text(kLimited), "123");
    EXPECT_EQ(dialog_.Count(kLimited, Notification::kTextChanged), 5);

    // Pasted and program-set text is left as it is; the next typed key cuts it.
    edit->clear();
    QApplication::clipboard()->setText(QStringLiteral("987654"));
    edit->paste();
    EXPECT_EQ(window.Text(kLimited), "987654");
    window.SetText(kLimited, "号码abc");
    EXPECT_EQ(window.Text(kLimited), "号码abc");
    window.SetText(kLimited, "abcdef");
    // Puts the caret after the text, so that the "x" makes "abcdefx". Cutting to three characters
    // then leaves "abc" and shows that the cut takes from the end of the whole text, not just the
    // new key.
    edit->end(false);
    QTest::keyClicks(edit, "x");
    EXPECT_EQ(window.Text(kLimited), "abc");
  });
}

TEST_F(QtBackend, DigitsOnlyEditRefusesOtherTypedCharacters) {
  WithWindow([&](QtWindow& window) {
    auto* edit = Get<QLineEdit>(window, kDigits);
    QTest::keyClicks(edit, "1a2-b 3");
    EXPECT_EQ(window.Text(kDigits), "123");
    // Seven keys are typed, and the four that are not digits leave no trace: no text and no change
    // notice.
    EXPECT_EQ(dialog_.Count(kDigits, Notification::kTextChanged), 3);
    // Editing keys still work, and pasting is not typing.
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_EQ(window.Text(kDigits), "12");
    QApplication::clipboard()->setText(QStringLiteral("x9"));
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    // The caret stood at the end after the Backspace, so the pasted "x9" follows "12" whole,
    // letter included.
    EXPECT_EQ(window.Text(kDigits), "12x9");
  });
}

// Text GBK cannot hold never enters an edit, typed or pasted: it would come out as "?", and a path with
// a "?" in place of a character names another file.
TEST_F(QtBackend, EditsRefuseCharactersGbkCannotHold) {
  WithWindow([&](QtWindow& window) {
    auto* edit = Get<QLineEdit>(window, kLimited);
    // Two lengths are tried: a character of four UTF-8 bytes, which becomes a surrogate pair in a
    // QString, and one of two bytes, which is a single unit. A check made unit by unit has to
    // handle both.
    for (const QString& refused : {QString::fromUtf8("\xF0\x9F\x98\x80"), QString::fromUtf8("\xC3\xA4")}) {
      edit->clear();
      // The refused character stands between acceptable ones. The empty result below shows that
      // the paste is dropped as a whole and not merely stripped of that character, which would
      // leave a different text from the one copied.
      QApplication::clipboard()->setText(QString::fromUtf16(u"号码") + refused + u'x');
      edit->paste();
      EXPECT_EQ(window.Text(kLimited), "") << refused.toStdString();
      // The event is built by hand, as an input method would deliver such text: no key code fits,
      // and only the text of the event carries the character.
      QKeyEvent typed(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, refused);
      QApplication::sendEvent(edit, &typed);
      EXPECT_EQ(window.Text(kLimited), "") << refused.toStdString();
    }
    // The same text without the refused character goes in, so it was the character and not the
    // paste that was turned away above.
    QApplication::clipboard()->setText(QString::fromUtf16(u"号码x"));
    edit->paste();
    EXPECT_EQ(window.Text(kLimited), "号码x");
  });
}

TEST_F(QtBackend, OwnerDataViewAsksOnlyForTheVisibleItems) {
  WithWindow([&](QtWindow& window) {
    auto* view = Get<OwnerDataListView>(window, kView);
    window.SetVirtualItemCount(kView, 20'000'000);
    // Setting the count or opening the window may already have painted, so the list is emptied to
    // leave only the requests of the repaint that follows.
    dialog_.asked.clear();
    // repaint() paints before it returns, whereas update() would wait for the event loop and leave
    // `asked` empty here.
    view->viewport()->repaint();
    const int rows = view->rows_per_column();
    // The division counts whole columns, and the 1 added covers the column cut off at the right
    // edge. A viewport 300 wide with columns of 80 shows 3 whole columns and part of a fourth, so
    // 4 are asked for.
    const int columns = view->viewport()->width() / view->column_width() + 1;
    // With a single row per column, filling downwards and filling sideways would give the same
    // order, and the comparison below would prove nothing about it.
    ASSERT_GT(rows, 1);
    EXPECT_TRUE(view->horizontalScrollBar()->isVisible());
    // Column after column from the first item, and nothing beyond the columns in sight.
    std::vector<int> expected;
    for (int i = 0; i < rows * columns; ++i) expected.push_back(i);
    EXPECT_EQ(dialog_.asked, expected);
    EXPECT_EQ(dialog_.buffer_sizes, std::set<int>{OwnerDataListView::kTextBufferSize});
    EXPECT_EQ(OwnerDataListView::kTextBufferSize, 260);

    // Scrolled to the end: the last items, still only those in sight.
    view->horizontalScrollBar()->setValue(view->horizontalScrollBar()->maximum());
    dialog_.asked.clear();
    view->viewport()->repaint();
    ASSERT_FALSE(dialog_.asked.empty());
    // An upper bound only, because the last column may be partly filled. With 7 rows and 4
    // columns, a last column of 3 items gives 24 requests instead of 28.
    EXPECT_LE(static_cast<int>(dialog_.asked.size()), rows * columns);
    EXPECT_EQ(dialog_.asked.back(), 19'999'999);
    // ItemRect and ItemAt have to be inverses at the far end too, where an item index times a
    // pixel size is large and the scroll position is at its maximum.
    EXPECT_EQ(view->ItemAt(view->ItemRect(19'999'999).center()), 19'999'999);

    // A short list fits without the scroll bar.
    window.SetVirtualItemCount(kView, 3);
    // Going from twenty million items to three also has to bring the scroll position back to the
    // start, or items 0 to 2 would not be the ones asked for.
    EXPECT_FALSE(view->horizontalScrollBar()->isVisible());
    dialog_.asked.clear();
    view->viewport()->repaint();
    EXPECT_EQ(dialog_.asked, (std::vector<int>{0, 1, 2}));
  });
}

// A person's clicks on an owner-data view, and the selection each leaves.
struct Click {
  int item;  // -1: the empty space after the last item
  Qt::KeyboardModifiers modifiers;
  std::vector<int> multiple_selection;  // what a multiple-selection view then holds
  std::vector<int> single_selection;    // what a single-selection view then holds
};

TEST_F(QtBackend, OwnerDataViewSelectsByClickCtrlAndShift) {
  // Each row starts from the selection and anchor the row before left, so the order matters. Ctrl
  // on 5 moves the anchor to 5, so Shift on 8 selects 5 to 8 and drops 2. Ctrl on 6 takes 6 out
  // and moves the anchor there; Shift with Ctrl on 3 then adds 3 to 6 to {5, 7, 8}, giving 3 to 8.
  // The single-selection view ignores the modifiers and holds just the item clicked.
  const Click clicks[] = {
      {2, Qt::NoModifier, {2}, {2}},
      {5, Qt::ControlModifier, {2, 5}, {5}},
      {8, Qt::ShiftModifier, {5, 6, 7, 8}, {8}},
      {6, Qt::ControlModifier, {5, 7, 8}, {6}},
      {3, Qt::ShiftModifier | Qt::ControlModifier, {3, 4, 5, 6, 7, 8}, {3}},
      {-1, Qt::NoModifier, {}, {}},
  };
  WithWindow([&](QtWindow& window) {
    for (int id : {kView, kSingleView}) {
      auto* view = Get<OwnerDataListView>(window, id);
      window.SetVirtualItemCount(id, 10);
      // Counted separately for each view, because the notices are recorded under the view's own
      // id.
      int told = 0;
      for (const Click& click : clicks) {
        SCOPED_TRACE("control " + std::to_string(id) + " item " + std::to_string(click.item));
        // Has to come before ItemRect, whose result depends on the scroll position. Without it the
        // click could land outside the viewport.
        view->EnsureVisible(click.item >= 0 ? click.item : 9);
        QPoint at = view->ItemRect(click.item >= 0 ? click.item : 9).center();
        // One column to the right of item 9, the last, there is no item, so the click hits empty
        // space.
        if (click.item < 0) at += QPoint(view->column_width(), 0);
        std::vector<int> before = window.SelectedItems(id);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, click.modifiers, at);
        const std::vector<int>& wanted = id == kView ? click.multiple_selection : click.single_selection;
        EXPECT_EQ(window.SelectedItems(id), wanted);
        // The expected number of notices grows only when the selection really differs, so a click
        // that changes nothing would have to stay silent.
        if (before != wanted) ++told;
        EXPECT_EQ(dialog_.Count(id, Notification::kItemChanged), told) << "one notice per change";
      }
    }
    // The program's own selection is not a change the person made; a shorter list keeps what remains.
    const int told = dialog_.Count(kView, Notification::kItemChanged);
    window.SetSelectedItems(kView, {1, 4, 9});
    window.SetVirtualItemCount(kView, 5);
    // Item 9 lies beyond the new count of 5 and leaves the selection; 1 and 4 stay.
    EXPECT_EQ(window.SelectedItems(kView), (std::vector<int>{1, 4}));
    window.SetSelectedItems(kSingleView, {7, 3});
    // Of several indexes a single-selection view keeps the lowest, whatever their order: {7, 3}
    // gives 3.
    EXPECT_EQ(window.SelectedItems(kSingleView), std::vector<int>{3});
    EXPECT_EQ(dialog_.Count(kView, Notification::kItemChanged), told);
  });
}

TEST_F(QtBackend, OwnerDataViewFollowsTheArrowKeys) {
  WithWindow([&](QtWindow& window) {
    auto* view = Get<OwnerDataListView>(window, kView);
    window.SetVirtualItemCount(kView, 1000);
    const int rows = view->rows_per_column();
    // The click gives the arrow keys a starting point at item 0.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->ItemRect(0).center());
    QTest::keyClick(view, Qt::Key_Down);
    EXPECT_EQ(window.SelectedItems(kView), std::vector<int>{1});
    // Down without Shift moved both the focus and the anchor to item 1. Right goes one column on,
    // which is `rows` items further, and Shift selects from the anchor to there. With 5 rows that
    // is 1 to 6.
    QTest::keyClick(view, Qt::Key_Right, Qt::ShiftModifier);
    std::vector<int> range;
    for (int i = 1; i <= 1 + rows; ++i) range.push_back(i);
    EXPECT_EQ(window.SelectedItems(kView), range);
    QTest::keyClick(view, Qt::Key_End);
    EXPECT_EQ(window.SelectedItems(kView), std::vector<int>{999});
    // The scroll bar counts columns, not pixels, so its value can be compared directly with a
    // column index.
    EXPECT_EQ(view->first_visible_column(), view->horizontalScrollBar()->maximum())
        << "the last item is in sight";
  });
}

// Files let go over the window, at points on and just inside the list's border.
TEST_F(QtBackend, DropReportsTheDropPointInControlCoordinates) {
  WithWindow([&](QtWindow& window) {
    Rect list = window.ControlRect(kView);
    // Holding the other coordinate at the middle makes each case test one edge alone.
    int mid_x = (list.left + list.right) / 2, mid_y = (list.top + list.bottom) / 2;
    struct Case {
      QPoint at;
      bool accepted;
    } cases[] = {
        {{list.left, mid_y}, false},     {{list.left + 1, mid_y}, true},
        {{list.right - 1, mid_y}, true}, {{list.right, mid_y}, false},
        {{mid_x, list.top}, false},      {{mid_x, list.top + 1}, true},
        {{mid_x, list.bottom}, false},   {{5, 5}, false},
    };
    QMimeData mime;
    // Two local files and one web address. The address must not show up among the dropped paths,
    // and the files must keep their order.
    mime.setUrls({QUrl::fromLocalFile(QString::fromUtf16(u"/tmp/号码 一.txt")),
                  QUrl::fromLocalFile("/tmp/b.txt"), QUrl(QStringLiteral("https://example.org/not-a-file"))});
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(c.at.x()) + "," + std::to_string(c.at.y()));
      // Without the reset, a drop that never reached the dialog would pass on the answer left by
      // the case before.
      dialog_.drop_accepted.reset();
      // As the desktop delivers a drop: the drag enters the window, then the files are let go.
      QDragEnterEvent enter(c.at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
      // The window has to accept the drag here, since a desktop delivers a drop only to a target
      // that accepted the drag.
      QApplication::sendEvent(&window, &enter);
      ASSERT_TRUE(enter.isAccepted());
      QDropEvent drop(QPointF(c.at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(&window, &drop);
      ASSERT_TRUE(dialog_.drop_accepted.has_value());
      EXPECT_EQ(*dialog_.drop_accepted, c.accepted);
    }
    // Each drop replaces the list, so this is what the last one delivered, although that drop fell
    // outside the list view: the files are reported wherever they land and the dialog decides.
    EXPECT_EQ(dialog_.dropped, (std::vector<std::string>{"/tmp/号码 一.txt", "/tmp/b.txt"}));
  });
}

TEST_F(QtBackend, ButtonsToggleBeforeTheDialogHearsOfTheClick) {
  WithWindow([&](QtWindow& window) {
    // Sets a button in the other group, so that a click in group A which wrongly cleared group B
    // would show below.
    window.SetChecked(kRadioB1, true);
    QTest::mouseClick(Get<QAbstractButton>(window, kCheck), Qt::LeftButton);
    EXPECT_TRUE(dialog_.checked_when_told);
    QTest::mouseClick(Get<QAbstractButton>(window, kRadioA1), Qt::LeftButton);
    QTest::mouseClick(Get<QAbstractButton>(window, kRadioA2), Qt::LeftButton);
    EXPECT_TRUE(dialog_.checked_when_told);
    // A click on the checked radio keeps it checked; the other group is not touched.
    QTest::mouseClick(Get<QAbstractButton>(window, kRadioA2), Qt::LeftButton);
    EXPECT_EQ(std::vector<bool>({window.Checked(kRadioA1), window.Checked(kRadioA2), window.Checked(kRadioB1),
                                 window.Checked(kRadioB2)}),
              std::vector<bool>({false, true, true, false}));
    // Both clicks are reported, including the second, which left the button as it was.
    EXPECT_EQ(dialog_.Count(kRadioA2, Notification::kClicked), 2);
  });
}

// Tab reaches each group of radio buttons once, at its checked button (its first while none is); the
// arrows move within the group, round its ends, and check the button they reach.
TEST_F(QtBackend, RadioGroupsTakeOneTabStopAndTheArrows) {
  WithWindow([&](QtWindow& window) {
    // Collects the radio buttons that Tab can reach at this moment. The focus policy is a set of
    // bits, so it is masked with TabFocus rather than compared. Looking at it directly avoids
    // pressing Tab through the other controls.
    auto stops = [&] {
      std::vector<int> ids;
      for (int id : {kRadioA1, kRadioA2, kRadioB1, kRadioB2}) {
        if (window.ControlWidget(id)->focusPolicy() & Qt::TabFocus) ids.push_back(id);
      }
      return ids;
    };
    EXPECT_EQ(stops(), (std::vector<int>{kRadioA1, kRadioB1}));
    window.SetChecked(kRadioB2, true);
    // Checking a button from the program moves the stop of its group as well, from the first
    // button to the checked one.
    EXPECT_EQ(stops(), (std::vector<int>{kRadioA1, kRadioB2}));

    window.ControlWidget(kRadioA1)->setFocus();
    QTest::keyClick(window.ControlWidget(kRadioA1), Qt::Key_Right);
    EXPECT_TRUE(window.Checked(kRadioA2));
    EXPECT_FALSE(window.Checked(kRadioA1));
    // Reaching a button with an arrow key counts as a click, so the dialog hears of it just as it
    // does of the mouse.
    EXPECT_EQ(dialog_.Count(kRadioA2, Notification::kClicked), 1);
    EXPECT_EQ(stops(), (std::vector<int>{kRadioA2, kRadioB2}));
    QTest::keyClick(window.ControlWidget(kRadioA2), Qt::Key_Down);
    EXPECT_TRUE(window.Checked(kRadioA1)) << "past the last button the first comes again";
    EXPECT_TRUE(window.Checked(kRadioB2)) << "the other group is not touched";
  });
}

TEST_F(QtBackend, CloseBoxAsksTheDialogAndEscCancels) {
  dialog_.refuse_close = true;
  int result = desktop_->RunPainted(dialog_, [&](WindowPeer& peer) {
    auto& window = dynamic_cast<QtWindow&>(peer);
    // Closing the window only asks: it raises kSysCommandClose, and the window stays unless the
    // dialog's handler passes the command on.
    window.close();
    EXPECT_EQ(dialog_.sys_commands, std::vector<int>{kSysCommandClose});
    EXPECT_TRUE(window.isVisible()) << "the dialog did not agree to close";
    EXPECT_FALSE(dialog_.end_requested());
    QTest::keyClick(&window, Qt::Key_Escape);
    // refuse_close is still set, so an Esc that went through OnSysCommand would have been refused.
    // That the end is requested shows it takes a path of its own.
    EXPECT_TRUE(dialog_.end_requested());
  });
  EXPECT_EQ(result, IDCANCEL);

  RecordingDialog agreeing;
  // This dialog passes the command on to Dialog, which ends the run with the same result as Esc.
  result = desktop_->RunPainted(agreeing, [&](WindowPeer& peer) { dynamic_cast<QtWindow&>(peer).close(); });
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(agreeing.sys_commands, std::vector<int>{kSysCommandClose});
}

TEST_F(QtBackend, EnterInAnEditPressesTheDefaultButton) {
  int result = desktop_->RunPainted(dialog_, [&](WindowPeer& peer) {
    auto& window = dynamic_cast<QtWindow&>(peer);
    QLineEdit* edit = Get<QLineEdit>(window, kLimited);
    edit->setFocus();
    // The key goes to the edit, not to the button. The run returns IDOK only if the edit lets
    // Enter through to the dialog's default button.
    QTest::keyClick(edit, Qt::Key_Return);
  });
  EXPECT_EQ(result, IDOK);
}

TEST_F(QtBackend, TimersReachTheDialogUntilKilled) {
  WithWindow([&](QtWindow& window) {
    window.SetTimer(7, 5);
    QElapsedTimer clock;
    // The wait ends as soon as two ticks have come; the five seconds only bound a failure on a
    // slow machine.
    clock.start();
    while (dialog_.timers.size() < 2 && clock.elapsed() < 5000) QTest::qWait(5);
    EXPECT_GE(dialog_.timers.size(), 2u);
    // Collapsing the ticks to a set shows that all of them carry the id they were started with.
    EXPECT_EQ(std::set<int>(dialog_.timers.begin(), dialog_.timers.end()), std::set<int>{7});
    window.KillTimer(7);
    size_t fired = dialog_.timers.size();
    // Fifty milliseconds is ten times the interval, enough for a timer still alive to be noticed.
    QTest::qWait(50);
    EXPECT_EQ(dialog_.timers.size(), fired);
  });
}

// Counts the events of one type that reach an object: a widget's paints, a window's exposes.
class EventCounter : public QObject {
 public:
  // Qt calls the filter before the target sees the event. No parent is set, so the counter can
  // live on the stack; Qt drops a filter by itself when the filter object is destroyed.
  EventCounter(QObject* target, QEvent::Type type) : type_(type) { target->installEventFilter(this); }
  int count = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == type_) ++count;
    // False lets the event go on to its target. Returning true would swallow it, and the widget
    // would never paint.
    return false;
  }

 private:
  QEvent::Type type_;
};

TEST_F(QtBackend, ProgressBarPaintsANewPositionAtOnce) {
  WithWindow([&](QtWindow& window) {
    EventCounter paints(Get<QProgressBar>(window, kProgress), QEvent::Paint);
    // No event loop runs between these calls, as in a handler at work.
    for (int pos : {10, 20, 30}) window.SetProgressPos(kProgress, pos);
    // Merely scheduled updates would not have been painted yet, and Qt would merge them into one.
    // Three paints for three positions mean that SetProgressPos paints before it returns.
    EXPECT_EQ(paints.count, 3);
    // The last position set is also the one read back, so painting early does not disturb the
    // stored value.
    EXPECT_EQ(window.ProgressPos(kProgress), 30);
  });
}

// A dialog whose button kMenuButton runs `work`, as a workbench button runs a long operation.
class WorkingDialog : public RecordingDialog {
 public:
  // `work` is filled in later, once the test has the window it needs, so the handler looks at it
  // on each click and does nothing while it is empty.
  WorkingDialog() {
    OnClicked(kMenuButton, [this] {
      if (work) work();
    });
  }
  std::function<void()> work;
};

// A handler that first runs a dialog (closed with OK, as the save dialog or a parameter dialog is) and
// then works for a while. Whatever the desktop asks of the windows meanwhile is answered while the
// progress bar moves: the window under the closed dialog draws the uncovered area again. What would run
// program code (a posted command, a timer, a drop) waits until the handler has returned.
TEST_F(QtBackend, WindowsRepaintWhileAHandlerMovesTheProgressBar) {
  // The second pass is the control case. It does the same work without moving the bar and expects
  // no exposes, which shows that it is the bar's movement that lets them through.
  for (bool moves_bar : {true, false}) {
    SCOPED_TRACE(moves_bar ? "the bar moves" : "no bar moves");
    WorkingDialog main;
    desktop_->RunPainted(main, [&](WindowPeer& peer) {
      auto& window = dynamic_cast<QtWindow&>(peer);
      // Qt sends expose events to the QWindow, not to the widget on it, so the counter has to
      // watch windowHandle().
      EventCounter exposes(window.windowHandle(), QEvent::Expose);
      // Declared outside `work` because the drag and drop events posted below keep only a pointer
      // to it and are delivered after `work` has returned.
      QMimeData files;
      files.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a.txt"))});
      QRect uncovered;
      // Copies of the counters as they stood inside the handler. By the time they can be checked,
      // the event loop may have moved the live ones on.
      int exposes_during_work = 0, commands_during_work = 0;
      size_t drops_during_work = 0;
      main.work = [&] {
        RecordingDialog asked;
        // Queued before RunModal and fired by its loop, when the inner dialog is the window on
        // top.
        QTimer::singleShot(0, [&] {
          QtWindow* top = desktop_->platform().TopWindow();
          // The inner dialog's rectangle moved into this window's coordinates and cut to its
          // bounds, which leaves just the area it covered. An inner dialog placed elsewhere would
          // leave it empty, and the test would stop below.
          uncovered = QRect(window.mapFromGlobal(top->geometry().topLeft()), top->size()) & window.rect();
          QTest::keyClick(top, Qt::Key_Return);
        });
        ASSERT_EQ(CurrentPlatform().RunModal(asked), IDOK);
        ASSERT_FALSE(uncovered.isEmpty());
        // What the desktop queues now: the expose of the area the dialog covered (a desktop without a
        // compositor sends one), a menu command chosen earlier, a tick of the dialog's timer, files
        // dragged over the list and let go.
        QCoreApplication::postEvent(window.windowHandle(), new QExposeEvent(QRegion(uncovered)));
        // Stands for a command that is already waiting. If the handler let ordinary events through
        // while it works, this click would reach the dialog in the middle of it.
        QTimer::singleShot(0, Get<QCheckBox>(window, kCheck), &QCheckBox::click);
        // With an interval of one millisecond the timer is due many times during the work, so a
        // tick let through would hardly be missed.
        window.SetTimer(3, 1);
        // Five pixels in from the corner, so the drop lies strictly inside the list view.
        QPoint on_list(window.ControlRect(kView).left + 5, window.ControlRect(kView).top + 5);
        QCoreApplication::postEvent(
            &window, new QDragEnterEvent(on_list, Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier));
        QCoreApplication::postEvent(
            &window, new QDropEvent(on_list, Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier));
        // Reset after the inner dialog has closed, so that exposes caused by opening and closing
        // it do not count as repaints during the work.
        exposes.count = 0;
        QElapsedTimer clock;
        clock.start();
        // Lasting three repaint intervals guarantees that a repaint falls due on the way. The
        // position runs from 1 to 100 and starts over: 99 % 100 + 1 is 100, and 100 % 100 + 1 is
        // 1.
        for (int pos = 1; clock.elapsed() < 3 * kBusyRepaintIntervalMs; pos = pos % 100 + 1) {
          if (moves_bar) window.SetProgressPos(kProgress, pos);
          // The sleep handles no events, so whatever is delivered during the loop is delivered by
          // SetProgressPos.
          QThread::msleep(1);
        }
        exposes_during_work = exposes.count;
        commands_during_work = main.Count(kCheck, Notification::kClicked);
        drops_during_work = main.dropped.size();
      };
      // click() runs the handler to its end before it returns, so the copies made in `work` are
      // complete on the next line.
      Get<QPushButton>(window, kMenuButton)->click();

      if (moves_bar) {
        EXPECT_GE(exposes_during_work, 1) << "the dialog's area was not drawn again";
      } else {
        EXPECT_EQ(exposes_during_work, 0) << "without a moving bar the handler keeps the window waiting";
      }
      EXPECT_EQ(commands_during_work, 0) << "a command ran inside the handler at work";
      EXPECT_TRUE(main.timers.empty()) << "a timer ticked inside the handler at work";
      EXPECT_EQ(drops_during_work, 0u) << "files were read in while the handler worked";

      // Once the handler has returned, the event loop delivers what waited.
      QElapsedTimer clock;
      clock.start();
      // Waits for both the tick and the command, as their order of arrival is not fixed.
      while ((main.timers.empty() || main.Count(kCheck, Notification::kClicked) == 0) &&
             clock.elapsed() < 5000)
        QTest::qWait(5);
      window.KillTimer(3);
      // Exactly one: the waiting click was held back, not lost and not delivered twice.
      EXPECT_EQ(main.Count(kCheck, Notification::kClicked), 1);
      EXPECT_FALSE(main.timers.empty());
      EXPECT_GE(exposes.count, 1);
    });
  }
}

TEST_F(QtBackend, SystemMenuEntriesOpenOnTheBackgroundAndArriveAsSystemCommands) {
  WithWindow([&](QtWindow& window) {
    // An id of 0 with empty text adds a separator, which the loop below skips when it collects the
    // texts.
    EXPECT_TRUE(window.AppendSystemMenuItem(0, ""));
    EXPECT_TRUE(window.AppendSystemMenuItem(kAboutCommand, "关于 numbench(&A)..."));
    QStringList shown;
    // Queued before the context menu event is sent, because the menu runs its own loop and
    // sendEvent returns only when it has closed.
    Answer([&](QWidget* top) {
      auto* menu = dynamic_cast<QMenu*>(top);
      ASSERT_NE(menu, nullptr);
      for (QAction* action : menu->actions()) {
        if (!action->isSeparator()) shown << action->text();
        // Each action carries its command id as data. Making the action active lets the Return key
        // choose it as a person would.
        if (action->data().toInt() == kAboutCommand) menu->setActiveAction(action);
      }
      QTest::keyClick(menu, Qt::Key_Return);
    });
    // Three pixels from the bottom right corner. In the template no control reaches beyond 290 of
    // 300 across or 195 of 200 down, so the point lies on the bare window.
    QPoint background(window.width() - 3, window.height() - 3);
    QContextMenuEvent on_background(QContextMenuEvent::Mouse, background, window.mapToGlobal(background));
    QApplication::sendEvent(&window, &on_background);
    EXPECT_TRUE(shown.contains(QString::fromUtf16(u"关于 numbench(&A)...")))
        << shown.join(u',').toStdString();
    EXPECT_EQ(dialog_.sys_commands, std::vector<int>{kAboutCommand});

    // Over a control the menu stays shut.
    QPoint on_button = Get<QPushButton>(window, kMenuButton)->geometry().center();
    QContextMenuEvent over_button(QContextMenuEvent::Mouse, on_button, window.mapToGlobal(on_button));
    // No answer is queued this time. A menu that opened here would hold the call in its loop, so
    // returning at all is part of the result.
    QApplication::sendEvent(&window, &over_button);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  });
}

TEST_F(QtBackend, PopupMenuOpensUnderItsButtonAndSendsTheCommandAfterwards) {
  WithWindow([&](QtWindow& window) {
    QPushButton* button = Get<QPushButton>(window, kMenuButton);
    QPoint menu_at;
    Answer([&](QWidget* top) {
      auto* menu = dynamic_cast<QMenu*>(top);
      ASSERT_NE(menu, nullptr);
      // Read while the menu is still open, in screen coordinates, and compared below with the
      // lower left corner of the button.
      menu_at = menu->pos();
      for (QAction* action : menu->actions()) {
        if (action->data().toInt() == kMenuCommand) menu->setActiveAction(action);
      }
      QTest::keyClick(menu, Qt::Key_Return);
    });
    window.TrackPopupMenu(kMenuId, kMenuButton);
    EXPECT_EQ(menu_at, button->mapToGlobal(QPoint(0, button->height())));
    // TrackPopupMenu has returned and the choice has been made, yet the handler has not run: the
    // command is only queued, and the wait below lets the event loop deliver it. Code that calls
    // TrackPopupMenu therefore cannot count on the command's effects right after it.
    EXPECT_EQ(dialog_.Count(kMenuCommand, Notification::kClicked), 0) << "not while the menu is up";
    QTest::qWait(20);
    EXPECT_EQ(dialog_.Count(kMenuCommand, Notification::kClicked), 1);
  });
}

TEST_F(QtBackend, MessageBoxesShowTheirTextAndReturnTheButtonPressed) {
  struct Case {
    unsigned style;
    // Esc gives the answer that leaves the box: IDOK when OK is the only button, IDCANCEL when
    // there is a Cancel. The Yes/No boxes are answered by their buttons only.
    const char16_t* press;  // the button's text, or null for Esc
    int expected;
    QMessageBox::Icon icon;
  } cases[] = {
      {kMbOk | kMbIconInformation, u"确定", IDOK, QMessageBox::Information},
      {kMbOk, nullptr, IDOK, QMessageBox::NoIcon},
      {kMbOkCancel | kMbIconExclamation, u"取消", IDCANCEL, QMessageBox::Warning},
      {kMbOkCancel, nullptr, IDCANCEL, QMessageBox::NoIcon},
      {kMbYesNo | kMbIconQuestion, u"是(&Y)", IDYES, QMessageBox::Question},
      {kMbYesNo | kMbIconError, u"否(&N)", IDNO, QMessageBox::Critical},
  };
  WithWindow([&](QtWindow&) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.style);
      QString caption, text;
      // Starts as NoIcon, so a row that expects another icon fails if the answer never ran.
      QMessageBox::Icon icon = QMessageBox::NoIcon;
      Answer([&](QWidget* top) {
        auto* box = dynamic_cast<QMessageBox*>(top);
        ASSERT_NE(box, nullptr);
        caption = box->windowTitle();
        text = box->text();
        icon = box->icon();
        // Returns from the answer early, since Esc closes the box and no button is then left to
        // look for.
        if (!c.press) {
          QTest::keyClick(box, Qt::Key_Escape);
          return;
        }
        for (QAbstractButton* button : box->buttons()) {
          if (button->text() == QString::fromUtf16(c.press)) button->click();
        }
      });
      // Blocks until the queued answer has closed the box, so the captured caption, text and icon
      // are filled in once it returns.
      EXPECT_EQ(CurrentPlatform().MessageBox(&dialog_, "请先导入号码！", "提示", c.style), c.expected);
      EXPECT_EQ(caption, QString::fromUtf16(u"提示"));
      EXPECT_EQ(text, QString::fromUtf16(u"请先导入号码！"));
      EXPECT_EQ(icon, c.icon);
    }
  });
}

TEST_F(QtBackend, ListBoxComboAndTreeReportOnlyWhatThePersonDid) {
  WithWindow([&](QtWindow& window) {
    auto* list = Get<ExtentListWidget>(window, kList);
    // An index of -1 appends, so the three items stand in the order of the loop.
    for (const char* text : {"一", "二", "三"}) window.InsertItem(kList, -1, text);
    window.SetSelectedItems(kList, {0, 2});
    EXPECT_EQ(window.SelectedItems(kList), (std::vector<int>{0, 2}));
    EXPECT_EQ(dialog_.Count(kList, Notification::kSelectionChanged), 0);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                      list->visualItemRect(list->item(1)).center());
    EXPECT_EQ(window.SelectedItems(kList), std::vector<int>{1});
    // At least one, not exactly one: the number of notices a single click raises is left open
    // here.
    EXPECT_GE(dialog_.Count(kList, Notification::kSelectionChanged), 1);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                       list->visualItemRect(list->item(1)).center());
    EXPECT_EQ(dialog_.Count(kList, Notification::kDoubleClicked), 1);
    // The scrollable width is the one the program set (the bars it brings take their room from the
    // viewport).
    const int extent = list->viewport()->width() + 200;
    window.SetHorizontalExtent(kList, extent);
    EXPECT_EQ(list->horizontalScrollBar()->maximum(), extent - list->viewport()->width());
    EXPECT_GE(list->horizontalScrollBar()->maximum(), 200);

    auto* combo = Get<QComboBox>(window, kCombo);
    window.InsertItem(kCombo, -1, "甲");
    window.InsertItem(kCombo, -1, "乙");
    EXPECT_EQ(window.Text(kCombo), "") << "adding items leaves the edit field alone";
    window.SetSelectedItems(kCombo, {1});
    EXPECT_EQ(window.Text(kCombo), "乙");
    window.SetText(kCombo, "丙");
    // The typed text is not one of the items, so no item counts as selected any more.
    EXPECT_TRUE(window.SelectedItems(kCombo).empty());
    EXPECT_EQ(dialog_.Count(kCombo, Notification::kSelectionChanged), 0);
    // QComboBox emits this signal only for a choice made by the person, so emitting it stands for
    // one. The changes made through the window above raised no notice.
    combo->activated(0);
    EXPECT_EQ(dialog_.Count(kCombo, Notification::kSelectionChanged), 1);

    auto* tree = Get<QTreeWidget>(window, kTree);
    // InsertTreeItem returns the handle under which children are added and the item is later read.
    // The number at the end is the program's own data, given back unchanged by TreeItemData.
    TreeItem north = window.InsertTreeItem(kTree, kNoTreeItem, "北方", 1);
    TreeItem beijing = window.InsertTreeItem(kTree, north, "北京", 11);
    TreeItem south = window.InsertTreeItem(kTree, kNoTreeItem, "南方", 2);
    window.InsertTreeItem(kTree, south, "广东", 21);
    EXPECT_EQ(window.TreeItemText(kTree, beijing), "北京");
    EXPECT_EQ(window.TreeItemData(kTree, beijing), 11);
    EXPECT_EQ(dialog_.Count(kTree, Notification::kSelectionChanged), 0);
    // Acts on the widget itself, past QtWindow, and so counts as the person's doing.
    tree->setCurrentItem(tree->topLevelItem(0));
    EXPECT_EQ(window.SelectedTreeItem(kTree), north);
    EXPECT_TRUE(tree->topLevelItem(0)->isExpanded());
    // One branch open at a time.
    tree->setCurrentItem(tree->topLevelItem(1));
    EXPECT_FALSE(tree->topLevelItem(0)->isExpanded());
    EXPECT_TRUE(tree->topLevelItem(1)->isExpanded());
    EXPECT_EQ(dialog_.Count(kTree, Notification::kSelectionChanged), 2);
  });
}

// Pixels of text strokes inside `area` of `widget`'s picture: clearly darker than the white ground (a
// thin stroke such as "_" is drawn half covered, in grey).
int StrokePixels(QWidget* widget, const QRect& area) {
  // grab() draws the widget into a picture, so the result does not depend on what has reached the
  // screen.
  QImage image = widget->grab(area).toImage();
  int n = 0;
  for (int y = 0; y < image.height(); ++y) {
    // The comparison adds 1 for a dark pixel and 0 otherwise. Lightness runs from 0 to 255, so 200
    // leaves out the white ground and near-white edges but takes in a grey stroke.
    for (int x = 0; x < image.width(); ++x) n += image.pixelColor(x, y).lightness() < 200;
  }
  return n;
}

// A row of underscores, the character the Song-style face draws below the descent it reports: every
// kind of list shows it within its row, and tree rows have room around their text.
TEST_F(QtBackend, RowsHoldTheWholeTextUnderscoresIncluded) {
  // Set before the window opens, since the owner-data view asks for its text as soon as it paints.
  dialog_.item_text = "____";
  WithWindow([&](QtWindow& window) {
    const QString underscores = QStringLiteral("____");
    auto* list = Get<QListWidget>(window, kList);
    window.InsertItem(kList, -1, "____");
    auto* checks = Get<QListWidget>(window, kChecks);
    window.InsertItem(kChecks, -1, "____");
    auto* tree = Get<QTreeWidget>(window, kTree);
    window.InsertTreeItem(kTree, kNoTreeItem, "____", 0);
    window.SetVirtualItemCount(kView, 1);
    auto* view = Get<OwnerDataListView>(window, kView);
    // Lets the inserted items be laid out and drawn before their rectangles are read.
    desktop_->PaintPendingChanges();

    struct Row {
      const char* kind;
      QWidget* viewport;
      QRect rect;
    } rows[] = {
        {"list box", list->viewport(), list->visualItemRect(list->item(0))},
        {"report list", checks->viewport(), checks->visualItemRect(checks->item(0))},
        {"tree", tree->viewport(), tree->visualItemRect(tree->topLevelItem(0))},
        {"owner-data view", view->viewport(), view->ItemRect(0)},
    };
    for (const Row& row : rows) {
      SCOPED_TRACE(row.kind);
      // Measures the ink of the underscores themselves and not the font's line height, which would
      // miss a stroke drawn below the descent.
      EXPECT_GE(row.rect.height(), QFontMetrics(row.viewport->font()).boundingRect(underscores).height());
      EXPECT_GT(StrokePixels(row.viewport, row.rect), 0) << "the underscores are cut off";
    }
    // Index 2 is the tree in the table above, so the rows cannot be reordered without changing it.
    // A font 14 pixels high asks for rows of at least 18.
    EXPECT_GE(rows[2].rect.height(), QFontMetrics(tree->font()).height() + 4) << "tree rows are cramped";
    SaveScreenshot(window, "qt_rows.png");
  });
}

TEST_F(QtBackend, MessageBoxesAreWideEnoughForTheirCaption) {
  WithWindow([&](QtWindow&) {
    struct Case {
      const char* caption;
      const char* text;
    } cases[] = {{"Tallyvane", "好"}, {"提示", "创建文件失败!"}, {"一个相当长的标题: 文件对比的结果", "好"}};
    for (const Case& c : cases) {
      SCOPED_TRACE(c.caption);
      // Everything is measured inside the answer, because the box no longer exists once MessageBox
      // returns.
      int width = 0, caption_width = 0, text_width = 0, button = 0;
      Answer([&](QWidget* top) {
        auto* box = dynamic_cast<QMessageBox*>(top);
        ASSERT_NE(box, nullptr);
        width = box->width();
        QFont bold = box->font();
        // The caption is measured in bold, which is wider than the plain font and so covers title
        // bars drawn that way.
        bold.setBold(true);
        caption_width = QFontMetrics(bold).horizontalAdvance(box->windowTitle());
        text_width = QFontMetrics(box->font()).horizontalAdvance(box->text());
        button = box->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, box);
        // The distance from the start of the array is the index of the case, which gives each
        // picture a name of its own.
        SaveScreenshot(*box, "message_box_" + std::to_string(&c - cases) + ".png");
        box->buttons().front()->click();
      });
      CurrentPlatform().MessageBox(&dialog_, c.text, c.caption, kMbOk | kMbIconInformation);
      // The title bar holds the caption, the window's icon and its buttons.
      EXPECT_GE(width, caption_width + 4 * button);
      EXPECT_GT(width, text_width);
    }
  });
}

TEST_F(QtBackend, ReportListKeepsACheckBoxPerItem) {
  WithWindow([&](QtWindow& window) {
    auto* list = Get<QListWidget>(window, kChecks);
    window.InsertItem(kChecks, -1, "移动");
    window.InsertItem(kChecks, -1, "联通");
    // Only the second item is ticked, and by the program, so the first has to stay clear and no
    // notice may be raised.
    window.SetItemChecked(kChecks, 1, true);
    EXPECT_EQ(std::vector<bool>({window.ItemChecked(kChecks, 0), window.ItemChecked(kChecks, 1)}),
              std::vector<bool>({false, true}));
    EXPECT_EQ(window.ItemText(kChecks, 0), "移动");
    EXPECT_EQ(dialog_.Count(kChecks, Notification::kItemChanged), 0);
    // The person ticks the first box.
    list->item(0)->setCheckState(Qt::Checked);
    EXPECT_TRUE(window.ItemChecked(kChecks, 0));
    EXPECT_EQ(dialog_.Count(kChecks, Notification::kItemChanged), 1);
  });
}

TEST_F(QtBackend, PaneStandsOverTheControlsUntilDestroyed) {
  WithWindow([&](QtWindow& window) {
    Rect over = window.ControlRect(kView);
    window.CreatePane(kPane, over);
    Rect pane = window.ControlRect(kPane);
    // The pane takes exactly the rectangle given, edge by edge, without a border added around it.
    EXPECT_EQ(std::vector<int>({pane.left, pane.top, pane.right, pane.bottom}),
              std::vector<int>({over.left, over.top, over.right, over.bottom}));
    QPoint middle((over.left + over.right) / 2, (over.top + over.bottom) / 2);
    QWidget* pane_widget = window.ControlWidget(kPane);
    // childAt returns the innermost widget at the point, which may be a child of the pane, such as
    // its viewport. Both the pane itself and anything inside it count as a hit.
    EXPECT_TRUE(window.childAt(middle) == pane_widget || pane_widget->isAncestorOf(window.childAt(middle)));
    window.SetVisible(kPane, false);
    EXPECT_FALSE(window.Visible(kPane));
    // The same two-way test for the list view: hiding the pane uncovers the control beneath and
    // does not destroy it.
    EXPECT_TRUE(window.childAt(middle) == window.ControlWidget(kView) ||
                window.ControlWidget(kView)->isAncestorOf(window.childAt(middle)));
    window.DestroyControl(kPane);
    // After DestroyControl the id is unknown to the window, and asking about it throws. Hiding a
    // pane and destroying it are therefore not interchangeable.
    EXPECT_THROW(window.Visible(kPane), std::logic_error);
  });
}

TEST_F(QtBackend, StaticsReportClicksOnlyWhenTheyNotify) {
  WithWindow([&](QtWindow& window) {
    auto* label = Get<QLabel>(window, kLabel);
    QTest::mouseClick(label, Qt::LeftButton);
    EXPECT_EQ(dialog_.Count(kLabel, Notification::kClicked), 0);
    QTest::mouseClick(Get<QLabel>(window, kNotifyLabel), Qt::LeftButton);
    EXPECT_EQ(dialog_.Count(kNotifyLabel, Notification::kClicked), 1);
    // A link label asks for clicks and for the hand when it takes the static over.
    window.SetNotify(kLabel, true);
    window.SetHandCursor(kLabel, true);
    QTest::mouseClick(label, Qt::LeftButton);
    // The right button raises nothing: the count after both clicks is 1, from the left one.
    QTest::mouseClick(label, Qt::RightButton);
    EXPECT_EQ(dialog_.Count(kLabel, Notification::kClicked), 1);
    EXPECT_EQ(label->cursor().shape(), Qt::PointingHandCursor);
    window.SetHandCursor(kLabel, false);
    EXPECT_EQ(label->cursor().shape(), Qt::ArrowCursor);
    window.SetEnabled(kLabel, false);
    // A disabled static stays silent even though it still asks for notices, so the count does not
    // move.
    QTest::mouseClick(label, Qt::LeftButton);
    EXPECT_EQ(dialog_.Count(kLabel, Notification::kClicked), 1);
  });
}

TEST_F(QtBackend, TextColorsPaintTheCharactersAndTheGroundBehindThemOnly) {
  WithWindow([&](QtWindow& window) {
    auto* label = Get<QLabel>(window, kLabel);
    auto count = [](const QImage& image, const std::function<bool(QColor)>& is) {
      int n = 0;
      for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) n += is(image.pixelColor(x, y));
      }
      return n;
    };
    // The limits are loose because smoothed strokes blend blue with the ground, and few pixels
    // hold the pure colour.
    auto blue = [](QColor c) { return c.blue() > 200 && c.red() < 150 && c.green() < 150; };

    // The number is a colour in the Windows order 0x00BBGGRR, so 0x00FF0000 is blue and not red,
    // as the palette check on the next line shows.
    window.SetTextColors(kLabel, 0x00FF0000, Rgb(255, 255, 224));
    EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    QImage image = label->grab().toImage();
    EXPECT_GT(count(image, [](QColor c) { return c == QColor(255, 255, 224); }), 0);
    EXPECT_GT(count(image, blue), 0) << "no stroke of the text is blue";
    // The two characters take far less than the control's width; the rest keeps the window's ground.
    EXPECT_NE(image.pixelColor(image.width() - 2, image.height() / 2), QColor(255, 255, 224));

    // The ground a link label asks for is the dialog's colour where the program was designed; here the
    // characters stand on this window's own ground.
    window.SetTextColors(kLabel, 0x00FF0000, kDialogFaceColor);
    image = label->grab().toImage();
    const QColor ground = window.palette().color(QPalette::Window);
    // A condition for the next check: if the window's ground already had this colour, finding none
    // of it in the label would say nothing.
    ASSERT_NE(ground, QColor(236, 233, 216));
    // kDialogFaceColor is taken as "no ground of its own", so its colour appears nowhere and the
    // label shows what lies behind it.
    EXPECT_EQ(count(image, [](QColor c) { return c == QColor(236, 233, 216); }), 0);
    EXPECT_GT(count(image, blue), 0);
    EXPECT_EQ(image.pixelColor(image.width() - 2, image.height() / 2), ground);
  });
}

// Records the addresses handed to the shell instead of starting a browser.
class ShellRecorder : public Platform {
 public:
  // Everything but ShellOpen answers as if the person had cancelled or nothing was there, since
  // only links are of interest here.
  int RunModal(Dialog&) override { return IDCANCEL; }
  int MessageBox(Dialog*, std::string_view, std::string_view, unsigned) override { return IDOK; }
  std::optional<std::vector<std::string>> OpenFiles(Dialog*, const OpenFileOptions&, FolderPurpose) override {
    return {};
  }
  std::optional<std::string> SaveFile(Dialog*, const SaveFileOptions&, FolderPurpose) override { return {}; }
  std::optional<std::string> BrowseFolder(std::string_view, FolderPurpose) override { return {}; }
  std::optional<std::string> ClipboardText() override { return {}; }
  bool SetClipboardText(std::string_view) override { return false; }
  bool ShellOpen(std::string_view address) override {
    // The address is copied into a string, because the view may point at text that is gone after
    // the call.
    opened.emplace_back(address);
    return true;
  }
  bool StartProgram(const std::vector<std::string>&) override { return false; }
  void ShowTextWindow(Dialog*, std::string_view, std::string_view) override {}
  void Beep() override {}
  std::vector<std::string> opened;
};

TEST_F(QtBackend, PaneShowsAPageAndLetsOnlyWebLinksOut) {
  WithWindow([&](QtWindow& window) {
    window.CreatePane(kPane, window.ControlRect(kView));
    auto* browser = Get<QTextBrowser>(window, kPane);
    // The bytes are in code page 936 and the last member says that the text is HTML. The expected
    // title shows that they are decoded by the page number given and not taken as UTF-8.
    window.ShowPage(
        kPane,
        {"<html><body><p>\xcd\xa8\xd6\xaa</p><img src=\"file:///etc/hostname\"></body></html>", 936, true});
    EXPECT_TRUE(browser->toPlainText().startsWith(QString::fromUtf16(u"通知")))
        << FromQString(browser->toPlainText());
    // Nothing a page refers to is read, not even a file of this machine.
    QTemporaryDir folder;
    QString picture = folder.filePath(QStringLiteral("p.png"));
    // The picture really exists and can be read, so a null resource below means that it was
    // refused and not that it was missing.
    ASSERT_TRUE(QImage(4, 4, QImage::Format_RGB32).save(picture));
    window.ShowPage(
        kPane, {"<img src=\"" + QUrl::fromLocalFile(picture).toString().toStdString() + "\">", 936, true});
    // Drawing the page is the moment at which a browser would fetch the picture.
    browser->grab();
    EXPECT_TRUE(
        browser->document()->resource(QTextDocument::ImageResource, QUrl::fromLocalFile(picture)).isNull());
    EXPECT_TRUE(
        browser->document()->resource(QTextDocument::ImageResource, QUrl(QStringLiteral("p.png"))).isNull());
    // With the last member false the text is shown as it stands, tags included, here decoded from
    // UTF-8 (code page 65001).
    window.ShowPage(kPane, {"<b>\xe9\x80\x9a\xe7\x9f\xa5</b> <i>x</i>", 65001, false});
    EXPECT_EQ(browser->toPlainText(), QString::fromUtf16(u"<b>通知</b> <i>x</i>"));

    ShellRecorder shell;
    InstallPlatform(&shell);
    for (const char* link : {"http://example.org/a", "https://example.org/b", "file:///etc/passwd",
                             "/usr/bin/xterm", "javascript:alert(1)"}) {
      // Emitting the signal stands for a click on the link. Only http and https may reach
      // ShellOpen; a file address, a bare path and a script must not.
      emit browser->anchorClicked(QUrl(QString::fromLatin1(link)));
    }
    // Has to happen before `shell` goes out of scope, or the installed platform would point to an
    // object that no longer exists.
    InstallPlatform(&desktop_->platform());
    EXPECT_EQ(shell.opened, (std::vector<std::string>{"http://example.org/a", "https://example.org/b"}));
  });
}

// A dialog opened by a handler of another.
TEST_F(QtBackend, NestedModalRunBelongsToTheWindowUnderIt) {
  WithWindow([&](QtWindow& window) {
    RecordingDialog inner;
    QWidget* owner = nullptr;
    size_t open = 0;
    // Fires in the inner RunModal's loop, the only time at which both windows are open. What is
    // checked after the run is stored here.
    QTimer::singleShot(0, [&] {
      QtWindow* top = desktop_->platform().TopWindow();
      // The inner window is a child of the one beneath it, which keeps it in front and ties it to
      // that window.
      owner = top->parentWidget();
      open = desktop_->platform().windows().size();
      // Input goes to the window on top only.
      EXPECT_TRUE(window.isModal() && top->isModal());
      QTest::keyClick(top, Qt::Key_Escape);
    });
    EXPECT_EQ(CurrentPlatform().RunModal(inner), IDCANCEL);
    EXPECT_EQ(owner, &window);
    EXPECT_EQ(open, 2u);
    EXPECT_EQ(desktop_->platform().TopWindow(), &window);
    // The peer lives only as long as the run, so after RunModal the inner dialog can no longer be
    // asked about its controls.
    EXPECT_FALSE(inner.has_window());
  });
}

TEST_F(QtBackend, ClipboardTextCrossesAsUnicode) {
  WithWindow([&](QtWindow&) {
    // The line break goes through as \r\n on the way to the clipboard, neither shortened nor
    // doubled.
    EXPECT_TRUE(CurrentPlatform().SetClipboardText("13800000000\r\n号码"));
    EXPECT_EQ(QApplication::clipboard()->text(), QString::fromUtf16(u"13800000000\r\n号码"));
    QApplication::clipboard()->setText(QString::fromUtf16(u"粘贴 13900000000"));
    EXPECT_EQ(CurrentPlatform().ClipboardText(), std::optional<std::string>("粘贴 13900000000"));
    // Made with new and never deleted here, because the clipboard takes ownership in setMimeData.
    auto* image_only = new QMimeData;
    image_only->setData(QStringLiteral("image/png"), QByteArray("\x89PNG"));
    QApplication::clipboard()->setMimeData(image_only);
    // Without text the result is nullopt and not an empty string, so callers can tell the two
    // apart.
    EXPECT_EQ(CurrentPlatform().ClipboardText(), std::nullopt);
  });
}

// What a file dialog showed when it opened.
struct FileDialogSeen {
  // These are copied out while the dialog is open, since the dialog is gone when the call that
  // showed it returns.
  QFileDialog::FileMode mode{};
  std::string start;  // UTF-8, so that a failure prints readably
  QStringList filters;
  bool confirms_overwrite = false;
};

TEST_F(QtBackend, FileDialogsStartWhereTheirPurposeLeftOffAndReturnGbkPaths) {
  QTemporaryDir root;
  ASSERT_TRUE(root.isValid());
  // Kept so that the last step can put it back. The profile is shared by the whole process, and
  // later tests would otherwise use a file in a deleted folder.
  const std::string profile_before = Profile().path().native();
  // A new, empty profile makes sure that no folder is remembered at the start.
  SetProfilePath(root.filePath(QStringLiteral("profile.ini")).toStdString());
  const QString numbers = root.filePath(QString::fromUtf16(u"号码"));
  const QString exports = root.filePath(QStringLiteral("exports"));
  const QString output = root.filePath(QStringLiteral("output"));
  for (const QString& folder : {numbers, exports, output}) ASSERT_TRUE(QDir().mkpath(folder));
  QString first = numbers + QString::fromUtf16(u"/号码一.txt");
  QString second = numbers + QStringLiteral("/b.txt");
  for (const QString& path : {first, second}) {
    // The files have to exist, as a dialog for existing files does not accept names it cannot
    // find.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  // Runs `open` and answers the file dialog it shows: chooses `names` in `folder` (no names: the folder
  // itself), or cancels when `folder` is empty. Returns what the dialog showed when it opened.
  auto answered = [](const std::function<void()>& open, const QString& folder, const QStringList& names) {
    FileDialogSeen seen;
    QTimer::singleShot(0, [&seen, folder, names] {
      auto* dialog = dynamic_cast<QFileDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      // Read before anything is changed, because setDirectory below would overwrite the starting
      // folder.
      seen = {dialog->fileMode(), dialog->directory().absolutePath().toStdString(), dialog->nameFilters(),
              !dialog->testOption(QFileDialog::DontConfirmOverwrite)};
      if (folder.isEmpty()) {
        dialog->reject();
        return;
      }
      dialog->setDirectory(folder);
      // Builds the form the name field uses for several files, each in quotes with a space
      // between: "x.txt" "b.txt".
      if (!names.isEmpty()) dialog->selectFile(u'"' + names.join(QStringLiteral("\" \"")) + u'"');
      // accept() is protected in QFileDialog, so it is called by name through the meta-object.
      QMetaObject::invokeMethod(dialog, "accept");
    });
    open();
    return seen;
  };

  WithWindow([&](QtWindow&) {
    Platform& platform = CurrentPlatform();
    OpenFileOptions several;
    several.multiple_selection = true;
    std::optional<std::vector<std::string>> opened;
    // Overwrites `opened` on each run, so a cancelled dialog leaves nullopt and not the paths of
    // the run before.
    auto import = [&] { opened = platform.OpenFiles(&dialog_, several, FolderPurpose::kImport); };

    FileDialogSeen seen = answered(import, numbers, {QFileInfo(first).fileName(), QStringLiteral("b.txt")});
    EXPECT_EQ(seen.mode, QFileDialog::ExistingFiles);
    EXPECT_EQ(seen.start, QDir::homePath().toStdString()) << "nothing is remembered yet";
    EXPECT_EQ(seen.filters, QStringList{QString::fromUtf16(u"文本文件(*.txt)")});
    ASSERT_TRUE(opened.has_value());
    std::vector<std::string> paths = *opened;
    // The order of the chosen files is not part of the contract, so both lists are sorted before
    // they are compared.
    std::sort(paths.begin(), paths.end());
    std::vector<std::string> wanted{FromQString(second), FromQString(first)};
    std::sort(wanted.begin(), wanted.end());
    EXPECT_EQ(paths, wanted);

    // The next import opens where the last one chose from; other purposes keep their own folders.
    EXPECT_EQ(answered(import, {}, {}).start, numbers.toStdString());
    EXPECT_EQ(opened, std::nullopt);
    EXPECT_EQ(
        answered([&] { platform.OpenFiles(&dialog_, several, FolderPurpose::kFileToolsInputs); }, {}, {})
            .start,
        QDir::homePath().toStdString());

    std::optional<std::string> saved;
    auto save = [&] { saved = platform.SaveFile(&dialog_, SaveFileOptions{}, FolderPurpose::kExport); };
    seen = answered(save, exports, {QString::fromUtf16(u"结果.txt")});
    EXPECT_TRUE(seen.confirms_overwrite);
    EXPECT_EQ(saved, FromQString(exports + QString::fromUtf16(u"/结果.txt")));
    // The folder of the saved file is remembered for kExport, not the file's name, and cancelling
    // leaves it alone.
    EXPECT_EQ(answered(save, {}, {}).start, exports.toStdString());
    EXPECT_EQ(saved, std::nullopt);

    std::optional<std::string> folder;
    auto browse = [&] { folder = platform.BrowseFolder("设置路径", FolderPurpose::kOutputFolder); };
    seen = answered(browse, output, {});
    EXPECT_EQ(seen.mode, QFileDialog::Directory);
    EXPECT_EQ(folder, FromQString(output));
    EXPECT_EQ(answered(browse, {}, {}).start, output.toStdString());

    // A remembered folder that has gone opens the home folder again.
    ASSERT_TRUE(QDir(numbers).removeRecursively());
    EXPECT_EQ(answered(import, {}, {}).start, QDir::homePath().toStdString());

    // A name typed without an extension takes that of the type chosen, unless it is the first type.
    for (const auto& [filter, wanted_name] : {std::pair{0, "out"}, std::pair{1, "out.xlsx"}}) {
      // The init-capture copies `filter` from the structured binding, which C++17 does not let a
      // lambda capture directly.
      QTimer::singleShot(0, [&, filter = filter] {
        auto* dialog = dynamic_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->setDirectory(exports);
        dialog->selectNameFilter(dialog->nameFilters().value(filter));
        // Selecting a filter from code does not emit this signal as a person's choice does, so it
        // is emitted by hand for anything that adjusts the extension to the chosen type.
        emit dialog->filterSelected(dialog->nameFilters().value(filter));
        dialog->selectFile(QStringLiteral("out"));
        QMetaObject::invokeMethod(dialog, "accept");
      });
      auto typed = platform.SaveFile(
          &dialog_, SaveFileOptions{.filter = "文本文件(*.txt)|*.txt|Excel 文件(*.xlsx)|*.xlsx||"},
          FolderPurpose::kExport);
      ASSERT_TRUE(typed.has_value());
      // With the first type "out" stays as typed; with the second it becomes "out.xlsx".
      EXPECT_EQ(QFileInfo(ToQString(*typed)).fileName(), QString::fromLatin1(wanted_name));
    }
  });
  // The choices stand in the profile store for the next run.
  EXPECT_EQ(Profile().GetProfileString(kFoldersSection, FolderKey(FolderPurpose::kExport), ""),
            FromQString(exports));
  SetProfilePath(profile_before);
}

// Names typed into the file dialog in one go are all taken, whatever their kinds, and the dialog opens
// on the first of its filters, at a size that shows the names, sizes and dates of a folder.
TEST_F(QtBackend, FileDialogTakesEveryTypedNameAndOpensOnItsFirstFilter) {
  QTemporaryDir root;
  for (const char* name : {"a.txt", "b.txt", "c.csv"}) {
    QFile file(root.filePath(QString::fromLatin1(name)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  WithWindow([&](QtWindow&) {
    QString selected_filter;
    QSize size;
    QTimer::singleShot(0, [&] {
      auto* dialog = dynamic_cast<QFileDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      // Taken before the folder and the names are set, so it is the filter the dialog chose by
      // itself.
      selected_filter = dialog->selectedNameFilter();
      size = dialog->size();
      dialog->setDirectory(root.path());
      // This is the object name of the field in Qt's own file dialog. A native dialog has no such
      // child, and the test would stop at the next check.
      auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      ASSERT_NE(name, nullptr);
      // The names as the field holds them once typed; the dialog selects those its filter shows.
      name->setFocus();
      name->setText(QStringLiteral("\"a.txt\" \"b.txt\" \"c.csv\""));
      // Gives the dialog time to react to the text. It selects the names its filter shows, and the
      // hidden .csv must survive that in the typed text.
      QTest::qWait(200);
      SaveScreenshot(*dialog, "file_dialog.png");
      QMetaObject::invokeMethod(dialog, "accept");
    });
    // The text files' filter first: the .csv is not shown, yet it was typed.
    OpenFileOptions options;
    options.multiple_selection = true;
    options.filter = "文本文件(*.txt)|*.txt|所有支持的文件|*.txt;*.csv||";
    auto paths = CurrentPlatform().OpenFiles(&dialog_, options, FolderPurpose::kImport);
    EXPECT_EQ(selected_filter, QString::fromUtf16(u"文本文件(*.txt)"));
    EXPECT_GE(size.width(), 800);
    ASSERT_TRUE(paths.has_value());
    std::vector<std::string> names;
    for (const std::string& path : *paths) names.push_back(QFileInfo(QString::fromStdString(path)).fileName().toStdString());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"a.txt", "b.txt", "c.csv"}));
  });
}

TEST(FileDialogFilters, BecomeQtNameFilters) {
  struct Case {
    // The input is a row of label and pattern pairs divided by "|", with "||" at the end. Qt reads
    // the patterns from the brackets at the end of a name and wants spaces between them, so
    // "*.txt;*.csv" becomes "(*.txt *.csv)". A label without brackets gets them, a list already in
    // the label is rewritten, and a single pattern is left as it is. Empty input gives no filters.
    const char* filter;
    QStringList expected;
  } cases[] = {
      {"文本文件(*.txt)|*.txt||", {QString::fromUtf16(u"文本文件(*.txt)")}},
      {"号码文件|*.txt;*.csv|所有文件 (*.*)|*.*||",
       {QString::fromUtf16(u"号码文件 (*.txt *.csv)"), QString::fromUtf16(u"所有文件 (*.*)")}},
      {"Excel 文件(*.xlsx;*.xls)|*.xlsx;*.xls|所有支持的文件|*.txt;*.xlsx||",
       {QString::fromUtf16(u"Excel 文件 (*.xlsx *.xls)"),
        QString::fromUtf16(u"所有支持的文件 (*.txt *.xlsx)")}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(FileDialogFilters(c.filter), c.expected) << c.filter;
}

TEST(MissingDisplay, EndsTheProgramWithOneLineInsteadOfCrashing) {
  // In this style the child process starts the test program anew instead of forking in the middle
  // of it, which matters because Qt may have started threads by now.
  testing::FLAGS_gtest_death_test_style = "threadsafe";
  // Runs inside the child process of EXPECT_EXIT, so the changes to the environment do not reach
  // the other tests.
  auto run_with = [](const char* display) {
    // With this variable set, Qt could choose a platform that needs no display, and the run would
    // succeed.
    unsetenv("QT_QPA_PLATFORM");
    if (display) {
      setenv("DISPLAY", display, 1);
    } else {
      unsetenv("DISPLAY");
    }
    bool ran = false;
    int code = RunOnQtDesktop(1, nullptr, [&ran] { ran = true; });
    // Reports 99 when the body ran, a code that cannot be mistaken for the expected 1.
    std::exit(ran ? 99 : code);
  };
  // The pattern starts with ^ and allows no line break before the last one, so the message has to
  // be a single line with nothing before or after it.
  EXPECT_EXIT(run_with(nullptr), testing::ExitedWithCode(1),
              "^Tallyvane: no display to open windows on [(]DISPLAY is not set[)][^\n]*\n$");
  // A display number nobody serves.
  EXPECT_EXIT(run_with(":917"), testing::ExitedWithCode(1), "cannot connect to DISPLAY :917");
}

TEST(MissingDisplay, OffscreenCountsAsADisplay) {
  // The platform name decides before DISPLAY is looked at: with offscreen the reason is empty
  // although DISPLAY is not set, while xcb gives one.
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  unsetenv("DISPLAY");
  EXPECT_EQ(MissingDisplayReason(), "");
  setenv("QT_QPA_PLATFORM", "xcb", 1);
  EXPECT_NE(MissingDisplayReason(), "");
}

}  // namespace
