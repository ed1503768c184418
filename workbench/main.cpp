// Tallyvane: the desktop workbench, or, with --script, the same workbench run headless from a script.
#include <cstring>
#include <iostream>
#include <optional>
#include <string>

#include "framework/desktop_start.h"
#include "framework/dialog_template.h"
#include "framework/files.h"
#include "framework/profile_store.h"
#include "online/deployment.h"
#include "online/online_services.h"
#include "resources/templates.h"
#include "workbench/script_mode.h"
#include "workbench/workbench_app.h"

namespace {

// A path named on the command line, as the GBK path the program works with; nothing (after a message)
// when GBK cannot hold it, so that no other file is ever opened in its place.
std::optional<std::string> GbkPathArgument(const char* native) {
  std::optional<std::string> path = GbkPath(native);
  if (!path) std::cerr << "error: the path " << native << " has characters GBK cannot hold\n";
  return path;
}

int Usage() {
  std::cerr << "usage: Tallyvane [--deployment FILE] [--script FILE [--program-dir DIR] [--profile FILE] "
               "[--online]]\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string script;
  std::string deployment_path;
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
      std::optional<std::string> folder = GbkPathArgument(v);
      if (!folder) return 2;
      SetProgramFolder(*folder);
    } else if (std::strcmp(arg, "--profile") == 0) {
      const char* v = value();
      if (!v) return Usage();
      SetProfilePath(v);
    } else if (std::strcmp(arg, "--deployment") == 0) {
      const char* v = value();
      if (!v) return Usage();
      std::optional<std::string> path = GbkPathArgument(v);
      if (!path) return 2;
      deployment_path = *path;
    } else if (std::strcmp(arg, "--online") == 0) {
      online = true;
    } else {
      return Usage();
    }
  }
  // After --program-dir: the program folder is one of the places the deployment file is looked for.
  OnlineOptions online_options{LoadDeployment(deployment_path, std::cerr)};
  if (!script.empty()) {
    // Headless runs stay off the network unless asked, and then wait for its answers, so that the same
    // script gives the same transcript.
    online_options.network = online ? StartupNetwork::kBeforeFirstInput : StartupNetwork::kOff;
    online_options.startup_deadline = OnlineOptions::kScriptStartupDeadline;
    return RunScript(script, online_options, std::cout, std::cerr);
  }
  online_options.network = StartupNetwork::kInBackground;
  InstallResources(&TallyvaneResources());
  return RunOnDesktop(argc, argv, [&online_options] { WorkbenchApp(online_options).Run(); });
}
