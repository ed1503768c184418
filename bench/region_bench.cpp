// The region table: loading the shipped region data (317,822 segments) beside mawk reading the same
// files into an array, and what the table costs a script that never needs it. Counters give the anchor's
// time, ours ÷ anchor and the peak memory of the child processes.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/child_process.h"
#include "regions/region_loader.h"

namespace {

namespace fs = std::filesystem;

std::string RegionFolder() { return std::string(TALLYVANE_BUILD_DIR) + "/addrdat/"; }

const std::string& Folder() {
  static const std::string folder = [] {
    std::string path = (fs::temp_directory_path() / "tallyvane-region-bench").string();
    fs::create_directories(path + "/empty");
    return path;
  }();
  return folder;
}

// Ours in this process (as the loader thread does it); the anchor keeps segment -> "province::city" too.
void BM_LoadRegionTable(benchmark::State& state) {
  std::vector<std::string> anchor = {"mawk", "{ region[$2] = $3 \"::\" $4 } END { print length(region) }"};
  for (const std::string& name : RegionDataFiles(RegionFolder())) anchor.push_back(RegionFolder() + name);
  double ours_total = 0, anchor_total = 0, anchor_peak = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    RegionTable table;
    LoadRegionFiles(RegionFolder(), table);
    const double ours = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    benchmark::DoNotOptimize(table.size());
    ChildRun theirs = RunChild(anchor, Folder());
    if (!theirs.ok || table.size() != 317822) {
      state.SkipWithError("the anchor failed or the table is incomplete");
      return;
    }
    state.SetIterationTime(ours);
    ours_total += ours;
    anchor_total += theirs.seconds;
    anchor_peak = std::max(anchor_peak, theirs.peak_mb);
  }
  state.counters["anchor_s"] = anchor_total / static_cast<double>(state.iterations());
  state.counters["ours_vs_anchor"] = ours_total / anchor_total;
  state.counters["anchor_peak_MB"] = anchor_peak;
}

// A script that only shows the window's state, with the shipped region data beside the program and
// with none: the loader starts and is stopped when the window closes, so the data costs it nothing.
void BM_ShowOnlyScript(benchmark::State& state) {
  const std::string script = Folder() + "/show.tvs";
  std::ofstream(script) << "show\n";
  auto run = [&](const std::string& program_folder) {
    return RunChild({TALLYVANE_EXE, "--script", script, "--program-dir", program_folder, "--profile",
                     Folder() + "/profile.ini"},
                    Folder());
  };
  double with_total = 0, without_total = 0, with_peak = 0, without_peak = 0;
  for (auto _ : state) {
    ChildRun with_data = run(TALLYVANE_BUILD_DIR);
    ChildRun without_data = run(Folder() + "/empty");
    if (!with_data.ok || !without_data.ok) {
      state.SkipWithError("the workbench failed");
      return;
    }
    state.SetIterationTime(with_data.seconds);
    with_total += with_data.seconds;
    without_total += without_data.seconds;
    with_peak = std::max(with_peak, with_data.peak_mb);
    without_peak = std::max(without_peak, without_data.peak_mb);
  }
  state.counters["without_data_s"] = without_total / static_cast<double>(state.iterations());
  state.counters["with_vs_without"] = with_total / without_total;
  state.counters["peak_MB"] = with_peak;
  state.counters["without_data_peak_MB"] = without_peak;
}

}  // namespace

BENCHMARK(BM_LoadRegionTable)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ShowOnlyScript)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

BENCHMARK_MAIN();
