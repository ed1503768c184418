// "提取号码" from GBK prose (Chinese text with numbers, some of them no mobile numbers, ASCII scattered
// through it), timed as a user meets it: the whole `Tallyvane --script` process, which extracts the
// mobile numbers of a text file and writes them out (dump), beside `grep -aoE '1[3-9][0-9]{9}'` (the
// pattern the default mobile beginnings make) writing them to a file, and beside a read-write copy of
// the text (dd bs=1M), the floor. The numbers both write are compared line by line. Then the scanner
// alone on the text in memory beside memchr over the same bytes.
//
// Sizes in MB of text: 500 (3.6 million numbers) in every run; 1400 (10 million) as well when the
// environment holds TALLYVANE_BENCH_10M=1.
//   build/bench/extraction_bench
#include <benchmark/benchmark.h>

#include <cstring>
#include <fstream>
#include <map>
#include <random>

#include "bench/bench_support.h"
#include "rules/carrier_rules.h"
#include "workbench/text_extractor.h"

namespace {

// `megabytes` MB of GBK text, made once per size.
const std::string& GbkText(long megabytes) {
  static std::map<long, std::string> made;
  std::string& path = made[megabytes];
  if (!path.empty()) return path;
  path = ScratchFolder() + "/text" + std::to_string(megabytes) + ".txt";
  std::FILE* out = std::fopen(path.c_str(), "wb");
  std::mt19937_64 random(20261216);
  std::string block;
  size_t written = 0;
  const char* const prefixes[] = {"13", "15", "18", "14", "17", "12", "10"};
  while (written < (static_cast<size_t>(megabytes) << 20)) {
    block.clear();
    while (block.size() < (1 << 20)) {
      uint64_t r = random();
      switch (r % 8) {
        case 0: {  // an eleven-digit number, mostly a mobile one
          block += prefixes[(r >> 8) % std::size(prefixes)];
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
  return path;
}

void TextSizes(benchmark::internal::Benchmark* bench) {
  bench->Arg(500);
  const char* large = std::getenv("TALLYVANE_BENCH_10M");
  if (large && std::string(large) == "1") bench->Arg(1400);
  bench->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
}

void BM_ExtractBesideGrep(benchmark::State& state) {
  const std::string& text = GbkText(state.range(0));
  const std::string ours = ScratchFolder() + "/extracted.txt", theirs = ScratchFolder() + "/grepped.txt";
  const std::string script = "press 1078\npress 1\nfiles \"" + text + "\"\ndump source \"" + ours + "\"\n";
  BesideAnchor figures;
  const bool done = RunBeside(
      state, figures, [&] { return RunTallyvaneScript(script); },
      [&] { return RunShell("LC_ALL=C grep -aoE '1[3-9][0-9]{9}' '" + text + "' > '" + theirs + "'", ScratchFolder()); },
      [&](const Measured&, const Measured&) {
        return SameLines(ours, theirs) ? nullptr : "ours and grep found different numbers";
      },
      [&] { return ReadWriteCopy(text); });
  if (!done) return;
  figures.Report(state);
  // The goals: at most 0.3 of grep, under 100 MB.
  state.counters["text_MB"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_ExtractBesideGrep)->Apply(TextSizes);

// The scanner on its own, on the text in memory, beside memchr looking for a byte the text never holds:
// what touching every byte costs.
void BM_ScanInMemoryBesideMemchr(benchmark::State& state) {
  std::string text;
  {
    std::ifstream in(GbkText(500), std::ios::binary);
    text.assign(std::istreambuf_iterator<char>(in), {});
  }
  const ItemSearch search(ItemKind::kMobileNumber, MobileBeginnings(CarrierRules()));
  BesideAnchor figures;
  RunBeside(
      state, figures,
      [&] {
        return MeasureInProcess([&] {
          long found = 0;
          search.Search(text, true, [&found](std::string_view) { ++found; });
          return found;
        });
      },
      [&] {
        return MeasureInProcess([&] {
          benchmark::DoNotOptimize(std::memchr(text.data(), '\x01', text.size()));
          return 0L;
        });
      },
      NothingToCompare);
  figures.Report(state);
  state.counters["GB_per_s"] = static_cast<double>(text.size()) / figures.ours().wall_s / 1e9;
}
BENCHMARK(BM_ScanInMemoryBesideMemchr)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
