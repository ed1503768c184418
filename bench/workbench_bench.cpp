// The source list's buttons at campaign size, pressed through the workbench's own handlers on the
// scripted backend: each figure runs from pressing the button to the refreshed view.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "framework/profile_store.h"
#include "framework/scripted/scripted_platform.h"
#include "resources/templates.h"
#include "workbench/workbench_app.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kEntries = 10'000'000;

const std::string& Folder() {
  static const std::string folder = [] {
    std::string path = (std::filesystem::temp_directory_path() / "tallyvane-bench").string();
    std::filesystem::create_directories(path);
    return path;
  }();
  return folder;
}

// Writes a number as 11 digits into `out`.
void PutNumber(std::string& out, uint64_t number) {
  char digits[11];
  for (int i = 10; i >= 0; --i, number /= 10) digits[i] = static_cast<char>('0' + number % 10);
  out.append(digits, 11);
}

// 10,000,000 numbers from 1,000 segments, half of them beginning 17 (no mobile beginning by default),
// in random order, about one in ten a repeat; CR LF line ends, about 130 MB.
const std::string& BigListFile() {
  static const std::string path = [] {
    std::string file = Folder() + "/list.txt";
    std::mt19937_64 random(7);
    std::vector<uint64_t> segments;
    for (int i = 0; i < 1000; ++i) {
      uint64_t head = i % 2 ? 1700000 : 1300000 + (i % 3) * 200000;  // 13x, 15x, 18x or 17x
      segments.push_back(head + random() % 100000);
    }
    std::string text;
    text.reserve(static_cast<size_t>(kEntries) * 13);
    std::vector<uint64_t> numbers;
    numbers.reserve(kEntries);
    for (int i = 0; i < kEntries; ++i) {
      bool repeat = i > 0 && random() % 10 == 0;
      numbers.push_back(repeat ? numbers[random() % numbers.size()]
                               : segments[random() % segments.size()] * 10000 + random() % 10000);
      PutNumber(text, numbers.back());
      text += "\r\n";
    }
    std::ofstream(file, std::ios::binary) << text;
    // The filter file: 1,000,000 lines taken from the list, so that every line removes something.
    std::string filter;
    for (int i = 0; i < 1'000'000; ++i) {
      PutNumber(filter, numbers[random() % numbers.size()]);
      filter += "\r\n";
    }
    std::ofstream(Folder() + "/filter.txt", std::ios::binary) << filter;
    return file;
  }();
  return path;
}

// About 100 MB of Chinese text (GBK) holding 1,000,000 mobile numbers.
const std::string& BigTextFile() {
  static const std::string path = [] {
    std::string file = Folder() + "/text.txt";
    std::mt19937_64 random(11);
    const std::string filler =
        "联系我们，欢迎来电咨询，我们的产品质量可靠，价格合理，服务周到。地址：某某路一号。";
    std::string text;
    text.reserve(105'000'000);
    const char* heads[] = {"138", "159", "186"};
    for (int i = 0; i < 1'000'000; ++i) {
      text += filler;
      text += "电话：";
      text += heads[i % 3];
      for (int d = 0; d < 8; ++d) text += static_cast<char>('0' + random() % 10);
      text += "\r\n";
    }
    std::ofstream(file, std::ios::binary) << text;
    return file;
  }();
  return path;
}

// Runs the main window with `script`; "mark" lines record the time. Returns the time between the first
// two marks.
double SecondsBetweenMarks(const std::string& script) {
  std::ostringstream transcript;
  ScriptedPlatform platform(transcript);
  InstallPlatform(&platform);
  InstallResources(&TallyvaneResources());
  SetProfilePath(Folder() + "/profile.ini");
  std::vector<Clock::time_point> marks;
  platform.AddCommand("mark", 0, 0, [&marks](const ScriptLine&) { marks.push_back(Clock::now()); });
  platform.AddLines(script);
  WorkbenchApp().Run();
  InstallPlatform(nullptr);
  return std::chrono::duration<double>(marks.at(1) - marks.at(0)).count();
}

void RunTimed(benchmark::State& state, const std::string& script) {
  for (auto _ : state) state.SetIterationTime(SecondsBetweenMarks(script));
}

std::string Import() { return "press 1002\nfiles \"" + BigListFile() + "\"\n"; }

void BM_ImportTenMillionLines(benchmark::State& state) { RunTimed(state, "mark\n" + Import() + "mark\n"); }

void BM_ButtonAfterImport(benchmark::State& state, const char* button) {
  RunTimed(state, Import() + "mark\npress " + button + "\nmark\n");
}

// Exports of the source list into a folder of their own, emptied before each run.
void BM_ExportAfterImport(benchmark::State& state, const char* presses) {
  const std::string out = Folder() + "/out";
  for (auto _ : state) {
    std::filesystem::remove_all(out);
    std::filesystem::create_directories(out);
    std::string script = Import() + "press 1084\nmark\n" + presses + "save \"" + out + "/list.txt\"\nmark\n";
    // The batch dialog comes before the save dialog, the others' after it.
    state.SetIterationTime(SecondsBetweenMarks(script));
  }
  std::filesystem::remove_all(out);
}

void BM_FilterAgainstMillionLines(benchmark::State& state) {
  const std::string script = Import() + "mark\npress 1087\nfiles \"" + Folder() + "/filter.txt\"\nmark\n";
  double total = 0;
  for (auto _ : state) {
    double seconds = SecondsBetweenMarks(script);
    total += seconds;
    state.SetIterationTime(seconds);
  }
  // What a shell user would pipe instead: drop one copy of the list per filter line, sort the rest.
  std::string command =
      "LC_ALL=C awk 'NR == FNR { drop[$0]++; next } drop[$0] > 0 { drop[$0]--; next } { print }' '" +
      Folder() + "/filter.txt' '" + BigListFile() + "' | LC_ALL=C sort > /dev/null";
  auto start = Clock::now();
  if (std::system(command.c_str()) != 0) state.SkipWithError("awk | sort failed");
  double anchor = std::chrono::duration<double>(Clock::now() - start).count();
  state.counters["awk_sort_seconds"] = anchor;
  state.counters["ratio_to_awk_sort"] = total / static_cast<double>(state.iterations()) / anchor;
}

void BM_ExtractMillionNumbers(benchmark::State& state) {
  BigTextFile();
  RunTimed(state, "mark\npress 1078\npress 1\nfiles \"" + BigTextFile() + "\"\nmark\n");
  // The same search by grep, for comparison. Its output goes through a pipe: with /dev/null as its output
  // grep stops at the first match.
  std::string command =
      "LC_ALL=C grep -aoE '1[3-9][0-9]{9}' '" + BigTextFile() + "' | wc -l > /dev/null";
  auto start = Clock::now();
  if (std::system(command.c_str()) != 0) state.SkipWithError("grep failed");
  state.counters["grep_seconds"] = std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace

BENCHMARK(BM_ImportTenMillionLines)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_ButtonAfterImport, Sort, "1003")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_ButtonAfterImport, RemoveDuplicates, "1024")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_ButtonAfterImport, Shuffle, "1005")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_ButtonAfterImport, RemoveNonMobileHalf, "1075")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_ButtonAfterImport, CopyToClipboard, "1082")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_ExportAfterImport, AllNumbers, "press 1022\npress 1\n")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
BENCHMARK_CAPTURE(BM_ExportAfterImport, BatchesOf5000, "press 1021\npress 1\n")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
BENCHMARK_CAPTURE(BM_ExportAfterImport, ByCarrier, "press 1056\n")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
BENCHMARK(BM_FilterAgainstMillionLines)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ExtractMillionNumbers)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
