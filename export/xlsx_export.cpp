#include "export/xlsx_export.h"

#include "export/line_layout_walk.h"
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
  // A row of cells stands for a line: the separator has no place between cells.
  bool complete = WalkLineLayout(
      list, layout, progress, [&out](const std::string& entry) { return out.Put(entry); },
      [&out] { out.EndRow(); });
  if (!complete) {
    out.Close();
    return fail(ExportResult::kWriteFailed);
  }
  if (!out.Close()) return fail(ExportResult::kWriteFailed);
  RenameNoReplace(base, base + "_" + std::to_string(list.Size()) + "条.xlsx");
  return ExportResult::kDone;
}
