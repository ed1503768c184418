// The work the key engine carries, timed as a user meets it: the whole `Tallyvane --script` process,
// beside the tools a power user would pipe instead, on the same generated files in a temporary folder,
// in the same run. Both run as child processes; each figure is the best of the iterations, and the
// counters give both times, ours / anchor in wall-clock and in CPU time, both peaks of resident memory
// (the anchor's is its largest process) and nanoseconds per entry, which shows the growth from one size
// to the next.
//
//   merge          10 files into repeat-count files ("整合->多个文件")  vs  sort | uniq -c | mawk
//   compare        two files into three ("两个文件对比倒出3个文件")     vs  sort -u each, comm three times
//   move_carrier   import, move China Mobile down, dump both lists  vs  a mawk split on the prefix
//   move_digit     import, move 3rd digit 8 down, dump both lists   vs  a mawk split on the digit
//   unique         import, "消除重号", dump                          vs  sort -u, and a read-write copy
//   blacklist      "滤除黑名单号码", N entries against N/10, in order  vs  a mawk hash join
//
// The moves and the removal of repeats stand beside their floor too: a read-write copy of the list file
// (dd bs=1M), reported as floor_s and floor_ratio.
//
// Sizes: 1,000,000 entries in every run; 10,000,000 as well (the sizes the goals speak of) when the
// environment holds TALLYVANE_BENCH_10M=1, which adds about ten minutes on a busy two-core machine:
//   TALLYVANE_BENCH_10M=1 build/bench/key_engine_bench
// Where an anchor writes the same files as we do, the bytes are compared and a difference stops the run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <random>
#include <string>
#include <unordered_set>
#include <vector>

#include "bench/bench_support.h"
#include "framework/testing/utf8.h"

namespace {

constexpr const char* kCarrierPrefixes = "134;135;136;137;138;139;147;150;151;152;154;157;158;159;187;188";

// The program folder of our runs: no region data, nothing but what the scripts need.
const std::string& ProgramFolder() {
  static const std::string folder = EmptyScratchFolder("program");
  return folder;
}

std::string Quoted(const std::string& path) { return "\"" + path + "\""; }

Measured RunOurs(const std::string& script) {
  const std::string path = ScratchFolder() + "/run.tvs";
  std::ofstream(path, std::ios::binary) << script;
  return RunProgram({TALLYVANE_EXE, "--script", path, "--program-dir", ProgramFolder(), "--profile",
                     ScratchFolder() + "/profile.ini"},
                    ScratchFolder());
}

Measured RunAnchor(const std::string& command) {
  return RunShell("export LC_ALL=C; " + command, ScratchFolder());
}

bool SameBytes(const std::string& a, const std::string& b) {
  std::ifstream fa(ScratchFolder() + "/" + a, std::ios::binary),
      fb(ScratchFolder() + "/" + b, std::ios::binary);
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
  std::ofstream(ScratchFolder() + "/" + name, std::ios::binary) << text;
}

// SameBytes, and then both outputs are removed: every side of the next run writes a new file, as the
// floor's copy does, and none pays for dropping the file it replaces.
void RemoveOutputs(std::initializer_list<std::string> names) {
  for (const std::string& name : names) std::filesystem::remove(ScratchFolder() + "/" + name);
}

bool SameBytesThenRemove(const std::string& ours, const std::string& anchors) {
  const bool same = SameBytes(ours, anchors);
  RemoveOutputs({ours, anchors});
  return same;
}

std::string Suffix(long entries) { return std::to_string(entries); }

// Runs both sides `state` asks for, and the floor (a read-write copy of `floor_input`) when one is
// named; false (and the benchmark marked) when a side failed or, as `same_results` finds after each
// iteration, an output differs.
bool RunBoth(benchmark::State& state, BesideAnchor& figures, const std::string& script,
             const std::string& anchor, const std::function<bool()>& same_results,
             const std::string& floor_input = "") {
  return RunBeside(
      state, figures, [&] { return RunOurs(script); }, [&] { return RunAnchor(anchor); },
      [&](const Measured&, const Measured&) {
        return same_results() ? nullptr : "our output differs from the anchor's";
      },
      floor_input.empty() ? std::function<Measured()>() : [&] { return ReadWriteCopy(floor_input); });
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
    script += " " + Quoted(ScratchFolder() + "/" + name);
    files += " " + name;
  }
  script += "\npress 1006\npress 3\n";
  const std::string anchor =
      "cat" + files +
      " | sort | uniq -c | mawk '{ f = ($1 >= 9) ? \"anchor9.txt\" : \"anchor\" $1 \".txt\"; " +
      "print $2 > f }'";
  BesideAnchor figures;
  if (RunBoth(state, figures, script, anchor, [] { return true; })) figures.Report(state, entries);
}

