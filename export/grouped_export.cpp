#include "export/grouped_export.h"

#include <map>

#include "export/working_files.h"

ExportResult GroupedExportPass(NumberList& list, const std::string& prefix, const GroupLabelRule& rule,
                               Progress& progress, std::string* failed_path) {
  const int64_t n = list.Size();
  std::map<std::string, int> counts;  // byte-wise label order
  WorkingFiles files;
  std::string entry, label;
  for (int64_t i = 0; i < n; ++i) {
    progress.SetPos(static_cast<int>(i * 100 / n));
    entry = list.EntryAt(static_cast<int>(i));
    if (!rule(entry, label)) continue;
    std::string path = prefix + label;
    FileWriter* file = NamesAFileOfTheFolder(label) ? files.Get(path) : nullptr;
    if (!file) {
      bool write_failed = !files.failed().empty();
      if (failed_path) *failed_path = write_failed ? files.failed() : path;
      files.CloseAll(nullptr);
      return write_failed ? ExportResult::kWriteFailed : ExportResult::kCreateFailed;
    }
    file->Write(entry);
    file->WriteLineEnd();
    ++counts[label];
  }
  if (!files.CloseAll(failed_path)) return ExportResult::kWriteFailed;
  list.Clear();
  for (const auto& [group, count] : counts) RenameToFinalName(prefix + group, count);
  return ExportResult::kDone;
}
