// The region table: loading the shipped region data (317,822 segments) beside mawk reading the same
// files into an array, and what the table costs a script that never needs it. Counters give the best time
// of each side, ours ÷ anchor and the peak memory of the child processes.
#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "regions/region_loader.h"

namespace {

constexpr long kSegments = 317822;

std::string RegionFolder() { return std::string(TALLYVANE_BUILD_DIR) + "/addrdat/"; }

// A program folder without region data.
const std::string& EmptyProgramFolder() {
  static const std::string folder = EmptyScratchFolder("empty");
  return folder;
}

// Ours in this process, as the loader thread does it; the anchor keeps segment -> "province::city" too.
void BM_LoadRegionTable(benchmark::State& state) {
  std::vector<std::string> anchor = {"mawk", "{ region[$2] = $3 \"::\" $4 } END { print length(region) }"};
  for (const std::string& name : RegionDataFiles(RegionFolder())) anchor.push_back(RegionFolder() + name);
  std::unique_ptr<RegionTable> table;  // freed before the next load, outside the time
  BesideAnchor figures;
  bool done = RunBeside(
      state, figures,
      [&table] {
        table.reset();
        return MeasureInProcess([&table] {
          table = std::make_unique<RegionTable>();
          LoadRegionFiles(RegionFolder(), *table);
          return static_cast<long>(table->size());
        });
      },
      [&anchor] { return RunProgram(anchor, ScratchFolder()); },
      [](const Measured& ours, const Measured&) {
        return ours.items == kSegments ? nullptr : "the table is incomplete";
      });
  if (done) figures.Report(state, kSegments);
}

// A script that only shows the window's state, with the shipped region data beside the program; the
// anchor is the same run with none. The loader starts and is stopped when the window closes, so the data
// should cost it nothing.
void BM_ShowOnlyScript(benchmark::State& state) {
  const std::string script = ScratchFolder() + "/show.tvs";
  std::ofstream(script) << "show\n";
  auto run = [&](const std::string& program_folder) {
    return RunProgram({TALLYVANE_EXE, "--script", script, "--program-dir", program_folder, "--profile",
                       ScratchFolder() + "/profile.ini"},
                      ScratchFolder());
  };
  BesideAnchor figures;
  bool done = RunBeside(
      state, figures, [&] { return run(TALLYVANE_BUILD_DIR); }, [&] { return run(EmptyProgramFolder()); },
      NothingToCompare);
  if (done) figures.Report(state);
}

}  // namespace

BENCHMARK(BM_LoadRegionTable)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ShowOnlyScript)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

BENCHMARK_MAIN();
