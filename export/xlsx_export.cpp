#include "export/xlsx_export.h"

#include "export/line_layout_walk.h"
#include "export/working_files.h"
#include "framework/files.h"
#include "sheets/xlsx_writer.h"

namespace {

constexpr std::string_view kXlsxExtension = ".xlsx";

}  // namespace

bool IsXlsxPath(const std::string& chosen_path) {
  return XlsxBaseName(chosen_path).size() != chosen_path.size();
}

std::string XlsxBaseName(const std::string& chosen_path) {
  return WithoutExtension(chosen_path, kXlsxExtension, true);
}

ExportResult ExportAllNumbersToXlsx(const NumberList& list, const std::string& base, const LineLayout& layout,
                                    Progress& progress, std::string* failed_path) {
  auto fail = [&](ExportResult result) {
    if (failed_path) *failed_path = base;
    return result;
  };
  // The working name is taken exclusively first; the workbook writer then fills that fresh file.
  FileWriter reserved;
  const std::optional<std::string> working = CreateWorkingFile(reserved, base);
  if (!working) return fail(ExportResult::kCreateFailed);
  reserved.Close();
  XlsxWriter out;
  if (!out.Create(*working)) {
    RemoveFile(*working);
    return fail(ExportResult::kCreateFailed);
  }
  // A row of cells stands for a line: the separator has no place between cells.
  bool complete = WalkLineLayout(
      list, layout, progress, [&out](const std::string& entry) { return out.Put(entry); },
      [&out] { out.EndRow(); });
  if (!complete) {
    out.Close();
    return fail(ExportResult::kWriteFailed);
  }
  if (!out.Close()) return fail(ExportResult::kWriteFailed);
  RenameNoReplace(*working, *working + "_" + std::to_string(list.Size()) + "条.xlsx");
  return ExportResult::kDone;
}
