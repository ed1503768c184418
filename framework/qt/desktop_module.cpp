// The entry of the desktop module, the one symbol the program looks up in it (framework/desktop_start.h).
#include <type_traits>

#include "framework/desktop_start.h"
#include "framework/qt/qt_desktop.h"

extern "C" int TallyvaneRunOnDesktop(int argc, char** argv, const std::function<void()>& run_application) {
  return RunOnQtDesktop(argc, argv, run_application);
}
static_assert(std::is_same_v<decltype(TallyvaneRunOnDesktop), DesktopModuleEntry>);
