/*
 * Drives the Qt backend from a test: it owns the application object and the platform, sends clicks
 * and keys to the window on top, and answers modal windows. A modal box holds up the call that
 * opened it, so answers are queued beforehand and given from a timer that fires inside the box's
 * own event loop. AnswerModalBoxes therefore has to be called before the action that opens a box.
 * Clicks, keys and size changes go through State::Top, which throws when no window is open.
 */
#include "framework/qt/offscreen_desktop.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>
#include <QLabel>
#include <QMessageBox>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QStyleFactory>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <deque>
#include <map>
#include <stdexcept>

#include "framework/qt/owner_data_list_view.h"
#include "framework/qt/qt_desktop.h"
#include "framework/qt/qt_platform.h"
#include "framework/qt/qt_text.h"
#include "framework/qt/qt_window.h"

namespace {

// Runs `callback` once, right after `window` has finished its first paint.
class FirstPaintWatcher : public QObject {
 public:
  FirstPaintWatcher(QWidget* window, std::function<void()> callback) : callback_(std::move(callback)) {
    window->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && !fired_) {
      fired_ = true;
      watched->removeEventFilter(this);
      // The paint in progress also paints the children; the callback runs once it is over.
      QTimer::singleShot(0, this, [this] { callback_(); });
    }
    // False lets the event go on to the window; the filter only observes.
    return false;
  }

 private:
  std::function<void()> callback_;
  bool fired_ = false;
};

// Writes down the paints of one control.
class PaintWatcher : public QObject {
 public:
  // `paints` and `clock` are held by reference and must outlive the watcher.
  PaintWatcher(QWidget* widget, std::vector<SeenPaint>& paints, const QElapsedTimer& clock)
      : widget_(widget), paints_(paints), clock_(clock) {
    widget->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::Paint) return false;
    // A control that is neither a label nor a progress bar is still written down, with an empty
    // text.
    std::string shown;
    if (auto* label = dynamic_cast<QLabel*>(widget_.data())) shown = FromQString(label->text());
    if (auto* bar = dynamic_cast<QProgressBar*>(widget_.data())) shown = std::to_string(bar->value());
    // Nanoseconds become milliseconds: 2,500,000 ns is kept as 2.5.
    paints_.push_back({static_cast<double>(clock_.nsecsElapsed()) / 1e6, shown});
    return false;
  }

 private:
  QPointer<QWidget> widget_;
  std::vector<SeenPaint>& paints_;
  const QElapsedTimer& clock_;
};

}  // namespace

struct OffscreenDesktop::State {
  // QApplication keeps using argc and argv after its constructor, so they live here, beside it,
  // and not on a stack. The array ends in a null pointer, as main's does.
  int argc = 1;
  char name[16] = "tallyvane-test";
  char* argv[2] = {name, nullptr};
  std::unique_ptr<QApplication> application;
  QtPlatform platform;

  QTimer answering;
  // Each kind of window has its own queue, used first in, first out; an answer waits there until a
  // window of its kind opens.
  std::deque<std::string> message_answers;
  std::deque<std::vector<std::string>> file_answers;
  std::deque<std::function<void()>> window_answers;
  QElapsedTimer clock;
  std::vector<SeenMessageBox> seen_boxes;
  // The modal window answered last. The pointer turns null when that window is destroyed, so a
  // later window at the same address is not mistaken for it.
  QPointer<QWidget> last_answered;
  std::map<int, std::vector<SeenPaint>> paints;
  // Declared after `clock` and `paints`, which the watchers refer to, so that the watchers are
  // destroyed first.
  std::vector<std::unique_ptr<PaintWatcher>> watchers;

  QtWindow& Top() const {
    QtWindow* window = platform.TopWindow();
    if (!window) throw std::logic_error("no window is open");
    return *window;
  }
  void AnswerWhatIsOpen();
};

namespace {

std::string DefaultButtonText(QMessageBox& box) {
  QPushButton* button = box.defaultButton();
  return button ? FromQString(button->text()) : std::string();
}

}  // namespace

