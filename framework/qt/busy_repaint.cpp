#include "framework/qt/busy_repaint.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>
#include <chrono>

namespace {

bool repainting = false;
bool busy_pointer = false;

}  // namespace

void ShowBusyPointer() {
  if (busy_pointer) return;
  busy_pointer = true;
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  // Timers wait while a handler works (RepaintWhileBusy leaves them queued): this one fires once an
  // event loop runs again.
  QTimer::singleShot(0, [] {
    QGuiApplication::restoreOverrideCursor();
    busy_pointer = false;
  });
}

void RepaintWhileBusy() {
  ShowBusyPointer();
  using Clock = std::chrono::steady_clock;
  static Clock::time_point last;
  Clock::time_point now = Clock::now();
  if (repainting || now - last < std::chrono::milliseconds(kBusyRepaintIntervalMs)) return;
  last = now;
  repainting = true;
  // X11ExcludeTimers keeps every timer waiting, not only those of X11 (both of Qt's Unix event
  // dispatchers honour it); input stays queued in the window system's queue until the loop asks again.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers |
                                  QEventLoop::X11ExcludeTimers);
  repainting = false;
}

bool RepaintingWhileBusy() { return repainting; }
