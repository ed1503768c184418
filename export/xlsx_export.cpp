#include "export/xlsx_export.h"

#include "framework/files.h"
#include "sheets/xlsx_writer.h"

namespace {

constexpr std::string_view kXlsxExtension = ".xlsx";

}  // namespace

bool IsXlsxPath(const std::string& chosen_path) {
  return OutputBaseName(chosen_path, true).ends_with(kXlsxExtension);
}

std::string XlsxBaseName(const std::string& chosen_path) {
  std::string base = OutputBaseName(chosen_path, true);
  if (base.ends_with(kXlsxExtension)) base.resize(base.size() - kXlsxExtension.size());
  return base;
}

ExportResult ExportAllNumbersToXlsx(const NumberList& list, const std::string& base, const LineLayout& layout,
                                    Progress& progress, std::string* failed_path) {
  auto fail = [&](ExportResult result) {
    if (failed_path) *failed_path = base;
    return result;
  };
  XlsxWriter out;
  if (!out.Create(base)) return fail(ExportResult::kCreateFailed);
  const int64_t n = list.Size();
  int in_row = 0;         // entries in the current row
  int rows_in_block = 0;  // completed rows since the last empty row
  std::string entry;
  for (int64_t i = 0; i < n; ++i) {
    progress.SetPos(static_cast<int>(i * 100 / n));
    entry.clear();
    list.AppendEntryTo(static_cast<int>(i), entry);
    if (!out.Put(entry)) {
      out.Close();
      return fail(ExportResult::kWriteFailed);
    }
    if (++in_row >= layout.numbers_per_line) {
      out.EndRow();
      ++rows_in_block;
      in_row = 0;
    }
    if (rows_in_block == layout.lines_per_block) {
      out.EndRow();
      rows_in_block = 0;
    }
  }
  if (!out.Close()) return fail(ExportResult::kWriteFailed);
  RenameNoReplace(base, base + "_" + std::to_string(n) + "条.xlsx");
  return ExportResult::kDone;
}
