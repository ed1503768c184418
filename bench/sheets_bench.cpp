// Spreadsheets at the size of a large campaign list: importing a 1,000,000-row xlsx of numeric cells
// and a 200,000-row workbook of ten columns (numbers and distinct Chinese texts) beside xlsx2csv
// converting the same files, a 100,000-row xls workbook beside xlrd reading it, and exporting 1,000,000
// entries to xlsx beside the library writing the same cells.
#include <benchmark/benchmark.h>
#include <xlsxwriter.h>

#include "bench/bench_support.h"
#include "export/export_engines.h"
#include "export/xlsx_export.h"
#include "framework/files.h"
#include "lists/number_list.h"
#include "sheets/sheet_file.h"
#include "sheets/testing/biff_writer.h"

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

long ImportRows(const std::string& path, SheetFileKind kind = SheetFileKind::kXlsx) {
  NumberList list;
  NullProgress progress;
  if (!AppendSheetFile(list, path, kind, progress).ok()) return -1;
  return list.Size();
}

// The workbooks people send: ten columns, the even ones numbers, the odd ones a distinct Chinese text
// each (a name with a number, UTF-8 as the files hold it).
constexpr int kWideColumns = 10;

double WideNumber(int row, int column) { return static_cast<double>(NumberOfRow(row * kWideColumns + column)); }

std::string WideText(int row, int column) {
  return "\xE8\x81\x94\xE7\xB3\xBB\xE4\xBA\xBA" + std::to_string(row * kWideColumns + column);  // 联系人
}

const std::string& WideWorkbook() {
  constexpr int kWideRows = 200'000;
  static const std::string path = [] {
    std::string file = ScratchFolder() + "/wide.xlsx";
    lxw_workbook* book = workbook_new(file.c_str());  // texts as shared strings, as spreadsheet programs keep them
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
    for (int row = 0; row < kWideRows; ++row) {
      for (int column = 0; column < kWideColumns; ++column) {
        const auto r = static_cast<lxw_row_t>(row);
        const auto c = static_cast<lxw_col_t>(column);
        if (column % 2 == 0) {
          worksheet_write_number(sheet, r, c, WideNumber(row, column), nullptr);
        } else {
          worksheet_write_string(sheet, r, c, WideText(row, column).c_str(), nullptr);
        }
      }
    }
    workbook_close(book);
    return file;
  }();
  return path;
}

// The same ten columns in an xls workbook (BIFF8): a sheet holds 65,536 rows, so the rows go on in the
// next. Numbers in NUMBER records, texts in the shared strings.
const std::string& XlsWorkbook(int rows) {
  static const std::string path = [rows] {
    BiffWorkbook book;
    book.globals = {book.Xf(0)};
    constexpr int kRowsPerSheet = 65536;
    for (int row = 0; row < rows; ++row) {
      if (row % kRowsPerSheet == 0) book.sheets.emplace_back();
      auto& records = book.sheets.back().records;
      const auto r = static_cast<uint16_t>(row % kRowsPerSheet);
      for (int column = 0; column < kWideColumns; ++column) {
        const auto c = static_cast<uint16_t>(column);
        if (column % 2 == 0) {
          records.push_back(book.Number(r, c, WideNumber(row, column)));
        } else {
          records.push_back(book.LabelSst(r, c, static_cast<uint32_t>(book.shared_strings.size())));
          book.shared_strings.push_back({WideText(row, column)});
        }
      }
    }
    std::string file = ScratchFolder() + "/wide.xls";
    return book.WriteTo(file) ? file : std::string();
  }();
  return path;
}

// Ours makes an entry of every cell, the anchor a line of every row.
const char* DifferentCellCounts(const Measured& ours, const Measured& anchor) {
  return ours.items == anchor.items * kWideColumns ? nullptr : "ours and the anchor read different cells";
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

// The goal: under 0.2 of xlsx2csv.
void BM_ImportWideXlsxBesideXlsx2csv(benchmark::State& state) {
  const std::string& path = WideWorkbook();
  BesideAnchor figures;
  std::optional<PeakGrowth> growth = RunInProcessBeside(
      state, figures, [&path] { return ImportRows(path); },
      [&path] { return RunProgram({"xlsx2csv", path}, ScratchFolder(), ChildOutput::kCountedInLines); },
      DifferentCellCounts);
  if (growth) figures.Report(state, growth->items);
}
BENCHMARK(BM_ImportWideXlsxBesideXlsx2csv)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// The goal: under 0.2 of xlrd (Debian's python3-xlrd) reading every cell and printing each row.
void BM_ImportXlsBesideXlrd(benchmark::State& state) {
  const std::string& path = XlsWorkbook(100'000);
  if (path.empty()) return state.SkipWithError("the workbook could not be written");
  static const char* const kXlrdRows =
      "import sys, xlrd\n"
      "book = xlrd.open_workbook(sys.argv[1])\n"
      "out = sys.stdout\n"
      "for sheet in book.sheets():\n"
      "    for row in range(sheet.nrows):\n"
      "        out.write(','.join(str(v) for v in sheet.row_values(row)) + '\\n')\n";
  BesideAnchor figures;
  std::optional<PeakGrowth> growth = RunInProcessBeside(
      state, figures, [&path] { return ImportRows(path, SheetFileKind::kXls); },
      [&path] {
        // Debian's interpreter, with Debian's xlrd, whatever python3 comes first in PATH.
        return RunProgram({"/usr/bin/python3", "-c", kXlrdRows, path}, ScratchFolder(), ChildOutput::kCountedInLines);
      },
      DifferentCellCounts);
  if (growth) figures.Report(state, growth->items);
}
BENCHMARK(BM_ImportXlsBesideXlrd)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// What a plain C program does with the library: the same cells, as inline strings in constant-memory
// mode, one workbook, nothing read back.
long WriteCellsWithTheLibrary(const std::string& path) {
  lxw_workbook_options options{};
  options.constant_memory = LXW_TRUE;
  lxw_workbook* book = workbook_new_opt(path.c_str(), &options);
  if (!book) return -1;
  lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
  for (int row = 0; row < kRows; ++row) {
    worksheet_write_string(sheet, static_cast<lxw_row_t>(row), 0, std::to_string(NumberOfRow(row)).c_str(), nullptr);
  }
  const bool closed = workbook_close(book) == LXW_NO_ERROR;
  return closed && RemoveFile(path).ok() ? static_cast<long>(kRows) : -1L;
}

// The export beside the library alone writing the same cells (the goal: at most 1.05 of it); the text
// export of the same list is reported for scale (text_s).
void BM_ExportMillionToXlsxBesideTheLibrary(benchmark::State& state) {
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
  double text_s = 1e9;
  if (RunBeside(
          state, figures,
          [&] {
            // The text export after the measured one: each side starts with the disk idle.
            const Measured xlsx = exported(ExportAllNumbersToXlsx, "_1000000条.xlsx");
            text_s = std::min(text_s, exported(ExportAllNumbers, "_1000000条.txt").wall_s);
            return xlsx;
          },
          [&] { return MeasureInProcess([&] { return WriteCellsWithTheLibrary(ScratchFolder() + "/library.xlsx"); }); })) {
    figures.Report(state, kRows);
    state.counters["text_s"] = text_s;
  }
}
BENCHMARK(BM_ExportMillionToXlsxBesideTheLibrary)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

}  // namespace

BENCHMARK_MAIN();
