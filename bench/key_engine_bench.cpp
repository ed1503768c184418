// The work the key engine carries, timed as a user meets it: the whole `Tallyvane --script` process,
// beside the tools a power user would pipe instead, on the same generated files in a temporary folder,
// in the same run. Both run as child processes; each figure is the better of the iterations, and the
// counters give the anchor's time, ours / anchor, both peaks of resident memory (the anchor's is its
// largest process) and nanoseconds per entry, which shows the growth from one size to the next.
//
//   merge          10 files into repeat-count files ("整合->多个文件")  vs  sort | uniq -c | mawk
//   compare        two files into three ("两个文件对比倒出3个文件")     vs  sort -u each, comm three times
//   move_carrier   import, move China Mobile down, dump both lists  vs  a mawk split on the prefix
//   move_digit     import, move 3rd digit 8 down, dump both lists   vs  a mawk split on the digit
//   unique         import, "消除重号", dump                          vs  sort -u
//
// Sizes: 1,000,000 entries in every run; 10,000,000 as well (the sizes the goals speak of) when the
// environment holds TALLYVANE_BENCH_10M=1, which adds about ten minutes on a busy two-core machine:
//   TALLYVANE_BENCH_10M=1 build/bench/key_engine_bench
// Where an anchor writes the same files as we do, the bytes are compared and a difference stops the run.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <unordered_set>
#include <vector>

#include "framework/testing/utf8.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr const char* kCarrierPrefixes = "134;135;136;137;138;139;147;150;151;152;154;157;158;159;187;188";

// A folder of its own for the run's files, removed at the end.
class BenchFolder {
 public:
  BenchFolder() {
    std::string pattern = (fs::temp_directory_path() / "tallyvane-keys-XXXXXX").string();
    path_ = mkdtemp(pattern.data());
    fs::create_directories(path_ + "/program");
  }
  ~BenchFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

const std::string& Folder() {
  static BenchFolder folder;
  return folder.path();
}

std::string Quoted(const std::string& path) { return "\"" + path + "\""; }

struct ChildRun {
  double seconds = 0;
  long peak_kb = 0;
  bool ok = false;
};

// Starts the children for the benchmarks. A child's peak resident size starts from the size of the
// process that forked it, so children are forked by a small process of their own, started before the
// benchmarks generate their data, and not by the benchmark process itself.
class Launcher {
 public:
  static Launcher& Get() {
    static Launcher launcher;
    return launcher;
  }

  // Runs `argv` in the bench folder with its output discarded: the time from start to end and the peak
  // resident size of the process or of the largest of its descendants.
  ChildRun Run(const std::vector<std::string>& argv) {
    std::string request;
    for (const std::string& arg : argv) request += arg + '\0';
    request += '\0';
    ChildRun run;
    if (!WriteAll(to_launcher_, request.data(), request.size()) ||
        !ReadAll(from_launcher_, &run, sizeof run)) {
      return ChildRun();
    }
    return run;
  }

