#include "framework/desktop_start.h"

#include <cstdio>
#include <string>

#include "framework/program_module.h"

int RunOnDesktop(int argc, char** argv, const std::function<void()>& run_application) {
  // The module holds the Qt code alone and binds, as it is loaded, to this program's own platform layer
  // (Dialog, the controls, the installed platform), which the program exports for it (see
  // workbench/CMakeLists.txt). A private shared library of the layer, linked by both, would do the same
  // at the price of one more library that every script run loads and relocates.
  std::string error;
  auto* run = reinterpret_cast<DesktopModuleEntry*>(
      LoadProgramModuleEntry(kDesktopModuleFile, kDesktopModuleEntry, error));
  if (!run) {
    std::fprintf(stderr, "Tallyvane: cannot start the desktop: %s\n", error.c_str());
    return 1;
  }
  return run(argc, argv, run_application);
}
