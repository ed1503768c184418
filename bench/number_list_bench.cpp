// The number list at the size of a large campaign: 10,000,000 eleven-digit numbers from 1,000 segments,
// in random order, about one in ten a duplicate.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <string>

#include "lists/number_list.h"
#include "rules/move_pass.h"

namespace {

constexpr int kEntries = 10'000'000;

// The numbers as integers; formatting them is part of every timed append.
const std::vector<uint64_t>& Numbers() {
  static const std::vector<uint64_t> numbers = [] {
    std::mt19937_64 random(20261216);
    std::vector<uint64_t> segments;
    while (segments.size() < 1000) {
      uint64_t segment = 1300000 + random() % 600000;
      if (std::find(segments.begin(), segments.end(), segment) == segments.end()) segments.push_back(segment);
    }
    // 9,000,000 distinct numbers out of the 10,000,000 the segments hold, then 1,000,000 repeats of them.
    std::vector<uint64_t> all;
    all.reserve(kEntries);
    for (uint64_t segment : segments) {
      for (uint64_t n = 0; n < 10000; ++n) all.push_back(segment * 10000 + n);
    }
    std::shuffle(all.begin(), all.end(), random);
    all.resize(9'000'000);
    for (int i = 0; i < 1'000'000; ++i) all.push_back(all[random() % 9'000'000]);
    std::shuffle(all.begin(), all.end(), random);
    return all;
  }();
  return numbers;
}

void AppendAll(NumberList& list) {
  char text[11];
  for (uint64_t number : Numbers()) {
    for (int i = 10; i >= 0; --i, number /= 10) text[i] = static_cast<char>('0' + number % 10);
    list.Append(std::string_view(text, 11));
  }
}

void BM_AppendTenMillion(benchmark::State& state) {
  Numbers();
  for (auto _ : state) {
    NumberList list;
    AppendAll(list);
    benchmark::DoNotOptimize(list.Size());
    state.PauseTiming();
    list.Clear();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_AppendTenMillion)->Unit(benchmark::kMillisecond)->Iterations(3);

// The first rebuild after the appends includes deriving the counts from the entries.
template <void (NumberList::*Operation)(Progress&)>
void BM_AfterAppend(benchmark::State& state) {
  NullProgress progress;
  for (auto _ : state) {
    state.PauseTiming();
    NumberList list;
    AppendAll(list);
    state.ResumeTiming();
    (list.*Operation)(progress);
    benchmark::DoNotOptimize(list.Size());
    state.PauseTiming();
    list.Clear();
    state.ResumeTiming();
  }
}
BENCHMARK_TEMPLATE(BM_AfterAppend, &NumberList::RebuildFromCounts)
    ->Name("BM_RebuildFromCounts")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_TEMPLATE(BM_AfterAppend, &NumberList::MakeUnique)
    ->Name("BM_MakeUnique")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// Every second entry, asked of the key: the pass itself, not a test, is what is measured.
class EverySecondEntry : public EntryTest {
 public:
  bool MatchesPacked(PackedKey) const override { return take_ = !take_; }
  bool MatchesText(std::string_view) const override { return take_ = !take_; }

 private:
  mutable bool take_ = false;
};

void BM_MovePassEverySecondEntry(benchmark::State& state) {
  NullProgress progress;
  for (auto _ : state) {
    state.PauseTiming();
    NumberList source, target;
    AppendAll(source);
    state.ResumeTiming();
    MovePass(source, target, EverySecondEntry(), progress);
    benchmark::DoNotOptimize(target.Size());
    state.PauseTiming();
    source.Clear();
    target.Clear();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_MovePassEverySecondEntry)->Unit(benchmark::kMillisecond)->Iterations(3);

long StatusKilobytes(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(field, 0) == 0) return std::strtol(line.c_str() + std::strlen(field), nullptr, 10);
  }
  return -1;
}

// Peak memory of a process that loads the list, sorts it and removes its duplicates, less what the
// process held before. Measured in a child process so that nothing else counts.
void BM_PeakBytesPerEntry(benchmark::State& state) {
  Numbers();
  double bytes_per_entry = 0;
  for (auto _ : state) {
    int pipe_fds[2];
    if (pipe(pipe_fds) != 0) state.SkipWithError("pipe");
    pid_t child = fork();
    if (child == 0) {
      std::ofstream("/proc/self/clear_refs") << "5";  // resets the peak to the current size
      long before = StatusKilobytes("VmRSS:");
      NumberList list;
      AppendAll(list);
      NullProgress progress;
      list.RebuildFromCounts(progress);
      list.MakeUnique(progress);
      double per_entry = (StatusKilobytes("VmHWM:") - before) * 1024.0 / kEntries;
      if (write(pipe_fds[1], &per_entry, sizeof per_entry) != sizeof per_entry) _exit(1);
      _exit(0);
    }
    close(pipe_fds[1]);
    if (read(pipe_fds[0], &bytes_per_entry, sizeof bytes_per_entry) != sizeof bytes_per_entry) {
      state.SkipWithError("child failed");
    }
    close(pipe_fds[0]);
    waitpid(child, nullptr, 0);
  }
  state.counters["peak_bytes_per_entry"] = bytes_per_entry;
}
BENCHMARK(BM_PeakBytesPerEntry)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
