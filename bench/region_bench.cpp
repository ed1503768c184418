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

// Ours in this process, as the loader thread does it; the anchor keeps segment -> "province::city" too.
void BM_LoadRegionTable(benchmark::State& state) {
  std::vector<std::string> anchor = {"mawk", "{ region[$2] = $3 \"::\" $4 } END { print length(region) }"};
  for (const std::string& name : RegionDataFiles(RegionFolder())) anchor.push_back(RegionFolder() + name);
  BesideAnchor runs(state);
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    RegionTable table;
    LoadRegionFiles(RegionFolder(), table);
    ChildRun ours;
    ours.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ChildRun theirs = RunChild(anchor, Folder());
    if (!theirs.ok || table.size() != 317822) {
      state.SkipWithError("the anchor failed or the table is incomplete");
      return;
    }
    runs.Add(ours, theirs);
  }
  runs.Report();
}

// A script that only shows the window's state, with the shipped region data beside the program; the
// anchor is the same run with none. The loader starts and is stopped when the window closes, so the data
// should cost it nothing.
void BM_ShowOnlyScript(benchmark::State& state) {
  const std::string script = Folder() + "/show.tvs";
  std::ofstream(script) << "show\n";
  auto run = [&](const std::string& program_folder) {
    return RunChild({TALLYVANE_EXE, "--script", script, "--program-dir", program_folder, "--profile",
                     Folder() + "/profile.ini"},
                    Folder());
  };
  BesideAnchor runs(state);
  for (auto _ : state) {
    ChildRun with_data = run(TALLYVANE_BUILD_DIR);
    ChildRun without_data = run(Folder() + "/empty");
    if (!with_data.ok || !without_data.ok) {
      state.SkipWithError("the workbench failed");
      return;
    }
    runs.Add(with_data, without_data);
  }
  runs.Report();
}

}  // namespace

BENCHMARK(BM_LoadRegionTable)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ShowOnlyScript)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

BENCHMARK_MAIN();
