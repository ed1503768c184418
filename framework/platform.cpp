#include "framework/platform.h"

#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <optional>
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

namespace {

// Starts argv (GBK) without a shell; the process id, or nothing when it could not be started.
std::optional<pid_t> Spawn(const std::vector<std::string>& argv) {
  if (argv.empty()) return std::nullopt;
  std::vector<std::string> native;
  for (const std::string& arg : argv) native.push_back(GbkToUtf8(arg));
  std::vector<char*> args;
  for (std::string& arg : native) args.push_back(arg.data());
  args.push_back(nullptr);
  pid_t pid;
  if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return std::nullopt;
  return pid;
}

// Nobody waits for the program; a thread of its own reaps it when it ends.
void ReapLater(pid_t pid) {
  std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
}

}  // namespace

bool SpawnDetached(const std::vector<std::string>& argv) {
  std::optional<pid_t> pid = Spawn(argv);
  if (!pid) return false;
  ReapLater(*pid);
  return true;
}

bool OpenWithDesktop(std::string_view address) {
  std::optional<pid_t> pid = Spawn({"xdg-open", std::string(address)});
  if (!pid) return false;
  using Clock = std::chrono::steady_clock;
  const Clock::time_point give_up = Clock::now() + std::chrono::milliseconds(kOpenerAnswerWaitMs);
  for (;;) {
    int status = 0;
    pid_t done = waitpid(*pid, &status, WNOHANG);
    if (done == *pid) return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (done < 0) return false;
    if (Clock::now() >= give_up) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ReapLater(*pid);
  return true;
}
