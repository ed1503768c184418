#include "framework/qt/offscreen_desktop.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QStyleFactory>
#include <QTimer>
#include <cstdlib>

#include "framework/qt/owner_data_list_view.h"
#include "framework/qt/qt_platform.h"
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
    return false;
  }

 private:
  std::function<void()> callback_;
  bool fired_ = false;
};

}  // namespace

struct OffscreenDesktop::State {
  int argc = 1;
  char name[16] = "tallyvane-test";
  char* argv[2] = {name, nullptr};
  std::unique_ptr<QApplication> application;
  QtPlatform platform;
};

OffscreenDesktop::OffscreenDesktop() {
  // A test or benchmark never needs a real screen, and CI has none.
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  state_ = std::make_unique<State>();
  state_->application = std::make_unique<QApplication>(state_->argc, state_->argv);
  QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
  InstallPlatform(&state_->platform);
}

OffscreenDesktop::~OffscreenDesktop() {
  InstallPlatform(nullptr);
  state_->application.reset();
}

QtPlatform& OffscreenDesktop::platform() { return state_->platform; }

int OffscreenDesktop::RunPainted(Dialog& dialog, const std::function<void(WindowPeer&)>& while_open) {
  std::unique_ptr<FirstPaintWatcher> watcher;
  state_->platform.SetWindowShownHook([&](QtWindow& window) {
    if (&window.dialog() != &dialog || watcher) return;
    watcher = std::make_unique<FirstPaintWatcher>(&window, [&dialog, &window, &while_open] {
      while_open(window);
      if (!dialog.end_requested()) dialog.EndDialog(IDCANCEL);
    });
  });
  int result = CurrentPlatform().RunModal(dialog);
  state_->platform.SetWindowShownHook(nullptr);
  return result;
}

void OffscreenDesktop::PaintPendingChanges() {
  // What the event loop does next after a handler returns: the posted updates are painted.
  QApplication::processEvents();
}

void OffscreenDesktop::ScrollToItem(int id, int item) {
  QtWindow* window = state_->platform.TopWindow();
  if (!window) return;
  if (auto* view = dynamic_cast<OwnerDataListView*>(window->ControlWidget(id))) view->EnsureVisible(item);
}

bool SaveScreenshot(QWidget& widget, const std::string& file_name) {
  const char* build = std::getenv("TALLYVANE_BUILD_DIR");
  QString folder = QString::fromUtf8(build ? build : ".") + QStringLiteral("/screenshots");
  QDir().mkpath(folder);
  return widget.grab().save(folder + u'/' + QString::fromStdString(file_name), "PNG");
}
