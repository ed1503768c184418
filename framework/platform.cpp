#include "framework/platform.h"

#include <spawn.h>
#include <sys/wait.h>

#include <stdexcept>
#include <thread>

#include "framework/code_page.h"
#include "framework/files.h"

extern char** environ;

namespace {
Platform* installed = nullptr;
}

void InstallPlatform(Platform* platform) { installed = platform; }

std::optional<std::vector<std::string>> AcceptChosenPaths(Dialog* owner,
                                                          const std::vector<std::string>& native_paths) {
  std::vector<std::string> paths;
  for (const std::string& native : native_paths) {
    std::optional<std::string> path = GbkPath(native);
    if (!path) {
      // The name shown with what GBK cannot hold as "?", the only way this text can show it.
      CurrentPlatform().MessageBox(
          owner, "路径中含有无法用GBK编码表示的字符(显示为?)，不能使用:\n" + Utf8ToGbk(native), "提示",
          kMbOk | kMbIconExclamation);
      return std::nullopt;
    }
    paths.push_back(std::move(*path));
  }
  return paths;
}

Platform& CurrentPlatform() {
  if (!installed) throw std::logic_error("no platform installed");
  return *installed;
}

bool SpawnDetached(const std::vector<std::string>& argv) {
  if (argv.empty()) return false;
  std::vector<std::string> native;
  for (const std::string& arg : argv) native.push_back(GbkToUtf8(arg));
  std::vector<char*> args;
  for (std::string& arg : native) args.push_back(arg.data());
  args.push_back(nullptr);
  pid_t pid;
  if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return false;
  // Nobody waits for the program; a thread of its own reaps it when it ends.
  std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
  return true;
}
