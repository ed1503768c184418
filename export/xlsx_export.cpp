#include "export/xlsx_export.h"

#include "export/line_layout_walk.h"
#include "export/working_files.h"
#include "framework/files.h"
#include "sheets/xlsx_writer.h"

namespace {

constexpr std::string_view kXlsxExtension = ".xlsx";

// Writes the list into the workbook at `working` (a fresh file of ours).
Status WriteWorkbook(const NumberList& list, const std::string& working, const LineLayout& layout,
                     Progress& progress) {
  XlsxWriter out;
  if (!out.Create(working)) return Status(Status::Code::kCreateFailed, working);
  Status refused;
  int64_t index = 0;
  // A row of cells stands for a line: the separator has no place between cells.
  bool complete = WalkLineLayout(
      list, layout, progress,
      [&](const std::string& entry) {
        ++index;
        if (out.Put(entry)) return true;
        if (!FitsInCell(entry)) {
          refused = Status(Status::Code::kDoesNotFit, working,
                           "第" + std::to_string(index) + "个号码超过表格单元格可容纳的32767个字符");
        }
        return false;
      },
      [&out] { out.EndRow(); });
  const bool closed = out.Close();
  if (!refused.ok()) return refused;
  if (!complete || !closed) return Status(Status::Code::kWriteFailed, working);
  return Status::Ok();
}

}  // namespace

bool IsXlsxPath(const std::string& chosen_path) {
  return XlsxBaseName(chosen_path).size() != chosen_path.size();
}

std::string XlsxBaseName(const std::string& chosen_path) {
  return WithoutExtension(chosen_path, kXlsxExtension, true);
}

Status ExportAllNumbersToXlsx(NumberList& list, const std::string& base, const LineLayout& layout,
                              Progress& progress) {
  // The working name is taken exclusively first; the workbook writer then fills that fresh file.
  std::string working;
  {
    FileWriter reserved;
    TV_RETURN_IF_ERROR(CreateWorkingFile(reserved, base, working));
    TV_RETURN_IF_ERROR(reserved.Close());
  }
  if (Status written = WriteWorkbook(list, working, layout, progress); !written.ok()) {
    RemoveFile(working);  // a workbook that is not whole is no export
    return written.WithPath(base);
  }
  RenameNoReplace(working, working + "_" + std::to_string(list.Size()) + "条.xlsx");
  list.Clear();
  return Status::Ok();
}
