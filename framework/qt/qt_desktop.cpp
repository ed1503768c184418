#include "framework/qt/qt_desktop.h"

#include <QApplication>
#include <cstdio>

int RunOnDesktop(int argc, char** argv, const std::function<void()>&) {
  QApplication app(argc, argv);
  std::fprintf(stderr, "Tallyvane: the desktop backend is not built yet\n");
  return 1;
}
