#pragma once

// What the benchmarks that set our program beside a command-line tool share: a scratch folder, running a
// child process and measuring it from outside, measuring work inside this process, and reporting ours
// beside the anchor under the same counters in every benchmark.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "framework/testing/temp_dir.h"

// A scratch folder for generated data and outputs, removed at the end of the run.
inline const std::string& ScratchFolder() {
  static TempDir folder;
  return folder.path();
}

// The folder `name` in the scratch folder, made anew and empty.
inline std::string EmptyScratchFolder(const std::string& name) {
  const std::string folder = ScratchFolder() + "/" + name;
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

// The sizes of the benchmarks that speak of entries: 1,000,000, and 10,000,000 too when the environment
// holds TALLYVANE_BENCH_10M=1 (it adds minutes); three iterations, timed by the benchmark.
inline void EntrySizes(benchmark::internal::Benchmark* bench) {
  bench->Arg(1'000'000);
  const char* large = std::getenv("TALLYVANE_BENCH_10M");
  if (large && std::string(large) == "1") bench->Arg(10'000'000);
  bench->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
}

// What one run of a piece of work cost, and how much it produced.
struct Measured {
  double wall_s = 0;   // from start to end
  double cpu_s = 0;    // user and system time, a child's together with the children it waited for
  double peak_mb = 0;  // largest resident size (MB of 10^6 bytes); 0 where not measured
  long items = 0;      // what work in this process returned, or the lines a child printed when counted
  bool ok = false;     // work in this process returned a count; a child exited with status 0
};

inline double SecondsOf(const timeval& t) {
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
}

inline double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// ---- a child process, measured from outside ----

// A tool that writes to /dev/null may stop early (grep -o stops at the first match), so an anchor whose
// amount of output matters has it read to the end and counted.
enum class ChildOutput { kDiscarded, kCountedInLines };

// Starts the benchmarks' children from a small process of its own, forked before main while this process
// is still small. On exec, Linux records the peak resident size of the memory that the new program
// replaces as the child's peak so far. For posix_spawn (glibc's vfork shares the parent's memory) that is
// the highest the parent has ever been, for fork the parent's size when it forked: started by a benchmark
// that holds, or once held, hundreds of MB of generated data, a child would report them as its own peak.
class ChildLauncher {
 public:
  static ChildLauncher& Get() {
    static ChildLauncher launcher;
    return launcher;
  }

  Measured Run(const std::vector<std::string>& argv, const std::string& folder, ChildOutput output) {
    std::string request(1, static_cast<char>(output));
    request.append(folder).push_back('\0');
    for (const std::string& arg : argv) request.append(arg).push_back('\0');
    const uint32_t size = static_cast<uint32_t>(request.size());
    Measured run;
    if (!WriteAll(to_launcher_, &size, sizeof size) || !WriteAll(to_launcher_, request.data(), size) ||
        !ReadAll(from_launcher_, &run, sizeof run)) {
      return Measured();
    }
    return run;
  }

  ~ChildLauncher() {
    close(to_launcher_);  // the launcher ends when its requests end
    close(from_launcher_);
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
  }
  ChildLauncher(const ChildLauncher&) = delete;
  ChildLauncher& operator=(const ChildLauncher&) = delete;

 private:
  ChildLauncher() {
    int requests[2], answers[2];
    if (pipe2(requests, O_CLOEXEC) != 0 || pipe2(answers, O_CLOEXEC) != 0) return;
    pid_ = fork();
    if (pid_ < 0) {
      for (int fd : {requests[0], requests[1], answers[0], answers[1]}) close(fd);
      return;
    }
    if (pid_ == 0) {
      close(requests[1]);
      close(answers[0]);
      Serve(requests[0], answers[1]);
    }
    close(requests[0]);
    close(answers[1]);
    to_launcher_ = requests[1];
    from_launcher_ = answers[0];
  }

  static bool WriteAll(int fd, const void* data, size_t size) {
    return write(fd, data, size) == static_cast<ssize_t>(size);
  }
  static bool ReadAll(int fd, void* data, size_t size) {
    char* at = static_cast<char*>(data);
    while (size > 0) {
      ssize_t n = read(fd, at, size);
      if (n <= 0) return false;
      at += n;
      size -= static_cast<size_t>(n);
    }
    return true;
  }

  // A request is its size, then the output byte, the folder and the arguments, each ended by a NUL.
  [[noreturn]] static void Serve(int requests, int answers) {
    uint32_t size;
    while (ReadAll(requests, &size, sizeof size)) {
      std::string request(size, '\0');
      if (size < 2 || !ReadAll(requests, request.data(), size)) break;
      std::vector<std::string> fields;  // every field ends with a NUL
      for (size_t at = 1; at < request.size(); at += fields.back().size() + 1)
        fields.emplace_back(&request[at]);
      const std::string folder = fields.front();
      fields.erase(fields.begin());
      Measured run = SpawnAndWait(fields, folder, static_cast<ChildOutput>(request[0]));
      if (!WriteAll(answers, &run, sizeof run)) break;
    }
    _exit(0);
  }

  static long CountLines(int fd) {
    char buffer[1 << 16];
    long lines = 0;
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) > 0) lines += std::count(buffer, buffer + n, '\n');
    return lines;
  }

  static Measured SpawnAndWait(const std::vector<std::string>& argv, const std::string& folder,
                               ChildOutput output) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    int printed[2] = {-1, -1};
    if (output == ChildOutput::kCountedInLines && pipe2(printed, O_CLOEXEC) == 0) {
      posix_spawn_file_actions_adddup2(&actions, printed[1], STDOUT_FILENO);
    } else {
      posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    }
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);

    Measured run;
    const auto start = std::chrono::steady_clock::now();
    pid_t child = -1;
    const bool spawned = posix_spawnp(&child, args[0], &actions, nullptr, args.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    if (printed[1] >= 0) close(printed[1]);
    if (printed[0] >= 0) {
      if (spawned) run.items = CountLines(printed[0]);
      close(printed[0]);
    }
    if (!spawned) return run;
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    run.wall_s = SecondsSince(start);
    run.cpu_s = SecondsOf(usage.ru_utime) + SecondsOf(usage.ru_stime);
    run.peak_mb = static_cast<double>(usage.ru_maxrss) * 1024 / 1e6;
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
  }

  pid_t pid_ = -1;
  int to_launcher_ = -1;
  int from_launcher_ = -1;
};

