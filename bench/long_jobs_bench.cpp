// The main window's long jobs at the size of a day's work, on the desktop backend: how long each runs,
// and the longest stretch during it in which neither the progress bar nor the status line changed on
// the screen (the paints of both are watched, as a person watches them). A job keeps a person informed
// when that stretch stays under 200 ms.
//
// Runs on the display the environment names when TALLYVANE_BENCH_DISPLAY is set (under Xvfb:
// `TALLYVANE_BENCH_DISPLAY=1 xvfb-run -a build/bench/long_jobs_bench`), else on Qt's offscreen platform.
// TALLYVANE_BENCH_ENTRIES sets the list size (20,000,000 by default).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <random>
#include <string>

#include "filetools/file_tools_dialog.h"
#include "framework/files.h"
#include "framework/profile_store.h"
#include "framework/qt/offscreen_desktop.h"
#include "framework/testing/temp_dir.h"
#include "resources/file_tools_ids.h"
#include "resources/resource_ids.h"
#include "resources/templates.h"
#include "workbench/workbench_dialog.h"

namespace {

namespace mw = main_window;
namespace ft = file_tools;

int Entries() {
  const char* entries = std::getenv("TALLYVANE_BENCH_ENTRIES");
  return entries ? std::atoi(entries) : 20'000'000;
}

// Numbers of 2,000 segments in random order, one in ten a repeat: a day's import.
const std::vector<uint64_t>& Numbers() {
  static const std::vector<uint64_t> numbers = [] {
    std::mt19937_64 random(20261216);
    std::vector<uint64_t> segments;
    for (int i = 0; i < 2000; ++i) segments.push_back(1300000 + random() % 600000);
    std::vector<uint64_t> all(static_cast<size_t>(Entries()));
    for (uint64_t& n : all) n = segments[random() % segments.size()] * 10000 + random() % 10000;
    for (size_t i = 0; i < all.size() / 10; ++i) all[random() % all.size()] = all[random() % all.size()];
    return all;
  }();
  return numbers;
}

void Fill(NumberList& list, size_t count) {
  list.Reserve(count);
  char text[12];
  for (size_t i = 0; i < count; ++i) {
    std::snprintf(text, sizeof text, "%011llu", static_cast<unsigned long long>(Numbers()[i % Numbers().size()]));
    list.Append(std::string_view(text, 11));
  }
}

std::string NumbersFile(const TempDir& folder, const std::string& name, size_t first, size_t count) {
  std::string text;
  text.reserve(count * 13);
  char line[16];
  for (size_t i = first; i < first + count; ++i) {
    std::snprintf(line, sizeof line, "%011llu\r\n", static_cast<unsigned long long>(Numbers()[i % Numbers().size()]));
    text += line;
  }
  return folder.Write(name, text);
}

struct Setup {
  Setup() {
    InstallResources(&TallyvaneResources());
    desktop = std::make_unique<OffscreenDesktop>(std::getenv("TALLYVANE_BENCH_DISPLAY") != nullptr);
    desktop->AnswerModalBoxes();
    const char* build = std::getenv("TALLYVANE_BUILD_DIR");
    SetProgramFolder(build ? build : TALLYVANE_BUILD_DIR);
    SetProfilePath(folder / "profile.ini");
  }
  TempDir folder;
  std::unique_ptr<OffscreenDesktop> desktop;
};

Setup& Desk() {
  static Setup setup;
  return setup;
}

// Runs `job` in the window on top, watching its progress bar and status line, and reports the job's
// time and the longest stretch in which neither showed anything new.
void Measure(benchmark::State& state, int progress_id, int status_id, const std::function<void()>& job) {
  OffscreenDesktop& desktop = *Desk().desktop;
  desktop.PaintPendingChanges();
  desktop.WatchPaints(progress_id);
  desktop.WatchPaints(status_id);
  const double start = desktop.ClockMs();
  job();
  const double end = desktop.ClockMs();
  // Every moment the bar or the status showed something new, between the click and the job's end.
  std::vector<std::pair<double, int>> changes{{start, -1}};  // when, and the bar's position from then
  int bar = 0;
  for (int id : {progress_id, status_id}) {
    std::string last = "\x01";
    for (const SeenPaint& paint : desktop.paints(id)) {
      if (paint.ms < start || paint.ms > end || paint.text == last) continue;
      last = paint.text;
      changes.emplace_back(paint.ms, id == progress_id ? std::atoi(paint.text.c_str()) : -1);
    }
  }
  changes.emplace_back(end, -1);
  std::sort(changes.begin(), changes.end());
  double longest = 0;
  int longest_from = -1;
  for (size_t i = 1; i < changes.size(); ++i) {
    if (changes[i - 1].second >= 0) bar = changes[i - 1].second;
    if (changes[i].first - changes[i - 1].first > longest) {
      longest = changes[i].first - changes[i - 1].first;
      longest_from = bar;
    }
  }
  // Where the bar stood when the longest stretch began: the phase to look at.
  state.counters["longest_at_pct"] = longest_from;
  state.SetIterationTime((end - start) / 1000);
  state.counters["longest_still_ms"] = longest;
  state.counters["changes"] = static_cast<double>(changes.size() - 2);
  (void)bar;
}

// Runs `job` in a main window whose source list holds `source` numbers.
void MeasureJob(benchmark::State& state, size_t source, const std::function<void(WorkbenchDialog&)>& prepare,
                const std::function<void(WorkbenchDialog&)>& job) {
  for (auto _ : state) {
    WorkbenchDialog window(OnlineOptions{.deployment = {}, .network = StartupNetwork::kOff});
    Desk().desktop->RunPainted(window, [&](WindowPeer&) {
      Fill(window.source(), source);
      window.RefreshSourceView();
      if (prepare) prepare(window);
      Measure(state, mw::kProgress, mw::kStatus, [&] { job(window); });
      window.source().Clear();
      window.target().Clear();
    });
  }
}

void Click(int id) { Desk().desktop->Click(id); }

void BM_Sort(benchmark::State& state) { MeasureJob(state, Entries(), nullptr, [](auto&) { Click(mw::kSourceSort); }); }
void BM_Shuffle(benchmark::State& state) {
  MeasureJob(state, Entries(), nullptr, [](auto&) { Click(mw::kSourceShuffle); });
}
void BM_RemoveDuplicates(benchmark::State& state) {
  MeasureJob(state, Entries(), nullptr, [](auto&) { Click(mw::kSourceUnique); });
}
void BM_RemoveNonMobile(benchmark::State& state) {
  MeasureJob(state, Entries(), nullptr, [](auto&) { Click(mw::kSourceRemoveNonMobile); });
}
void BM_MoveAllDown(benchmark::State& state) {
  MeasureJob(state, Entries(), nullptr, [](auto&) { Click(mw::kAllDown); });
}
void BM_Copy(benchmark::State& state) { MeasureJob(state, Entries(), nullptr, [](auto&) { Click(mw::kSourceCopy); }); }
void BM_Paste(benchmark::State& state) {
  MeasureJob(
      state, Entries(),
      [](WorkbenchDialog& window) {
        Click(mw::kSourceCopy);
        window.source().Clear();
        window.RefreshSourceView();
      },
      [](auto&) { Click(mw::kPaste); });
}

// The export row writes the source list: its radio is checked first.
void ExportSource(WorkbenchDialog& window) {
  window.CheckItem(mw::kExportSourceRadio, true);
  window.CheckItem(mw::kExportTargetRadio, false);
}

void BM_ExportByRegion(benchmark::State& state) {
  MeasureJob(state, Entries(), ExportSource, [](auto&) {
    Desk().desktop->QueueFileDialogAnswer({Desk().folder / "e.txt"});
    Desk().desktop->QueueWindowAnswer([] { Click(IDOK); });
    Click(mw::kExportByRegion);
  });
}

void BM_ExportAll(benchmark::State& state, const char* name, size_t entries) {
  MeasureJob(state, entries, ExportSource, [name](auto&) {
    Desk().desktop->QueueWindowAnswer([] { Click(IDOK); });
    Desk().desktop->QueueFileDialogAnswer({Desk().folder / name});
    Click(mw::kExportAll);
  });
}

// The file tools window over two files of half the entries each.
void BM_FileTool(benchmark::State& state, int tool) {
  const size_t half = static_cast<size_t>(Entries()) / 2;
  const std::string a = NumbersFile(Desk().folder, "a.txt", 0, half);
  const std::string b = NumbersFile(Desk().folder, "b.txt", half / 2, half);
  OffscreenDesktop& desktop = *Desk().desktop;
  const CarrierRules rules;
  for (auto _ : state) {
    FileToolsDialog tools(rules);
    desktop.RunPainted(tools, [&](WindowPeer& peer) {
      peer.SetText(ft::kFileA, a);
      peer.SetText(ft::kFileB, b);
      peer.InsertItem(ft::kInputList, -1, a);
      peer.InsertItem(ft::kInputList, -1, b);
      Measure(state, ft::kProgress, ft::kStatus, [&] { desktop.Click(tool); });
    });
  }
}

}  // namespace

BENCHMARK(BM_Sort)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Shuffle)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RemoveDuplicates)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RemoveNonMobile)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MoveAllDown)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Copy)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Paste)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportByRegion)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ExportAll, text, "all.txt", Entries())
    ->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ExportAll, xlsx_2_5M, "all.xlsx", 2'500'000)
    ->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FileTool, compare_three, ft::kCompareThree)
    ->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FileTool, merge_two, ft::kMergeTwo)
    ->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // The toolkit ends before the statics it leans on, and the scratch folder goes with the setup.
  Desk().desktop.reset();
  return 0;
}
