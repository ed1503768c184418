#include "export/grouped_export.h"

#include "export/working_files.h"
#include "framework/files.h"

namespace {

// Opens the working file of the group labelled `label`; its name, or nothing when it cannot be opened.
std::optional<std::string> OpenWorkingFile(const GroupFileNames& names, const std::string& label,
                                           FileWriter& out) {
  if (!NamesAFileOfTheFolder(label)) return std::nullopt;
  std::string path = names.prefix + label;
  // The file being read is no leftover to append to: the group takes a free name beside it.
  if (!names.never_write.empty() && SameFile(path, names.never_write)) return CreateWorkingFile(out, path);
  if (!OpenGroupFile(out, path)) return std::nullopt;
  return path;
}

}  // namespace

GroupFilesWritten WriteGroupFiles(const NumberList& list, const EntryGroups& groups,
                                  const GroupFileNames& names, Progress& progress, int from, int to) {
  GroupFilesWritten written;
  const int64_t total = static_cast<int64_t>(groups.grouped_count());
  int64_t done = 0;
  std::string line;
  FileWriter out;  // one for all groups: its buffer is allocated once
  for (uint32_t g = 0; g < groups.group_count(); ++g) {
    std::optional<std::string> path = OpenWorkingFile(names, groups.Label(g), out);
    if (!path) {
      written.result = ExportResult::kCreateFailed;
      written.failed_path = names.prefix + groups.Label(g);
      return written;
    }
    for (uint32_t index : groups.Members(g)) {
      progress.SetPos(from + static_cast<int>(done++ * (to - from) / total));
      line.clear();
      list.AppendEntryTo(static_cast<int>(index), line);
      line += "\r\n";
      out.Write(line);
    }
    if (!out.Close()) {
      written.result = ExportResult::kWriteFailed;
      written.failed_path = *path;
      return written;
    }
    written.working.push_back(std::move(*path));
  }
  return written;
}

ExportResult GroupedExportPass(NumberList& list, const std::string& prefix, const EntryLabeler& label_of,
                               Progress& progress, std::string* failed_path) {
  const EntryGroups groups = GroupEntries(list, label_of);
  GroupFilesWritten written = WriteGroupFiles(list, groups, {prefix, ""}, progress);
  if (written.result != ExportResult::kDone) {
    if (failed_path) *failed_path = written.failed_path;
    return written.result;
  }
  list.Clear();
  for (uint32_t g : groups.InLabelOrder()) {
    RenameToFinalName(written.working[g], static_cast<int>(groups.Members(g).size()));
  }
  return ExportResult::kDone;
}
