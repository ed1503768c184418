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
#include "tallyvane_version.h"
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

// The usage, naming the command as it was invoked (tallyvane installed, build/Tallyvane in a build folder).
void PrintUsage(std::ostream& out, const char* command) {
  const std::string indent(std::strlen(command) + 8, ' ');
  out << "usage: " << command << " [--program-dir DIR] [--profile FILE] [--deployment FILE]\n"
      << "       " << command << " --script FILE [--program-dir DIR] [--profile FILE] [--deployment FILE]\n"
      << indent << "[--online]\n"
      << "       " << command << " --help | --version\n"
      << "\n"
         "Without --script, opens the workbench's window.\n"
         "  --script FILE       run FILE's lines on the workbench without a window; the transcript goes to\n"
         "                      standard output\n"
         "  --program-dir DIR   read the program's data from DIR and write its own files there\n"
         "  --profile FILE      keep the settings in FILE instead of ~/.config/Tallyvane.ini\n"
         "  --deployment FILE   take the addresses of the online services from FILE alone\n"
         "  --online            let a script make the start-up requests and wait for their answers\n"
         "  --help              print this usage and exit\n"
         "  --version           print the version and exit\n";
}

// A command line the program cannot follow: why, then the usage, on standard error; exit code 2.
int UsageError(const char* command, const std::string& why) {
  std::cerr << command << ": " << why << "\n";
  PrintUsage(std::cerr, command);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  const char* command = argc > 0 ? argv[0] : "tallyvane";
  std::string script;
  std::string deployment_path;
  bool online = false;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    auto missing_value = [&] { return UsageError(command, std::string(arg) + " needs a value"); };
    if (std::strcmp(arg, "--script") == 0) {
      const char* v = value();
      if (!v) return missing_value();
      script = v;
    } else if (std::strcmp(arg, "--program-dir") == 0) {
      const char* v = value();
      if (!v) return missing_value();
      std::optional<std::string> folder = GbkPathArgument(v);
      if (!folder) return 2;
      SetProgramFolder(*folder);
    } else if (std::strcmp(arg, "--profile") == 0) {
      const char* v = value();
      if (!v) return missing_value();
      SetProfilePath(v);
    } else if (std::strcmp(arg, "--deployment") == 0) {
      const char* v = value();
      if (!v) return missing_value();
      std::optional<std::string> path = GbkPathArgument(v);
      if (!path) return 2;
      deployment_path = *path;
    } else if (std::strcmp(arg, "--online") == 0) {
      online = true;
    } else if (std::strcmp(arg, "--help") == 0) {
      PrintUsage(std::cout, command);
      return 0;
    } else if (std::strcmp(arg, "--version") == 0) {
      std::cout << "Tallyvane " << kTallyvaneVersion << "\n";
      return 0;
    } else {
      return UsageError(command, std::string("unknown option ") + arg);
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
