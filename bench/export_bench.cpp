// Grouped exports at campaign size, each beside the tool a power user would pipe instead, on the same
// generated list in the same run: the export by segment prefix (N = 7, 6,000 groups) beside perl with one
// file handle per group, the export by province beside a mawk join with the region files. Both sides run
// as child processes on a list file in a temporary folder, the workbench in script mode (import, then
// export), so that each figure is a whole run from reading the list to the last file written. The
// counters give the anchor's time, ours ÷ anchor, and the peak memory (maximum resident set) of each.
//
// The lists hold 1,000,000 entries; with TALLYVANE_BENCH_10M=1 in the environment the same benchmarks
// run at 10,000,000 too, which shows that the time grows linearly (ns_per_entry stays put) and takes a
// few minutes. Needs perl and mawk (scripts/install-deps).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "framework/files.h"
#include "regions/region_loader.h"

namespace {

namespace fs = std::filesystem;

constexpr int kSegments = 6000;

// The region data the build places beside the program, read by both sides.
std::string RegionFolder() { return std::string(TALLYVANE_BUILD_DIR) + "/addrdat/"; }

// `entries` numbers from 6,000 segments of the region data, in random order; CR LF line ends.
std::string ListFile(int entries) {
  const std::string path = ScratchFolder() + "/list" + std::to_string(entries) + ".txt";
  if (fs::exists(path)) return path;
  RegionTable table;
  LoadRegionFiles(RegionFolder(), table);
  std::vector<std::string> all;
  table.ForEach([&all](std::string_view segment, const Region&) { all.emplace_back(segment); });
  std::mt19937_64 random(20261216);
  std::shuffle(all.begin(), all.end(), random);
  all.resize(kSegments);
  std::string text;
  text.reserve(static_cast<size_t>(entries) * 13);
  char digits[5];
  for (int i = 0; i < entries; ++i) {
    text += all[random() % all.size()];
    std::snprintf(digits, sizeof digits, "%04d", static_cast<int>(random() % 10000));
    text.append(digits, 4).append("\r\n");
  }
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

uintmax_t BytesIn(const std::string& folder) {
  uintmax_t bytes = 0;
  for (const auto& file : fs::directory_iterator(folder)) bytes += file.file_size();
  return bytes;
}

// Our side: the workbench imports the list into the source list and exports it with `presses`.
std::vector<std::string> Workbench(const std::string& list, const std::string& presses,
                                   const std::string& folder) {
  const std::string script = folder + "/export.tvs";
  std::ofstream(script) << "press 1002\nfiles \"" << list << "\"\npress 1084\n" << presses;
  return {TALLYVANE_EXE,          "--script", script, "--program-dir", TALLYVANE_BUILD_DIR, "--profile",
          folder + "/profile.ini"};
}

// Times ours against the anchor (given the list file, its command line), alternating, on the same list;
// both must write the same bytes.
void Compare(benchmark::State& state, const std::string& presses,
             const std::function<std::vector<std::string>(const std::string&)>& anchor) {
  const int entries = static_cast<int>(state.range(0));
  const std::string list = ListFile(entries);
  std::string ours_folder, anchor_folder;  // made anew for each run's output
  BesideAnchor figures;
  bool done = RunBeside(
      state, figures,
      [&] {
        ours_folder = EmptyScratchFolder("ours");
        return RunProgram(Workbench(list, presses, ours_folder), ours_folder);
      },
      [&] {
        anchor_folder = EmptyScratchFolder("anchor");
        return RunProgram(anchor(list), anchor_folder);
      },
      [&](const Measured&, const Measured&) {
        fs::remove(ours_folder + "/export.tvs");
        fs::remove(ours_folder + "/profile.ini");
        return BytesIn(ours_folder) == BytesIn(anchor_folder) ? nullptr
                                                              : "ours and the anchor wrote different amounts";
      });
  if (done) figures.Report(state, entries);
}

// By segment prefix, N = 7: one file per segment. The anchor keeps one handle per group open.
void BM_ExportByPrefix7(benchmark::State& state) {
  Compare(state, "press 1081\nsave out.txt\nset 1034 7\npress 1\n", [](const std::string& list) {
    return std::vector<std::string>{
        "perl", "-ne",
        "my $k = substr($_, 0, 7); my $f = $h{$k};"
        "unless ($f) { open($f, '>>', \"out-$k\") or die \"$k: $!\"; $h{$k} = $f } print $f $_",
        list};
  });
}

// By province: the anchor joins each number's segment with the region files, read first.
void BM_ExportByProvince(benchmark::State& state) {
  Compare(state, "press 1019\nsave out.txt\npress 1\n", [](const std::string& list) {
    std::vector<std::string> argv = {
        "mawk", "-v", "list=" + list,
        "FILENAME != list { if (length($2) == 7) region[$2] = $3; next }"
        "{ k = substr($0, 1, 7); g = (k in region) ? region[k] : \"其它\"; print > (\"out-\" g) }"};
    for (const std::string& name : RegionDataFiles(RegionFolder())) argv.push_back(RegionFolder() + name);
    argv.push_back(list);
    return argv;
  });
}

}  // namespace

BENCHMARK(BM_ExportByPrefix7)->Apply(EntrySizes);
BENCHMARK(BM_ExportByProvince)->Apply(EntrySizes);

BENCHMARK_MAIN();
