// What starting the workbench costs, beside /bin/true started the same way on the same machine: a script
// that only prints `show` (the fixed cost every script pays, with the region data of this build in the
// program folder, as installed), the bare start (the usage message: nothing but loading the program),
// and the desktop start's library loading (the desktop module and Qt, up to the display check, here
// without a display). The goal for the `show` script is under 30 ms and 20 MB.
//
// Each iteration starts ours and then the anchor. Times come from runs started with posix_spawn: wall
// clock from start to exit, and the child's own CPU time. Peak memory comes from separate runs followed
// with ptrace, read at the child's exit: at exec Linux carries the parent's peak into the child's
// ru_maxrss, whether it was forked or spawned, so a child's ru_maxrss is never less than the benchmark
// program's own size and /bin/true would seem to need megabytes.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "framework/testing/temp_dir.h"

extern char** environ;

namespace {

struct Command {
  std::vector<std::string> argv;  // argv[0] is a full path
  int exit_code = 0;              // what a run that went as meant exits with
  bool without_display = false;   // DISPLAY and QT_QPA_PLATFORM left out of its environment
};

struct TimedRun {
  double wall_s = 0;
  double cpu_s = 0;
  int exit_code = -1;  // -1: it could not be started or did not exit by itself
};

std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

std::vector<std::string> Environment(const Command& command) {
  std::vector<std::string> env;
  for (char** entry = environ; *entry; ++entry) {
    std::string_view text(*entry);
    if (command.without_display && (text.starts_with("DISPLAY=") || text.starts_with("QT_QPA_PLATFORM="))) {
      continue;
    }
    env.emplace_back(text);
  }
  return env;
}

int ExitCodeOf(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

// Starts `command` with posix_spawn, its output thrown away, and waits for it.
TimedRun Time(const Command& command) {
  std::vector<std::string> argv = command.argv, env = Environment(command);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  TimedRun run;
  const auto start = std::chrono::steady_clock::now();
  pid_t child = 0;
  int spawned =
      posix_spawn(&child, argv[0].c_str(), &actions, nullptr, Pointers(argv).data(), Pointers(env).data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return run;
  int status = 0;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  run.wall_s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.cpu_s = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
              static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
  run.exit_code = ExitCodeOf(status);
  return run;
}

long HighWaterKilobytes(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.starts_with("VmHWM:")) return std::stol(line.substr(6));
  }
  return -1;
}

// The peak resident memory (MB) of one run of `command`, read as it exits; -1 when it cannot be had.
double PeakMegabytes(const Command& command) {
  std::vector<std::string> argv = command.argv, env = Environment(command);
  pid_t child = fork();
  if (child == 0) {
    int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
    execve(argv[0].c_str(), Pointers(argv).data(), Pointers(env).data());
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);  // stopped after its exec
  if (!WIFSTOPPED(status)) return -1;
  ptrace(PTRACE_SETOPTIONS, child, nullptr, PTRACE_O_TRACEEXIT | PTRACE_O_EXITKILL);
  ptrace(PTRACE_CONT, child, nullptr, nullptr);
  long peak_kb = -1;
  while (waitpid(child, &status, 0) == child && WIFSTOPPED(status)) {
    int signal = WSTOPSIG(status);
    if (status >> 8 == (SIGTRAP | (PTRACE_EVENT_EXIT << 8))) {
      peak_kb = HighWaterKilobytes(child);
      signal = 0;
    } else if (signal == SIGTRAP) {
      signal = 0;  // a later exec
    }
    ptrace(PTRACE_CONT, child, nullptr, signal);
  }
  return peak_kb < 0 ? -1 : static_cast<double>(peak_kb) / 1024.0;
}

double MedianPeakMegabytes(const Command& command) {
  std::vector<double> peaks;
  for (int i = 0; i < 5; ++i) peaks.push_back(PeakMegabytes(command));
  std::sort(peaks.begin(), peaks.end());
  return peaks[peaks.size() / 2];
}

const Command kTrue{{"/bin/true"}};

void RunBesideTrue(benchmark::State& state, const Command& ours) {
  TimedRun ours_total, anchor_total;
  int runs = 0;
  for (auto _ : state) {
    TimedRun mine = Time(ours);
    TimedRun anchor = Time(kTrue);
    if (mine.exit_code != ours.exit_code || anchor.exit_code != 0) {
      state.SkipWithError(
          ("exit code " + std::to_string(mine.exit_code) + ", expected " + std::to_string(ours.exit_code))
              .c_str());
      return;
    }
    state.SetIterationTime(mine.wall_s);
    ours_total.wall_s += mine.wall_s, ours_total.cpu_s += mine.cpu_s;
    anchor_total.wall_s += anchor.wall_s, anchor_total.cpu_s += anchor.cpu_s;
    ++runs;
  }
  state.counters["ours_ms"] = ours_total.wall_s * 1e3 / runs;
  state.counters["ours_cpu_ms"] = ours_total.cpu_s * 1e3 / runs;
  state.counters["ours_peak_MB"] = MedianPeakMegabytes(ours);
  state.counters["true_ms"] = anchor_total.wall_s * 1e3 / runs;
  state.counters["true_cpu_ms"] = anchor_total.cpu_s * 1e3 / runs;
  state.counters["true_peak_MB"] = MedianPeakMegabytes(kTrue);
}

const TempDir& Scratch() {
  static const TempDir folder;
  return folder;
}

void BM_ShowScript(benchmark::State& state) {
  const std::string script = Scratch().Write("show.tvs", "show\n");
  RunBesideTrue(state, {{TALLYVANE_EXE, "--script", script, "--program-dir", TALLYVANE_BUILD_DIR, "--profile",
                         Scratch() / "profile.ini"}});
}

void BM_UsageMessage(benchmark::State& state) { RunBesideTrue(state, {{TALLYVANE_EXE, "--bogus"}, 2}); }

void BM_DesktopStartWithoutDisplay(benchmark::State& state) {
  RunBesideTrue(state, {{TALLYVANE_EXE}, 1, true});
}

}  // namespace

BENCHMARK(BM_ShowScript)->UseManualTime()->Iterations(40)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UsageMessage)->UseManualTime()->Iterations(40)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DesktopStartWithoutDisplay)->UseManualTime()->Iterations(40)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