// Forks the launcher before main, before any benchmark has generated its data.
inline ChildLauncher& child_launcher_started_before_main = ChildLauncher::Get();

// Runs `argv` (argv[0] looked up in PATH unless it holds a slash) in `folder`.
inline Measured RunProgram(const std::vector<std::string>& argv, const std::string& folder,
                           ChildOutput output = ChildOutput::kDiscarded) {
  return ChildLauncher::Get().Run(argv, folder, output);
}

// Runs a command line through the shell as a power user would type it, for anchors that pipe. Its peak is
// that of its largest process, its CPU time that of all of them.
inline Measured RunShell(const std::string& command_line, const std::string& folder,
                         ChildOutput output = ChildOutput::kDiscarded) {
  return RunProgram({"/bin/sh", "-c", command_line}, folder, output);
}

// ---- work in this process ----

inline double ProcessCpuSeconds() {
  timespec t;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Times `work`, which returns how many items it produced, or a negative number when it failed. Its peak
// is not measured here: see PeakGrowthInChild.
inline Measured MeasureInProcess(const std::function<long()>& work) {
  const auto start = std::chrono::steady_clock::now();
  const double cpu = ProcessCpuSeconds();
  Measured run;
  run.items = work();
  run.wall_s = SecondsSince(start);
  run.cpu_s = ProcessCpuSeconds() - cpu;
  run.ok = run.items >= 0;
  return run;
}

inline long StatusKilobytes(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(field, 0) == 0) return std::strtol(line.c_str() + std::strlen(field), nullptr, 10);
  }
  return -1;
}

struct PeakGrowth {
  double mb = -1;
  long items = -1;  // what the work returned
};

