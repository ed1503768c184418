#include "export/xlsx_export.h"

#include "export/line_layout_walk.h"
#include "export/working_files.h"
#include "framework/files.h"
#include "sheets/xlsx_writer.h"

namespace {

constexpr std::string_view kXlsxExtension = ".xlsx";

// Writes the list into a workbook that replaces the working file `working` (reserved, empty) once it is
// complete and checked.
Status WriteWorkbook(const NumberList& list, const std::string& working, const LineLayout& layout,
                     Progress& progress) {
  XlsxWriter out;
  TV_RETURN_IF_ERROR(out.Create(working));
  Status refused;
  int64_t index = 0;
  // A row of cells stands for a line: the separator has no place between cells.
  WalkLineLayout(
      list, layout, progress,
      [&](const std::string& entry) {
        ++index;
        refused = out.Put(entry);
        if (refused.code() == Status::Code::kDoesNotFit) {
          refused = Status(Status::Code::kDoesNotFit, working, "第" + std::to_string(index) + "个号码" + refused.detail());
        }
        return refused.ok();
      },
      [&out] { out.EndRow(); });
  if (!refused.ok()) return refused;  // the writer leaves nothing behind
  return out.Close();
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
  // The working name is taken exclusively first, so that nothing is ever truncated; the workbook is
  // written beside it and renamed over it once complete.
  std::string working;
  {
    FileWriter reserved;
    TV_RETURN_IF_ERROR(CreateWorkingFile(reserved, base, working));
    if (Status closed = reserved.Close(); !closed.ok()) {
      RemoveFile(working);
      return closed.WithPath(base);
    }
  }
  if (Status written = WriteWorkbook(list, working, layout, progress); !written.ok()) {
    RemoveFile(working);  // a workbook that is not whole is no export
    return written.WithPath(base);
  }
  RenameNoReplace(working, working + "_" + std::to_string(list.Size()) + "条.xlsx");
  list.Clear();
  return Status::Ok();
}
