// "提取号码" from 500 MB of GBK text (Chinese prose with numbers, some of them not mobile numbers, and
// ASCII scattered through it) beside `grep -oE` with the same pattern, and its peak memory.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>

#include "bench/bench_support.h"
#include "lists/number_list.h"
#include "workbench/file_extraction.h"

namespace {

constexpr size_t kTextBytes = size_t{500} << 20;
const char* const kGrep = "LC_ALL=C grep -oE '13[0-9]{9}|15[0-9]{9}|18[0-9]{9}' ";

const std::string& GbkText() {
  static const std::string path = [] {
    std::string file = ScratchFolder() + "/text.txt";
    std::FILE* out = std::fopen(file.c_str(), "wb");
    std::mt19937_64 random(20261216);
    std::string block;
    size_t written = 0;
    const char* const prefixes[] = {"13", "15", "18", "14", "17"};
    while (written < kTextBytes) {
      block.clear();
      while (block.size() < (1 << 20)) {
        uint64_t r = random();
        switch (r % 8) {
          case 0: {  // an eleven-digit number, mostly a mobile one
            block += prefixes[(r >> 8) % 5];
            for (int i = 0; i < 9; ++i) block += static_cast<char>('0' + (r >> (12 + 4 * i)) % 10);
            break;
          }
          case 1:
            block += " qq " + std::to_string((r >> 8) % 1000000) + " ";
            break;
          case 2:
            block += "\r\n";
            break;
          default:  // Chinese characters of the GB2312 range
            for (int i = 0; i < 2 + static_cast<int>((r >> 8) % 10); ++i) {
              block += static_cast<char>(0xB0 + (r >> (12 + i)) % 40);
              block += static_cast<char>(0xA1 + (r >> (20 + i)) % 94);
            }
        }
      }
      std::fwrite(block.data(), 1, block.size(), out);
      written += block.size();
    }
    std::fclose(out);
    return file;
  }();
  return path;
}

long ExtractNumbers(const std::string& path) {
  NumberList list;
  NullProgress progress;
  ExtractFromFile(list, path, {ItemKind::kMobileNumber}, MobileBeginnings(CarrierRules()), progress);
  return list.Size();
}

void BM_ExtractBesideGrep(benchmark::State& state) {
  const std::string& path = GbkText();
  BesideAnchor figures;
  std::optional<PeakGrowth> growth = RunInProcessBeside(
      state, figures, [&path] { return ExtractNumbers(path); },
      [&path] { return RunShell(kGrep + path, ScratchFolder(), ChildOutput::kCountedInLines); });
  if (!growth) return;
  figures.Report(state);
  state.counters["numbers"] = static_cast<double>(figures.ours().items);
  // The goal: 100 MB and 8 bytes a number.
  state.counters["peak_limit_MB"] = 100 + 8 * static_cast<double>(growth->items) / 1e6;
}
BENCHMARK(BM_ExtractBesideGrep)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
