#include "framework/qt/qt_desktop.h"

#include <xcb/xcb.h>

#include <QApplication>
#include <QLibraryInfo>
#include <QStyleFactory>
#include <QTranslator>
#include <cstdio>
#include <cstdlib>

#include "framework/platform.h"
#include "framework/qt/dialog_units.h"
#include "framework/qt/qt_platform.h"

namespace {

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// Whether the X server named by DISPLAY accepts a connection.
bool XServerReachable() {
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  bool reachable = xcb_connection_has_error(connection) == 0;
  xcb_disconnect(connection);
  return reachable;
}

// Qt's own dialogs (file dialogs, message box buttons) in Chinese, like the rest of the program.
void LoadQtTranslations(QApplication& application) {
  static QTranslator translator;
  const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  if (translator.load(QStringLiteral("qtbase_zh_CN"), folder)) application.installTranslator(&translator);
}

}  // namespace

void UseDesktopUiFont() {
  QFont font(DesktopUiFamily());
  font.setPointSize(9);
  QApplication::setFont(font);
}

std::string MissingDisplayReason() {
  std::string platform = Environment("QT_QPA_PLATFORM");
  std::string plugin = platform.substr(0, platform.find(':'));
  if (!plugin.empty() && plugin != "xcb") return {};
  std::string display = Environment("DISPLAY");
  if (display.empty())
    return "no display to open windows on (DISPLAY is not set); start it on a desktop or under xvfb-run";
  if (!XServerReachable()) return "no display to open windows on (cannot connect to DISPLAY " + display + ")";
  return {};
}

int RunOnQtDesktop(int argc, char** argv, const std::function<void()>& run_application) {
  // Qt ends the process when it cannot open its display, so the display is checked before Qt starts.
  std::string missing = MissingDisplayReason();
  if (!missing.empty()) {
    std::fprintf(stderr, "Tallyvane: %s\n", missing.c_str());
    return 1;
  }
  QApplication application(argc, argv);
  // One look on every desktop, so that the dialogs' pixel layout is the one that was checked.
  QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
  UseDesktopUiFont();
  LoadQtTranslations(application);
  QtPlatform platform;
  InstallPlatform(&platform);
  struct Uninstall {
    ~Uninstall() { InstallPlatform(nullptr); }
  } uninstall;
  run_application();
  return 0;
}