void OffscreenDesktop::State::AnswerWhatIsOpen() {
  QWidget* top = QApplication::activeModalWidget();
  // The timer keeps ticking while an answered window is still open; that window is passed by until
  // another one becomes the active modal window.
  if (!top || top == last_answered) return;
  // Only a window lying over another of the program's windows takes a queued answer; the bottom
  // one belongs to the test. With nothing queued the window is left unmarked, so an answer queued
  // later still reaches it.
  if (platform.windows().size() > 1 && top == platform.TopWindow() && !window_answers.empty()) {
    last_answered = top;
    std::function<void()> answer = std::move(window_answers.front());
    window_answers.pop_front();
    answer();
    return;
  }
  if (auto* box = dynamic_cast<QMessageBox*>(top)) {
    last_answered = box;
    seen_boxes.push_back({FromQString(box->windowTitle()), FromQString(box->text()), DefaultButtonText(*box)});
    if (message_answers.empty()) {
      QTest::keyClick(box, Qt::Key_Return);
      return;
    }
    const QString wanted = ToQString(message_answers.front());
    message_answers.pop_front();
    for (QAbstractButton* button : box->buttons()) {
      // The whole label has to match, including an ampersand that marks a mnemonic.
      if (button->text() == wanted) {
        button->click();
        return;
      }
    }
    throw std::logic_error("the message box has no button " + wanted.toStdString());
  }
  if (auto* dialog = dynamic_cast<QFileDialog*>(top)) {
    last_answered = dialog;
    if (file_answers.empty()) {
      dialog->reject();
      return;
    }
    QStringList names;
    for (const std::string& path : file_answers.front()) names << QFile::decodeName(path.c_str());
    file_answers.pop_front();
    dialog->setDirectory(QFileInfo(names.front()).absolutePath());
    QStringList quoted;
    // Several names go to the dialog as one text, each in quotes: /tmp/a.txt and /tmp/b.txt become
    // "a.txt" "b.txt" in the folder /tmp. A single name goes without quotes.
    for (const QString& name : names) quoted << u'"' + QFileInfo(name).fileName() + u'"';
    dialog->selectFile(quoted.size() == 1 ? QFileInfo(names.front()).fileName() : quoted.join(u' '));
    // accept is a protected slot of QFileDialog, so it is called by name through the meta-object.
    QMetaObject::invokeMethod(dialog, "accept");
  }
}

// The order matters: QApplication reads the platform variable when it is created, so the variable
// is set before it, while the style, the font and the platform's installation follow it.
OffscreenDesktop::OffscreenDesktop(bool on_display) {
  // A test or benchmark never needs a real screen, and CI has none.
  if (!on_display) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  state_ = std::make_unique<State>();
  state_->clock.start();
  state_->application = std::make_unique<QApplication>(state_->argc, state_->argv);
  QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
  UseDesktopUiFont();
  InstallPlatform(&state_->platform);
}

// Uninstalls the platform while it still exists. The application is then reset by hand, because
// the members' reverse order of destruction would otherwise take the platform away before it.
OffscreenDesktop::~OffscreenDesktop() {
  InstallPlatform(nullptr);
  state_->application.reset();
}

QtPlatform& OffscreenDesktop::platform() { return state_->platform; }

int OffscreenDesktop::RunPainted(Dialog& dialog, const std::function<void(WindowPeer&)>& while_open) {
  std::unique_ptr<FirstPaintWatcher> watcher;
  // Windows of other dialogs shown during the run are passed over, and the watcher is made only
  // once, so `while_open` runs at most once.
  state_->platform.SetWindowShownHook([&](QtWindow& window) {
    if (&window.dialog() != &dialog || watcher) return;
    watcher = std::make_unique<FirstPaintWatcher>(&window, [&dialog, &window, &while_open] {
      while_open(window);
      if (!dialog.end_requested()) dialog.EndDialog(IDCANCEL);
    });
  });
  int result = CurrentPlatform().RunModal(dialog);
  // The hook refers to locals of this call and must not outlast it.
  state_->platform.SetWindowShownHook(nullptr);
  return result;
}

void OffscreenDesktop::PaintPendingChanges() {
  // What the event loop does next after a handler returns: the posted updates are painted.
  QApplication::processEvents();
}

// Does nothing when no window is open or the control is not an owner-data list view, where Click
// would throw.
void OffscreenDesktop::ScrollToItem(int id, int item) {
  QtWindow* window = state_->platform.TopWindow();
  if (!window) return;
  if (auto* view = dynamic_cast<OwnerDataListView*>(window->ControlWidget(id))) view->EnsureVisible(item);
}

bool SaveScreenshot(QWidget& widget, const std::string& file_name) {
  const char* build = std::getenv("TALLYVANE_BUILD_DIR");
  QString folder = QString::fromUtf8(build ? build : ".") + QStringLiteral("/screenshots");
  // mkpath creates missing parent folders too, and succeeds when the folder is already there.
  QDir().mkpath(folder);
  return widget.grab().save(folder + u'/' + QString::fromStdString(file_name), "PNG");
}

void OffscreenDesktop::Click(int id) {
  auto* button = dynamic_cast<QAbstractButton*>(state_->Top().ControlWidget(id));
  if (!button) throw std::logic_error("control " + std::to_string(id) + " is not a button");
  QTest::mouseClick(button, Qt::LeftButton);
}

void OffscreenDesktop::Focus(int id) {
  QtWindow& window = state_->Top();
  // Qt gives the keyboard focus only to a widget of the active window, so the window is made
  // active before the control asks for it.
  window.activateWindow();
  QApplication::setActiveWindow(&window);
  window.ControlWidget(id)->setFocus(Qt::MouseFocusReason);
}

