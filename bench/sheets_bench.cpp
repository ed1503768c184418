// Spreadsheets at the size of a large campaign list: importing a 1,000,000-row xlsx of numeric cells
// beside xlsx2csv converting the same file, and exporting 1,000,000 entries to xlsx beside the text
// export of the same list.
#include <benchmark/benchmark.h>
#include <xlsxwriter.h>

#include "bench/bench_support.h"
#include "export/export_engines.h"
#include "export/xlsx_export.h"
#include "framework/files.h"
#include "lists/number_list.h"
#include "sheets/sheet_file.h"

namespace {

constexpr int kRows = 1'000'000;

int64_t NumberOfRow(int row) { return 13000000000LL + static_cast<int64_t>(row) * 7919 % 1000000000LL; }

const std::string& MillionRowWorkbook() {
  static const std::string path = [] {
    std::string file = ScratchFolder() + "/million.xlsx";
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    lxw_workbook* book = workbook_new_opt(file.c_str(), &options);
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
    for (int row = 0; row < kRows; ++row) {
      worksheet_write_number(sheet, static_cast<lxw_row_t>(row), 0, static_cast<double>(NumberOfRow(row)),
                             nullptr);
    }
    workbook_close(book);
    return file;
  }();
  return path;
}

long ImportRows(const std::string& path) {
  NumberList list;
  NullProgress progress;
  AppendSheetFile(list, path, SheetFileKind::kXlsx, progress);
  return list.Size();
}

void BM_ImportXlsxBesideXlsx2csv(benchmark::State& state) {
  const std::string& path = MillionRowWorkbook();
  BesideAnchor figures;
  std::optional<PeakGrowth> growth = RunInProcessBeside(
      state, figures, [&path] { return ImportRows(path); },
      [&path] {
        return RunProgram({"xlsx2csv", path}, ScratchFolder(), ChildOutput::kCountedInLines);
      });
  if (!growth) return;
  if (figures.ours().items != kRows) {
    state.SkipWithError("not every row was read");
    return;
  }
  figures.Report(state, kRows);
  // The list itself holds 8 bytes an entry; the goal is about what reading costs beyond it.
  state.counters["peak_MB_beyond_list"] = growth->mb - 8 * static_cast<double>(growth->items) / 1e6;
}
BENCHMARK(BM_ImportXlsxBesideXlsx2csv)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// The goal is absolute (under 3 s); the text export of the same list stands beside it for scale.
void BM_ExportMillionToXlsxBesideText(benchmark::State& state) {
  const std::string base = ScratchFolder() + "/export";
  auto exported = [&](auto export_all, const char* final_name) {
    // The export empties the list it writes: each run is given a list of its own, made beforehand.
    NumberList list;
    for (int row = 0; row < kRows; ++row) list.Append(std::to_string(NumberOfRow(row)));
    return MeasureInProcess([&] {
      NullProgress progress;
      if (!export_all(list, base, LineLayout{}, progress).ok()) return -1L;
      return RemoveFile(base + final_name).ok() ? static_cast<long>(kRows) : -1L;
    });
  };
  BesideAnchor figures;
  if (RunBeside(
          state, figures, [&] { return exported(ExportAllNumbersToXlsx, "_1000000条.xlsx"); },
          [&] { return exported(ExportAllNumbers, "_1000000条.txt"); })) {
    figures.Report(state, kRows);
  }
}
BENCHMARK(BM_ExportMillionToXlsxBesideText)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