// ---- three-file comparison of two files ----

// The peak of a script that opens and closes the file tools window: what every run costs before it
// holds a single entry.
double BaselinePeakMb() {
  static const double peak = RunOurs("press 1055\npress 3\n").peak_mb;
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
  const std::string script = "press 1055\nset 1002 " + Quoted(ScratchFolder() + "/" + name_a + ".txt") +
                             "\nset 1003 " + Quoted(ScratchFolder() + "/" + name_b + ".txt") +
                             "\npress 1004\npress 3\n";
  const std::string anchor =
      "sort -u " + name_a + ".txt > sa; sort -u " + name_b +
      ".txt > sb; comm -12 sa sb > both; comm -23 sa sb > only_a; comm -13 sa sb > only_b";
  BesideAnchor figures;
  bool done = RunBoth(state, figures, script, anchor, [&] {
    // File names on disk are UTF-8; this file's narrow literals are GBK.
    const std::string rest = U8(u8"去除交集.txt");
    return SameBytes(U8(u8"文件交集.txt"), "both") && SameBytes(name_a + rest, "only_a") &&
           SameBytes(name_b + rest, "only_b");
  });
  if (!done) return;
  figures.Report(state, entries);
  state.counters["bytes_per_distinct"] =
      (figures.ours().peak_mb - BaselinePeakMb()) * 1e6 / static_cast<double>(distinct.size());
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
  return "press 1002\nfiles " + Quoted(ScratchFolder() + "/" + ListFile(entries)) + "\n";
}

const char* kDumps = "dump source s.txt\ndump target t.txt\n";

// The moves' check: our source list against the anchor's (the target list is in the order the move
// asked for its entries, the anchor's in file order); then all four outputs go.
bool SameSourcesThenRemove() {
  const bool same = SameBytesThenRemove("s.txt", "as.txt");
  RemoveOutputs({"t.txt", "at.txt"});
  return same;
}

void BM_MoveByCarrierAndDump(benchmark::State& state) {
  const long entries = state.range(0);
  const std::string script = ImportScript(entries) + "press 1012\npress 1\n" + kDumps;
  const std::string anchor =
      "mawk 'BEGIN { n = split(\"" + std::string(kCarrierPrefixes) +
      "\", p, \";\"); for (i = 1; i <= n; i++) mobile[p[i]] = 1 } " +
      "{ if (substr($0, 1, 3) in mobile) print > \"at.txt\"; else print > \"as.txt\" }' " + ListFile(entries);
  BesideAnchor figures;
  if (RunBoth(state, figures, script, anchor, SameSourcesThenRemove,
              ScratchFolder() + "/" + ListFile(entries))) {
    figures.Report(state, entries);
  }
}

void BM_MoveByDigitAndDump(benchmark::State& state) {
  const long entries = state.range(0);
  const std::string script = ImportScript(entries) + "press 1007\nset 1038 8\npress 1\n" + kDumps;
  const std::string anchor =
      "mawk '{ if (substr($0, 3, 1) == \"8\") print > \"at.txt\"; else print > \"as.txt\" }' " +
      ListFile(entries);
  BesideAnchor figures;
  if (RunBoth(state, figures, script, anchor, SameSourcesThenRemove,
              ScratchFolder() + "/" + ListFile(entries))) {
    figures.Report(state, entries);
  }
}

