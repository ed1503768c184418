#pragma once

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

// Runs an anchor tool (or the workbench itself) as a child process, the way a person would start it, and
// measures it from the outside. For the benchmarks only.
struct ChildRun {
  double seconds = 0;  // wall time from start to exit
  double peak_mb = 0;  // its maximum resident set
  bool ok = false;     // exited with status 0
};

// Runs `argv` (argv[0] looked up in PATH) in `folder`, its standard output thrown away.
inline ChildRun RunChild(const std::vector<std::string>& argv, const std::string& folder) {
  const auto start = std::chrono::steady_clock::now();
  pid_t child = fork();
  if (child == 0) {
    if (chdir(folder.c_str()) != 0) _exit(127);
    int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  ChildRun run;
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.peak_mb = static_cast<double>(usage.ru_maxrss) / 1024.0;
  run.ok = child > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return run;
}
