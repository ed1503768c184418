// Tallyvane: the desktop workbench, or, with --script, the same workbench run headless from a script.
#include <cstring>
#include <iostream>
#include <string>

#include "framework/dialog_template.h"
#include "framework/files.h"
#include "framework/profile_store.h"
#include "framework/qt/qt_desktop.h"
#include "online/online_services.h"
#include "resources/templates.h"
#include "workbench/script_mode.h"
#include "workbench/workbench_app.h"

namespace {

int Usage() {
  std::cerr << "usage: Tallyvane [--script FILE [--program-dir DIR] [--profile FILE] [--online]]\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string script;
  bool online = false;
  for (int i = 1; i < argc; ++i) {
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    const char* arg = argv[i];
    if (std::strcmp(arg, "--script") == 0) {
      const char* v = value();
      if (!v) return Usage();
      script = v;
    } else if (std::strcmp(arg, "--program-dir") == 0) {
      const char* v = value();
      if (!v) return Usage();
      std::optional<std::string> folder = GbkPath(v);
      if (!folder) {
        std::cerr << "error: the folder " << v << " has characters GBK cannot hold\n";
        return 2;
      }
      SetProgramFolder(*folder);
    } else if (std::strcmp(arg, "--profile") == 0) {
      const char* v = value();
      if (!v) return Usage();
      SetProfilePath(v);
    } else if (std::strcmp(arg, "--online") == 0) {
      online = true;
    } else {
      return Usage();
    }
  }
  if (!script.empty()) {
    SetStartupNetworkEnabled(online);
    return RunScript(script, std::cout, std::cerr);
  }
  InstallResources(&TallyvaneResources());
  return RunOnDesktop(argc, argv, [] { WorkbenchApp().Run(); });
}