 private:
  Launcher() {
    int requests[2], answers[2];
    if (pipe(requests) != 0 || pipe(answers) != 0) return;
    if (fork() == 0) {
      close(requests[1]);
      close(answers[0]);
      Serve(requests[0], answers[1]);
      _exit(0);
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

  [[noreturn]] static void Serve(int requests, int answers) {
    std::vector<std::string> argv(1);
    char c;
    while (read(requests, &c, 1) == 1) {
      if (c != '\0') {
        argv.back() += c;
      } else if (!argv.back().empty()) {
        argv.emplace_back();
      } else {
        argv.pop_back();
        ChildRun run = RunNow(argv);
        WriteAll(answers, &run, sizeof run);
        argv.assign(1, std::string());
      }
    }
    _exit(0);
  }

  static ChildRun RunNow(const std::vector<std::string>& argv) {
    ChildRun run;
    auto start = Clock::now();
    pid_t child = fork();
    if (child == 0) {
      if (chdir(Folder().c_str()) != 0) _exit(127);
      if (!freopen("/dev/null", "w", stdout)) _exit(127);
      std::vector<char*> args;
      for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
      args.push_back(nullptr);
      execv(args[0], args.data());
      _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    run.peak_kb = usage.ru_maxrss;
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
  }

  int to_launcher_ = -1;
  int from_launcher_ = -1;
};

ChildRun RunChild(const std::vector<std::string>& argv) { return Launcher::Get().Run(argv); }

ChildRun RunOurs(const std::string& script) {
  const std::string path = Folder() + "/run.tvs";
  std::ofstream(path, std::ios::binary) << script;
  return RunChild({TALLYVANE_EXE, "--script", path, "--program-dir", Folder() + "/program", "--profile",
                   Folder() + "/profile.ini"});
}

ChildRun RunAnchor(const std::string& command) {
  return RunChild({"/bin/sh", "-c", "export LC_ALL=C; " + command});
}

bool SameBytes(const std::string& a, const std::string& b) {
  std::ifstream fa(Folder() + "/" + a, std::ios::binary), fb(Folder() + "/" + b, std::ios::binary);
  return fa && fb &&
         std::equal(std::istreambuf_iterator<char>(fa), {}, std::istreambuf_iterator<char>(fb), {});
}

// Eleven-digit numbers from 1,000 segments of the default mobile beginnings, written with CR LF.
class NumberSource {
 public:
  explicit NumberSource(uint64_t seed) : random_(seed) {
    const uint64_t heads[] = {130, 134, 135, 136, 138, 139, 150, 151, 158, 159, 186, 187, 188, 189, 133, 153};
    for (int i = 0; i < 1000; ++i) segments_.push_back(heads[i % 16] * 10000 + random_() % 10000);
  }
  uint64_t Next() { return segments_[random_() % segments_.size()] * 10000 + random_() % 10000; }
  std::mt19937_64& random() { return random_; }

 private:
  std::mt19937_64 random_;
  std::vector<uint64_t> segments_;
};

void WriteNumbers(const std::string& name, const std::vector<uint64_t>& numbers) {
  std::string text;
  text.reserve(numbers.size() * 13);
  char line[16];
  for (uint64_t n : numbers) {
    std::snprintf(line, sizeof line, "%011llu\r\n", static_cast<unsigned long long>(n));
    text += line;
  }
  std::ofstream(Folder() + "/" + name, std::ios::binary) << text;
}

std::string Suffix(long entries) { return std::to_string(entries); }

// The better of the iterations for both sides, as counters.
class Figures {
 public:
  void Add(const ChildRun& ours, const ChildRun& anchor) {
    best_ours_ = std::min(best_ours_, ours.seconds);
    best_anchor_ = std::min(best_anchor_, anchor.seconds);
    peak_ours_kb_ = std::max(peak_ours_kb_, ours.peak_kb);
    peak_anchor_kb_ = std::max(peak_anchor_kb_, anchor.peak_kb);
  }
  void Report(benchmark::State& state, long entries) const {
    state.counters["anchor_s"] = best_anchor_;
    state.counters["ours_s"] = best_ours_;
    state.counters["ratio"] = best_ours_ / best_anchor_;
    state.counters["peak_MB"] = peak_ours_kb_ / 1024.0;
    state.counters["anchor_peak_MB"] = peak_anchor_kb_ / 1024.0;
    state.counters["ns_per_entry"] = best_ours_ * 1e9 / static_cast<double>(entries);
  }
  long peak_ours_kb() const { return peak_ours_kb_; }

 private:
  double best_ours_ = 1e300;
  double best_anchor_ = 1e300;
  long peak_ours_kb_ = 0;
  long peak_anchor_kb_ = 0;
};

// Runs both sides `state` asks for; false (and the benchmark marked) when a side failed or an output
// differs.
template <typename Check>
bool RunBoth(benchmark::State& state, Figures& figures, const std::string& script, const std::string& anchor,
             Check same_results) {
  for (auto _ : state) {
    ChildRun ours = RunOurs(script);
    ChildRun theirs = RunAnchor(anchor);
    if (!ours.ok || !theirs.ok) {
      state.SkipWithError(ours.ok ? "the anchor failed" : "Tallyvane failed");
      return false;
    }
    if (!same_results()) {
      state.SkipWithError("our output differs from the anchor's");
      return false;
    }
    figures.Add(ours, theirs);
    state.SetIterationTime(ours.seconds);
  }
  return true;
}

// ---- merge of 10 files into repeat-count files ----

void BM_MergeIntoRepeatCounts(benchmark::State& state) {
  const long entries = state.range(0);
  const std::string tag = Suffix(entries);
  NumberSource source(1);
  // Draws from a pool of 30% of the entries, so counts from 1 to beyond 9 all occur.
  std::vector<uint64_t> pool(static_cast<size_t>(entries * 3 / 10));
  for (uint64_t& n : pool) n = source.Next();
  std::string files, script = "press 1055\npress 4080\nfiles";
  for (int f = 0; f < 10; ++f) {
    std::vector<uint64_t> numbers(static_cast<size_t>(entries / 10));
    for (uint64_t& n : numbers) n = pool[source.random()() % pool.size()];
    const std::string name = "merge" + tag + "_" + std::to_string(f) + ".txt";
    WriteNumbers(name, numbers);
    script += " " + Quoted(Folder() + "/" + name);
    files += " " + name;
  }
  script += "\npress 1006\npress 3\n";
  const std::string anchor =
      "cat" + files +
      " | sort | uniq -c | mawk '{ f = ($1 >= 9) ? \"anchor9.txt\" : \"anchor\" $1 \".txt\"; " +
      "print $2 > f }'";
  Figures figures;
  if (RunBoth(state, figures, script, anchor, [] { return true; })) figures.Report(state, entries);
}

// ---- three-file comparison of two files ----

// The peak of a script that opens and closes the file tools window: what every run costs before it
// holds a single entry.
long BaselinePeakKb() {
  static const long peak = RunOurs("press 1055\npress 3\n").peak_kb;
  return peak;
}

void BM_CompareIntoThreeFiles(benchmark::State& state) {
  const long entries = state.range(0);
  const std::string tag = Suffix(entries);
  NumberSource source(2);
  // A: distinct numbers with one in ten repeated; B: half of A's numbers and as many new ones, likewise.
  auto with_repeats = [&source](std::vector<uint64_t> numbers) {
    for (size_t i = 0; i < numbers.size() / 10; ++i) numbers[i] = numbers[source.random()() % numbers.size()];
    std::shuffle(numbers.begin(), numbers.end(), source.random());
    return numbers;
  };
  std::vector<uint64_t> a(static_cast<size_t>(entries)), b(static_cast<size_t>(entries));
  for (uint64_t& n : a) n = source.Next();
  for (size_t i = 0; i < b.size(); ++i) b[i] = i % 2 ? a[i] : source.Next();
  a = with_repeats(std::move(a));
  b = with_repeats(std::move(b));
  std::unordered_set<uint64_t> distinct(a.begin(), a.end());
  distinct.insert(b.begin(), b.end());
  const std::string name_a = "cmpA" + tag, name_b = "cmpB" + tag;
  WriteNumbers(name_a + ".txt", a);
  WriteNumbers(name_b + ".txt", b);
  const std::string script = "press 1055\nset 1002 " + Quoted(Folder() + "/" + name_a + ".txt") +
                             "\nset 1003 " + Quoted(Folder() + "/" + name_b + ".txt") +
                             "\npress 1004\npress 3\n";
  const std::string anchor =
      "sort -u " + name_a + ".txt > sa; sort -u " + name_b +
      ".txt > sb; comm -12 sa sb > both; comm -23 sa sb > only_a; comm -13 sa sb > only_b";
  Figures figures;
  bool done = RunBoth(state, figures, script, anchor, [&] {
    // File names on disk are UTF-8; this file's narrow literals are GBK.
    const std::string rest = U8(u8"去除交集.txt");
    return SameBytes(U8(u8"文件交集.txt"), "both") && SameBytes(name_a + rest, "only_a") &&
           SameBytes(name_b + rest, "only_b");
  });
  if (!done) return;
  figures.Report(state, entries);
  state.counters["bytes_per_distinct"] = static_cast<double>(figures.peak_ours_kb() - BaselinePeakKb()) *
                                         1024.0 / static_cast<double>(distinct.size());
}

// ---- moves of a list, both lists dumped ----

const std::string& ListFile(long entries) {
  static std::string last_name;
  static long last_entries = 0;
  if (entries != last_entries) {
    NumberSource source(3);
    std::vector<uint64_t> numbers(static_cast<size_t>(entries));
    for (size_t i = 0; i < numbers.size(); ++i) numbers[i] = i % 10 == 9 ? numbers[i / 2] : source.Next();
    last_name = "list" + Suffix(entries) + ".txt";
    WriteNumbers(last_name, numbers);
    last_entries = entries;
  }
  return last_name;
}

std::string ImportScript(long entries) {
  return "press 1002\nfiles " + Quoted(Folder() + "/" + ListFile(entries)) + "\n";
}

const char* kDumps = "dump source s.txt\ndump target t.txt\n";

void BM_MoveByCarrierAndDump(benchmark::State& state) {
  const long entries = state.range(0);
  const std::string script = ImportScript(entries) + "press 1012\npress 1\n" + kDumps;
  const std::string anchor =
      "mawk 'BEGIN { n = split(\"" + std::string(kCarrierPrefixes) +
      "\", p, \";\"); for (i = 1; i <= n; i++) mobile[p[i]] = 1 } " +
      "{ if (substr($0, 1, 3) in mobile) print > \"at.txt\"; else print > \"as.txt\" }' " + ListFile(entries);
  Figures figures;
  if (RunBoth(state, figures, script, anchor, [] { return SameBytes("s.txt", "as.txt"); })) {
    figures.Report(state, entries);
  }
}

void BM_MoveByDigitAndDump(benchmark::State& state) {
  const long entries = state.range(0);
  const std::string script = ImportScript(entries) + "press 1007\nset 1038 8\npress 1\n" + kDumps;
  const std::string anchor =
      "mawk '{ if (substr($0, 3, 1) == \"8\") print > \"at.txt\"; else print > \"as.txt\" }' " +
      ListFile(entries);
  Figures figures;
  if (RunBoth(state, figures, script, anchor, [] { return SameBytes("s.txt", "as.txt"); })) {
    figures.Report(state, entries);
  }
}

// ---- import, remove duplicates, write ----

void BM_ImportUniqueAndWrite(benchmark::State& state) {
  const long entries = state.range(0);
  const std::string script = ImportScript(entries) + "press 1024\ndump source u.txt\n";
  const std::string anchor = "sort -u " + ListFile(entries) + " > au.txt";
  Figures figures;
  if (RunBoth(state, figures, script, anchor, [] { return SameBytes("u.txt", "au.txt"); })) {
    figures.Report(state, entries);
  }
}

void Sizes(benchmark::internal::Benchmark* bench) {
  bench->Arg(1'000'000);
  const char* large = std::getenv("TALLYVANE_BENCH_10M");
  if (large && std::string(large) == "1") bench->Arg(10'000'000);
  bench->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
}

}  // namespace

BENCHMARK(BM_MergeIntoRepeatCounts)->Apply(Sizes);
BENCHMARK(BM_CompareIntoThreeFiles)->Apply(Sizes);
BENCHMARK(BM_MoveByCarrierAndDump)->Apply(Sizes);
BENCHMARK(BM_MoveByDigitAndDump)->Apply(Sizes);
BENCHMARK(BM_ImportUniqueAndWrite)->Apply(Sizes);

int main(int argc, char** argv) {
  // Before any data exists: the launcher stays small.
  Folder();
  Launcher::Get();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
