#include "framework/desktop_start.h"

#include <cstdio>
#include <string>

#include "framework/program_module.h"

int RunOnDesktop(int argc, char** argv, const std::function<void()>& run_application) {
  std::string error;
  auto* run = reinterpret_cast<DesktopModuleEntry*>(
      LoadProgramModuleEntry(kDesktopModuleFile, kDesktopModuleEntry, error));
  if (!run) {
    std::fprintf(stderr, "Tallyvane: cannot start the desktop: %s\n", error.c_str());
    return 1;
  }
  return run(argc, argv, run_application);
}
