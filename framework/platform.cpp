#include "framework/platform.h"

#include <spawn.h>
#include <sys/wait.h>

#include <stdexcept>
#include <thread>

#include "framework/code_page.h"

extern char** environ;

namespace {
Platform* installed = nullptr;
}

void InstallPlatform(Platform* platform) { installed = platform; }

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
