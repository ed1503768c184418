// The blacklist of "滤除黑名单" on the key engine beside a hash set of its lines as strings (what the tool
// held before), in this process, on the same generated files:
//
//   load    read a blacklist file of N numbers (a tenth of them repeated)
//   lookup  ask for every line of an input of N numbers, half of them on the blacklist
//
// Counters: ours_s and anchor_s (the best of three), ratio and cpu_ratio (ours / the string set), the
// growth of resident memory each needs for the blacklist (peak_MB, anchor_peak_MB), ns_per_entry.
//   build/bench/blacklist_bench    (TALLYVANE_BENCH_10M=1 adds 10,000,000 entries)
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <unordered_set>
#include <vector>

#include "bench/bench_support.h"
#include "filetools/blacklist_filter.h"
#include "framework/files.h"

namespace {

std::vector<std::string> RandomNumbers(size_t count, uint32_t seed) {
  std::mt19937_64 random(seed);
  std::vector<std::string> numbers;
  numbers.reserve(count);
  for (size_t i = 0; i < count; ++i)
    numbers.push_back(std::to_string(13000000000ULL + random() % 6000000000ULL));
  return numbers;
}

void WriteLines(const std::string& path, const std::vector<std::string>& lines) {
  std::ofstream out(path, std::ios::binary);
  for (const std::string& line : lines) out << line << "\r\n";
}

// The blacklist file of `entries` numbers and an input of as many, half of them from the blacklist.
struct Files {
  std::string blacklist;
  std::string input;
};

const Files& FilesOf(size_t entries) {
  static std::map<size_t, Files> made;
  auto it = made.find(entries);
  if (it != made.end()) return it->second;
  std::vector<std::string> black = RandomNumbers(entries, 1);
  for (size_t i = 0; i < entries / 10; ++i) black[i * 10 + 1] = black[i * 10];
  std::vector<std::string> input = RandomNumbers(entries, 2);
  for (size_t i = 0; i < entries; i += 2) input[i] = black[(i * 7) % entries];
  const std::string folder = EmptyScratchFolder("blacklist" + std::to_string(entries));
  Files files{folder + "/black.txt", folder + "/input.txt"};
  WriteLines(files.blacklist, black);
  WriteLines(files.input, input);
  return made[entries] = files;
}

// The lines of a file as the tool reads them.
template <typename Take>
bool ForEachLine(const std::string& path, Take take) {
  LineReader reader;
  if (!reader.Open(path).ok()) return false;
  std::string_view line;
  while (reader.ReadLine(line)) take(line);
  return reader.status().ok();
}

// What the tool held before: every line in a hash set of strings, sized from the file's length.
bool LoadStringSet(const std::string& path, std::unordered_set<std::string>& set) {
  LineReader reader;
  if (!reader.Open(path).ok()) return false;
  set.reserve(static_cast<size_t>(std::max<int64_t>(reader.Length() * 130 / 1100, 1)));
  std::string_view line;
  while (reader.ReadLine(line)) set.emplace(line);
  return reader.status().ok();
}

long LoadOurs(const Files& files) {
  Blacklist blacklist;
  return blacklist.Load(files.blacklist).ok() ? static_cast<long>(blacklist.size()) : -1;
}

long LoadAnchor(const Files& files) {
  std::unordered_set<std::string> set;
  return LoadStringSet(files.blacklist, set) ? static_cast<long>(set.size()) : -1;
}

void BM_BlacklistLoad(benchmark::State& state) {
  const Files& files = FilesOf(static_cast<size_t>(state.range(0)));
  // The peaks first, each in a copy of this process whose free heap went back to the system: memory the
  // generator or an earlier load freed would otherwise take the string set's nodes unseen.
  malloc_trim(0);
  const PeakGrowth ours_peak = PeakGrowthInChild([&files] { return LoadOurs(files); });
  const PeakGrowth anchor_peak = PeakGrowthInChild([&files] { return LoadAnchor(files); });
  BesideAnchor figures;
  if (!RunBeside(
          state, figures, [&files] { return MeasureInProcess([&files] { return LoadOurs(files); }); },
          [&files] { return MeasureInProcess([&files] { return LoadAnchor(files); }); }))
    return;
  figures.SetOurPeak(ours_peak.mb);
  figures.Report(state, state.range(0));
  state.counters["anchor_peak_MB"] = anchor_peak.mb;
}

void BM_BlacklistLookup(benchmark::State& state) {
  const Files& files = FilesOf(static_cast<size_t>(state.range(0)));
  Blacklist blacklist;
  std::unordered_set<std::string> set;
  if (!blacklist.Load(files.blacklist).ok() || !LoadStringSet(files.blacklist, set)) {
    state.SkipWithError("the blacklist could not be loaded");
    return;
  }
  // The input's lines in memory, so that only the lookups are timed.
  std::vector<std::string> input;
  ForEachLine(files.input, [&input](std::string_view line) { input.emplace_back(line); });
  BesideAnchor figures;
  RunBeside(
      state, figures,
      [&] {
        return MeasureInProcess([&] {
          long found = 0;
          for (const std::string& line : input) found += blacklist.Contains(line);
          return found;
        });
      },
      [&] {
        return MeasureInProcess([&] {
          long found = 0;
          for (const std::string& line : input) found += static_cast<long>(set.count(line));
          return found;
        });
      });
  figures.Report(state, state.range(0));
}

}  // namespace

BENCHMARK(BM_BlacklistLoad)->Apply(EntrySizes);
BENCHMARK(BM_BlacklistLookup)->Apply(EntrySizes);
BENCHMARK_MAIN();