// ---- import, remove duplicates, write ----

// The floor is a read-write copy of the list file. The goal: at most 10 times the floor.
void BM_ImportUniqueAndWrite(benchmark::State& state) {
  const long entries = state.range(0);
  const std::string script = ImportScript(entries) + "press 1024\ndump source u.txt\n";
  const std::string anchor = "sort -u " + ListFile(entries) + " > au.txt";
  BesideAnchor figures;
  if (RunBoth(state, figures, script, anchor, [] { return SameBytesThenRemove("u.txt", "au.txt"); },
              ScratchFolder() + "/" + ListFile(entries))) {
    figures.Report(state, entries);
  }
}

// ---- the blacklist filter of the file tools ----

// An input of `entries` numbers (a fifth of them on the blacklist) against a blacklist of a tenth as
// many, in the input's order into one file, beside a mawk hash join. The goal at 10M: at most 1.0 s.
void BM_BlacklistFilter(benchmark::State& state) {
  const long entries = state.range(0);
  const std::string tag = Suffix(entries);
  NumberSource source(4);
  std::vector<uint64_t> black(static_cast<size_t>(entries / 10));
  for (uint64_t& n : black) n = source.Next();
  std::vector<uint64_t> input(static_cast<size_t>(entries));
  for (size_t i = 0; i < input.size(); ++i) input[i] = i % 5 == 0 ? black[source.random()() % black.size()] : source.Next();
  const std::unordered_set<uint64_t> blacklisted(black.begin(), black.end());
  const long kept = std::count_if(input.begin(), input.end(), [&](uint64_t n) { return !blacklisted.count(n); });
  const std::string black_name = "black" + tag + ".txt", input_name = "bin" + tag;
  WriteNumbers(black_name, black);
  WriteNumbers(input_name + ".txt", input);
  // Settings: keep the order (1101), everything in one file (1033).
  const std::string script = "press 1055\npress 4080\nfiles " + Quoted(ScratchFolder() + "/" + input_name + ".txt") +
                             "\npress 1008\nset 1034 " + Quoted(ScratchFolder() + "/" + black_name) +
                             "\npress 1101\npress 1033\npress 1\npress 3\n";
  const std::string anchor = "mawk 'NR == FNR { black[$0]; next } !($0 in black)' " + black_name + " " +
                             input_name + ".txt > ablack.txt";
  // Our output is named for its count: the next run must find that name free.
  const std::string ours = input_name + "_" + std::to_string(kept) + U8(u8"条.txt");
  BesideAnchor figures;
  const bool done = RunBoth(
      state, figures, script, anchor,
      [&] { return SameBytesThenRemove(ours, "ablack.txt"); },
      ScratchFolder() + "/" + input_name + ".txt");
  if (done) figures.Report(state, entries);
}

// 1,000,000 entries; 10,000,000 and 50,000,000 as well under TALLYVANE_BENCH_10M=1.
void UniqueSizes(benchmark::internal::Benchmark* bench) {
  EntrySizes(bench);
  const char* large = std::getenv("TALLYVANE_BENCH_10M");
  if (large && std::string(large) == "1") bench->Arg(50'000'000);
}

}  // namespace

BENCHMARK(BM_MergeIntoRepeatCounts)->Apply(EntrySizes);
BENCHMARK(BM_CompareIntoThreeFiles)->Apply(EntrySizes);
BENCHMARK(BM_MoveByCarrierAndDump)->Apply(EntrySizes);
BENCHMARK(BM_MoveByDigitAndDump)->Apply(EntrySizes);
BENCHMARK(BM_ImportUniqueAndWrite)->Apply(UniqueSizes);
BENCHMARK(BM_BlacklistFilter)->Apply(EntrySizes);

BENCHMARK_MAIN();
