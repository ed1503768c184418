#pragma once

// What the benchmarks that set our code beside the tool a power user would run instead share: a scratch
// folder, timing in and out of the process, and peak memory measured in a child process.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "framework/testing/temp_dir.h"

// A scratch folder for generated data, removed at the end of the run.
inline const std::string& ScratchFolder() {
  static TempDir folder;
  return folder.path();
}

// Wall-clock and CPU seconds of one piece of work.
struct Timing {
  double wall = 0;
  double cpu = 0;
};

inline double ProcessCpuSeconds() {
  timespec t;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

inline double ChildrenCpuSeconds() {
  rusage usage;
  getrusage(RUSAGE_CHILDREN, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

// What one run of a piece of work took, and how many items it produced.
struct Measured {
  Timing timing;
  long items = 0;
};

// Times `work`, which returns how many items it produced.
inline Measured MeasureInProcess(const std::function<long()>& work) {
  auto start = std::chrono::steady_clock::now();
  double cpu = ProcessCpuSeconds();
  long items = work();
  return {{std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
           ProcessCpuSeconds() - cpu},
          items};
}

// Runs a command through the shell as a power user would type it, reading everything it prints (a tool
// that writes to /dev/null may stop early), and times it. Its items are the lines it printed.
inline Measured MeasureCommand(const std::string& command) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  auto start = std::chrono::steady_clock::now();
  double cpu = ChildrenCpuSeconds();
  pid_t child = fork();
  if (child == 0) {
    dup2(fds[1], 1);
    close(fds[0]);
    close(fds[1]);
    execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  char buffer[1 << 16];
  long lines = 0;
  ssize_t n;
  while ((n = read(fds[0], buffer, sizeof buffer)) > 0) {
    for (ssize_t i = 0; i < n; ++i) lines += buffer[i] == '\n';
  }
  close(fds[0]);
  waitpid(child, nullptr, 0);
  return {{std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
           ChildrenCpuSeconds() - cpu},
          lines};
}

// Runs ours and the anchor once each an iteration (ours gives the iteration's time) and checks that
// they produced as many items. Reports the seconds of each, wall clock and CPU, and their ratios: the
// machine is shared, so the CPU ratio is the steadier of the two. Returns the items of the last run.
inline long RunBeside(benchmark::State& state, const std::function<Measured()>& ours,
                      const std::function<Measured()>& anchor) {
  Timing ours_total, anchor_total;
  long items = 0;
  int runs = 0;
  for (auto _ : state) {
    Measured mine = ours();
    Measured theirs = anchor();
    if (mine.items != theirs.items) state.SkipWithError("ours and the anchor produced different counts");
    state.SetIterationTime(mine.timing.wall);
    ours_total.wall += mine.timing.wall, ours_total.cpu += mine.timing.cpu;
    anchor_total.wall += theirs.timing.wall, anchor_total.cpu += theirs.timing.cpu;
    items = mine.items;
    ++runs;
  }
  if (runs == 0) return items;
  state.counters["ours_s"] = ours_total.wall / runs;
  state.counters["anchor_s"] = anchor_total.wall / runs;
  state.counters["ratio"] = ours_total.wall / anchor_total.wall;
  state.counters["ours_cpu_s"] = ours_total.cpu / runs;
  state.counters["anchor_cpu_s"] = anchor_total.cpu / runs;
  state.counters["cpu_ratio"] = ours_total.cpu / anchor_total.cpu;
  return items;
}

inline long StatusKilobytes(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(field, 0) == 0) return std::strtol(line.c_str() + std::strlen(field), nullptr, 10);
  }
  return -1;
}

// Runs `work` in a child process and returns how far its resident memory rose above what the process
// held before (bytes), together with the number `work` returns.
inline std::pair<double, double> PeakGrowthInChild(const std::function<double()>& work) {
  int fds[2];
  if (pipe(fds) != 0) return {-1, -1};
  pid_t child = fork();
  if (child == 0) {
    std::ofstream("/proc/self/clear_refs") << "5";  // resets the peak to the current size
    long before = StatusKilobytes("VmRSS:");
    double result[2];
    result[1] = work();
    result[0] = (StatusKilobytes("VmHWM:") - before) * 1024.0;
    if (write(fds[1], result, sizeof result) != sizeof result) _exit(1);
    _exit(0);
  }
  close(fds[1]);
  double result[2] = {-1, -1};
  if (read(fds[0], result, sizeof result) != sizeof result) result[0] = -1;
  close(fds[0]);
  waitpid(child, nullptr, 0);
  return {result[0], result[1]};
}