// How far the resident memory of a forked copy of this process rose above what it held before while it
// ran `work`: the memory the work itself needs, apart from what the benchmark already holds.
inline PeakGrowth PeakGrowthInChild(const std::function<long()>& work) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  pid_t child = fork();
  if (child == 0) {
    std::ofstream("/proc/self/clear_refs") << "5";  // resets the peak to the current size
    const long before = StatusKilobytes("VmRSS:");
    PeakGrowth growth;
    growth.items = work();
    growth.mb = static_cast<double>(StatusKilobytes("VmHWM:") - before) * 1024 / 1e6;
    _exit(write(fds[1], &growth, sizeof growth) == sizeof growth ? 0 : 1);
  }
  close(fds[1]);
  PeakGrowth growth;
  if (read(fds[0], &growth, sizeof growth) != sizeof growth) growth = PeakGrowth();
  close(fds[0]);
  waitpid(child, nullptr, 0);
  return growth;
}

// ---- ours beside the anchor ----

// Ours beside the anchor over a benchmark's iterations: the best time of each side, wall clock and CPU
// (on a shared machine the best is the steadiest figure), and the largest peak of each.
class BesideAnchor {
 public:
  void Add(const Measured& ours, const Measured& anchor) {
    Keep(ours_, ours);
    Keep(anchor_, anchor);
    pair_ratios_.push_back(ours.wall_s / anchor.wall_s);
    last_ours_s_ = ours.wall_s;
  }

  // For work in this process, whose peak is measured apart as a growth (PeakGrowthInChild): it leaves out
  // the few MB of code and libraries that a child's peak includes.
  void SetOurPeak(double mb) { ours_.peak_mb = mb; }

  // The physical floor of the work, measured in the same run: a read-write copy of the same bytes.
  void AddFloor(const Measured& floor) {
    Keep(floor_, floor);
    floor_pair_ratios_.push_back(last_ours_s_ / floor.wall_s);
  }

  // ours_s, anchor_s, ratio (best against best) and cpu_ratio; paired_ratio, the median of the ratios of
  // the runs made back to back (this virtual machine's speed drifts by a fifth within seconds: a pair
  // shares the drift, the bests of two sides need not); peak_MB and anchor_peak_MB where measured; ns_per_entry
  // where the benchmark gives its size in entries; floor_s, floor_ratio (ours / the floor) and
  // paired_floor_ratio where a floor was measured.
  void Report(benchmark::State& state, long entries = 0) const {
    if (ours_.wall_s == kNone) return;
    state.counters["ours_s"] = ours_.wall_s;
    state.counters["anchor_s"] = anchor_.wall_s;
    state.counters["ratio"] = ours_.wall_s / anchor_.wall_s;
    state.counters["cpu_ratio"] = ours_.cpu_s / anchor_.cpu_s;
    state.counters["paired_ratio"] = Median(pair_ratios_);
    if (ours_.peak_mb > 0) state.counters["peak_MB"] = ours_.peak_mb;
    if (anchor_.peak_mb > 0) state.counters["anchor_peak_MB"] = anchor_.peak_mb;
    if (entries > 0) state.counters["ns_per_entry"] = ours_.wall_s * 1e9 / static_cast<double>(entries);
    if (floor_.wall_s != kNone) {
      state.counters["floor_s"] = floor_.wall_s;
      state.counters["floor_ratio"] = ours_.wall_s / floor_.wall_s;
      state.counters["paired_floor_ratio"] = Median(floor_pair_ratios_);
    }
  }

  const Measured& ours() const { return ours_; }
  const Measured& anchor() const { return anchor_; }
  const Measured& floor() const { return floor_; }

 private:
  static constexpr double kNone = std::numeric_limits<double>::infinity();

  static double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
  }

  static void Keep(Measured& best, const Measured& run) {
    best.wall_s = std::min(best.wall_s, run.wall_s);
    best.cpu_s = std::min(best.cpu_s, run.cpu_s);
    best.peak_mb = std::max(best.peak_mb, run.peak_mb);
    best.items = run.items;
    best.ok = run.ok;
  }

  Measured ours_{kNone, kNone};
  Measured anchor_{kNone, kNone};
  Measured floor_{kNone, kNone};
  std::vector<double> pair_ratios_;
  std::vector<double> floor_pair_ratios_;  // ours against the floor measured right after it
  double last_ours_s_ = 0;
};

// What a benchmark checks after each iteration: nullptr when ours and the anchor agree, else what differs.
using Difference = std::function<const char*(const Measured& ours, const Measured& anchor)>;

inline const char* DifferentCounts(const Measured& ours, const Measured& anchor) {
  return ours.items == anchor.items ? nullptr : "ours and the anchor produced different counts";
}

