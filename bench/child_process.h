#pragma once

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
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

// Ours beside the anchor over a benchmark's iterations. Each iteration's time is ours; the counters give
// the anchor's mean time, ours ÷ anchor over all iterations, and the peak memory of each side (0 for a
// side measured inside the benchmark's own process).
class BesideAnchor {
 public:
  explicit BesideAnchor(benchmark::State& state) : state_(state) {}
  void Add(const ChildRun& ours, const ChildRun& anchor) {
    state_.SetIterationTime(ours.seconds);
    ours_ += ours.seconds;
    anchor_ += anchor.seconds;
    ours_peak_ = std::max(ours_peak_, ours.peak_mb);
    anchor_peak_ = std::max(anchor_peak_, anchor.peak_mb);
  }
  void Report() {
    state_.counters["anchor_s"] = anchor_ / static_cast<double>(state_.iterations());
    state_.counters["ours_vs_anchor"] = ours_ / anchor_;
    state_.counters["ours_peak_MB"] = ours_peak_;
    state_.counters["anchor_peak_MB"] = anchor_peak_;
  }
  double ours_seconds() const { return ours_; }

 private:
  benchmark::State& state_;
  double ours_ = 0, anchor_ = 0, ours_peak_ = 0, anchor_peak_ = 0;
};
