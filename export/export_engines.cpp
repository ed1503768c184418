#include "export/export_engines.h"

#include <array>
#include <cstdio>

#include "export/line_layout_walk.h"
#include "export/working_files.h"
#include "framework/files.h"

Status ExportAllNumbers(NumberList& list, const std::string& base, const LineLayout& layout, Progress& progress) {
  FileWriter out;
  std::string working;
  TV_RETURN_IF_ERROR(CreateWorkingFile(out, base, working));
  WalkLineLayout(
      list, layout, progress,
      [&out, &layout](const std::string& entry) {
        out.Write(entry);
        out.Write(layout.separator);  // after every number, the last of a line too
        return true;
      },
      [&out] { out.WriteLineEnd(); });
  if (Status closed = out.Close(); !closed.ok()) {
    RemoveFile(working);  // an incomplete file is no export; the list still holds every entry
    return closed;
  }
  RenameToFinalName(working, list.Size());
  list.Clear();
  return Status::Ok();
}

namespace {

std::string BatchName(const std::string& base, int batch) {
  char number[16];
  std::snprintf(number, sizeof number, "%04d", batch);
  return base + number;
}

}  // namespace

Status BatchExport(NumberList& list, const std::string& base, int per_file, bool automatic, Progress& progress) {
  const int64_t total = list.Size();
  const int64_t fullness_scale = std::min<int64_t>(total, per_file);
  int64_t written = 0;  // entries in files completed and closed
  Status result;
  for (int batch = 0; written < total; ++batch) {
    FileWriter out;
    std::string working;
    result = CreateWorkingFile(out, BatchName(base, batch), working);
    if (!result.ok()) break;
    progress.SetPos(0);
    int64_t in_file = std::min<int64_t>(per_file, total - written);
    for (int64_t k = 0; k < in_file; ++k) {
      progress.SetPos(static_cast<int>(k * 100 / fullness_scale));
      list.WriteEntryLine(static_cast<int>(written + k), out);
    }
    result = out.Close();
    if (!result.ok()) {
      // Nothing of a file that may be incomplete is taken out of the list, and the file goes.
      RemoveFile(working);
      break;
    }
    RenameToFinalName(working, static_cast<int>(in_file));
    written += in_file;
    if (!automatic) break;
  }
  // The written entries leave the list in one step, not one shift of the array per entry.
  list.RemoveFirst(static_cast<int>(written));
  return result;
}

Status CarrierExport(NumberList& list, const std::string& prefix, const CarrierRules& rules, Progress& progress) {
  std::array<FileWriter, 4> files;
  std::array<std::string, 4> working;
  for (size_t g = 0; g < files.size(); ++g) {
    TV_RETURN_IF_ERROR(CreateWorkingFile(files[g], prefix + kCarrierSuffixes[g], working[g]));
  }
  std::array<int, 4> counts{};
  const int64_t n = list.Size();
  std::string entry;
  for (int64_t i = 0; i < n; ++i) {
    progress.SetPos(static_cast<int>(i * 100 / n));
    entry.clear();
    list.AppendEntryTo(static_cast<int>(i), entry);
    size_t group = static_cast<size_t>(rules.ClassifyCarrier(entry));
    entry += "\r\n";
    files[group].Write(entry);
    ++counts[group];
  }
  Status result;
  for (FileWriter& file : files) {
    Status closed = file.Close();
    if (result.ok()) result = closed;
  }
  if (!result.ok()) {
    // The list still holds every entry: files that may be cut short are no export.
    for (const std::string& path : working) RemoveFile(path);
    return result;
  }
  for (size_t g = 0; g < files.size(); ++g) {
    if (counts[g] > 0) {
      RenameToFinalName(working[g], counts[g]);
    } else {
      RemoveFile(working[g]);
    }
  }
  list.Clear();
  return Status::Ok();
}