// For sides whose outputs cannot be set beside each other.
inline const char* NothingToCompare(const Measured&, const Measured&) { return nullptr; }

// Runs ours and then the anchor once each an iteration, ours giving the iteration's time, into `figures`;
// and the floor after them, when one is given. A side that fails, or a difference, stops the benchmark
// with an error; false then.
inline bool RunBeside(benchmark::State& state, BesideAnchor& figures, const std::function<Measured()>& ours,
                      const std::function<Measured()>& anchor,
                      const Difference& difference = DifferentCounts,
                      const std::function<Measured()>& floor = nullptr) {
  bool anchor_first = false;
  for (auto _ : state) {
    // Each side starts with the disk idle: nobody waits on the writeback of what the other side wrote.
    // The sides take turns going first, so that neither always meets what the other left behind.
    auto run = [](const std::function<Measured()>& side) {
      ::sync();
      return side();
    };
    Measured theirs = anchor_first ? run(anchor) : Measured{};
    const Measured mine = run(ours);
    if (!anchor_first) theirs = run(anchor);
    anchor_first = !anchor_first;
    const char* error = !mine.ok     ? "ours failed"
                        : !theirs.ok ? "the anchor failed"
                                     : difference(mine, theirs);
    if (error) {
      state.SkipWithError(error);
      return false;
    }
    state.SetIterationTime(mine.wall_s);
    figures.Add(mine, theirs);
    if (floor) {
      const Measured copy = floor();
      if (!copy.ok) {
        state.SkipWithError("the floor's copy failed");
        return false;
      }
      figures.AddFloor(copy);
    }
  }
  return true;
}

// The floor of a job that reads `input` and writes what it found: a read-write copy of the same bytes
// through the page cache, as `dd bs=1M` makes it (into a file of the scratch folder, removed first so
// that each copy writes a new file, as the program does).
inline Measured ReadWriteCopy(const std::string& input) {
  const std::string copy = ScratchFolder() + "/floor_copy";
  std::filesystem::remove(copy);
  Measured run = RunProgram({"dd", "if=" + input, "of=" + copy, "bs=1M", "status=none"}, ScratchFolder());
  std::filesystem::remove(copy);
  return run;
}

// Whether two text files hold the same lines, whatever their line ends (CR LF, LF).
inline bool SameLines(const std::string& a, const std::string& b) {
  std::ifstream fa(a, std::ios::binary), fb(b, std::ios::binary);
  if (!fa || !fb) return false;
  std::string la, lb;
  for (;;) {
    const bool more_a = static_cast<bool>(std::getline(fa, la)), more_b = static_cast<bool>(std::getline(fb, lb));
    if (more_a != more_b) return false;
    if (!more_a) return true;
    if (!la.empty() && la.back() == '\r') la.pop_back();
    if (!lb.empty() && lb.back() == '\r') lb.pop_back();
    if (la != lb) return false;
  }
}

#ifdef TALLYVANE_EXE
// Runs `script` with `Tallyvane --script` in `folder` (the scratch folder unless given), with a program
// folder and a settings file of its own there: the whole process, as a user meets it.
inline Measured RunTallyvaneScript(const std::string& script, const std::string& folder = ScratchFolder()) {
  const std::string path = folder + "/run.tvs";
  std::ofstream(path, std::ios::binary) << script;
  std::filesystem::create_directories(folder + "/program");
  return RunProgram({TALLYVANE_EXE, "--script", path, "--program-dir", folder + "/program", "--profile",
                     folder + "/profile.ini"},
                    folder);
}
#endif

// Our `work` in this process (returning how many items it produced) beside the anchor, as RunBeside does,
// then once more in a forked copy for its peak. The peak's growth, or nothing when the benchmark stopped.
inline std::optional<PeakGrowth> RunInProcessBeside(benchmark::State& state, BesideAnchor& figures,
                                                    const std::function<long()>& work,
                                                    const std::function<Measured()>& anchor,
                                                    const Difference& difference = DifferentCounts) {
  if (!RunBeside(
          state, figures, [&work] { return MeasureInProcess(work); }, anchor, difference))
    return std::nullopt;
  PeakGrowth growth = PeakGrowthInChild(work);
  figures.SetOurPeak(growth.mb);
  return growth;
}