namespace {
Qt::Key QtKey(DesktopKey key) {
  switch (key) {
    case DesktopKey::kEnter:
      // Key_Return is the main Enter key; Qt's Key_Enter stands for the one on the keypad.
      return Qt::Key_Return;
    case DesktopKey::kEscape:
      return Qt::Key_Escape;
    case DesktopKey::kF1:
      return Qt::Key_F1;
    case DesktopKey::kTab:
      return Qt::Key_Tab;
    case DesktopKey::kBacktab:
      return Qt::Key_Backtab;
    case DesktopKey::kLeft:
      return Qt::Key_Left;
    case DesktopKey::kRight:
      return Qt::Key_Right;
    case DesktopKey::kUp:
      return Qt::Key_Up;
    case DesktopKey::kDown:
      return Qt::Key_Down;
  }
  return Qt::Key_unknown;
}

// The focused widget counts only if it is `window` or lies inside it; otherwise the window itself
// receives the key.
QWidget* KeyboardTarget(QtWindow& window) {
  QWidget* focus = QApplication::focusWidget();
  return focus && (focus == &window || window.isAncestorOf(focus)) ? focus : &window;
}
}  // namespace

// Backtab is sent with Shift held, as it arrives when a person presses Shift+Tab.
void OffscreenDesktop::PressKey(DesktopKey key) {
  QTest::keyClick(KeyboardTarget(state_->Top()), QtKey(key),
                  key == DesktopKey::kBacktab ? Qt::ShiftModifier : Qt::NoModifier);
}

void OffscreenDesktop::TypeKeys(std::string_view text) {
  // The target is looked up anew for each character, because a key may move the focus or change
  // which window is on top.
  for (char c : text) QTest::keyClick(KeyboardTarget(state_->Top()), c);
}

int OffscreenDesktop::FocusedControl() const {
  QtWindow* window = state_->platform.TopWindow();
  return window ? window->ControlIdOf(QApplication::focusWidget()) : -1;
}

std::string OffscreenDesktop::ControlText(int id) const { return state_->Top().Text(id); }

// To be called once, since each call connects another handler to the timer. The captured raw
// pointer stays valid because State owns the timer.
void OffscreenDesktop::AnswerModalBoxes() {
  state_->answering.setInterval(5);
  QObject::connect(&state_->answering, &QTimer::timeout, [state = state_.get()] { state->AnswerWhatIsOpen(); });
  state_->answering.start();
}

void OffscreenDesktop::QueueMessageBoxAnswer(std::string button_text) {
  state_->message_answers.push_back(std::move(button_text));
}

// `native_paths` must hold at least one path. The dialog is set to the folder of the first; of the
// others only the file names are used, so they have to lie in the same folder.
void OffscreenDesktop::QueueFileDialogAnswer(std::vector<std::string> native_paths) {
  state_->file_answers.push_back(std::move(native_paths));
}

const std::vector<SeenMessageBox>& OffscreenDesktop::seen_message_boxes() const { return state_->seen_boxes; }

void OffscreenDesktop::WatchPaints(int id) {
  // References into a std::map stay valid when other ids are added, so earlier watchers keep
  // writing to their own lists.
  std::vector<SeenPaint>& paints = state_->paints[id];
  paints.clear();
  state_->watchers.push_back(std::make_unique<PaintWatcher>(state_->Top().ControlWidget(id), paints, state_->clock));
}

double OffscreenDesktop::ClockMs() const { return static_cast<double>(state_->clock.nsecsElapsed()) / 1e6; }

void OffscreenDesktop::QueueWindowAnswer(std::function<void()> answer) {
  state_->window_answers.push_back(std::move(answer));
}

// An id that was never watched gives an empty list, because operator[] creates the entry. The
// method can still be const, as the State behind the pointer is not.
const std::vector<SeenPaint>& OffscreenDesktop::paints(int id) const { return state_->paints[id]; }

std::pair<int, int> OffscreenDesktop::TopWindowSize() const {
  QSize size = state_->Top().size();
  return {size.width(), size.height()};
}

std::pair<int, int> OffscreenDesktop::TopWindowPosition() const {
  QPoint at = state_->Top().pos();
  return {at.x(), at.y()};
}

void OffscreenDesktop::ResizeTopWindow(int width, int height) {
  state_->Top().resize(width, height);
  // Handles the events the new size has posted, so that the caller finds the window laid out.
  QApplication::processEvents();
}

void OffscreenDesktop::MoveTopWindow(int x, int y) {
  state_->Top().move(x, y);
  QApplication::processEvents();
}

void OffscreenDesktop::MaximizeTopWindow() {
  state_->Top().showMaximized();
  QApplication::processEvents();
}

bool OffscreenDesktop::TopWindowMaximized() const { return state_->Top().isMaximized(); }

std::string OffscreenDesktop::TopWindowFontFamily() const {
  return FromQString(state_->Top().font().family());
}

std::string OffscreenDesktop::MessageBoxFontFamily() const {
  // Asks for the font set for the widget class, so no message box needs to be open.
  return FromQString(QApplication::font("QMessageBox").family());
}

bool OffscreenDesktop::SaveTopWindowScreenshot(const std::string& file_name) {
  return SaveScreenshot(state_->Top(), file_name);
}
