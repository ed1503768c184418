#include "export/export_engines.h"

#include <array>
#include <cstdio>

#include "export/line_layout_walk.h"
#include "export/working_files.h"
#include "framework/files.h"
#include "rules/carrier_rules.h"

ExportResult ExportAllNumbers(const NumberList& list, const std::string& base, const LineLayout& layout,
                              Progress& progress, std::string* failed_path) {
  FileWriter out;
  const std::optional<std::string> working = CreateWorkingFile(out, base);
  if (!working) {
    if (failed_path) *failed_path = base;
    return ExportResult::kCreateFailed;
  }
  WalkLineLayout(
      list, layout, progress,
      [&out, &layout](const std::string& entry) {
        out.Write(entry);
        out.Write(layout.separator);  // after every number, the last of a line too
        return true;
      },
      [&out] { out.WriteLineEnd(); });
  if (!out.Close()) {
    if (failed_path) *failed_path = *working;
    return ExportResult::kWriteFailed;
  }
  RenameToFinalName(*working, list.Size());
  return ExportResult::kDone;
}

namespace {

std::string BatchName(const std::string& base, int batch) {
  char number[16];
  std::snprintf(number, sizeof number, "%04d", batch);
  return base + number;
}

}  // namespace

ExportResult BatchExport(NumberList& list, const std::string& base, int per_file, bool automatic,
                         Progress& progress, std::string* failed_path) {
  const int64_t total = list.Size();
  const int64_t fullness_scale = std::min<int64_t>(total, per_file);
  int64_t written = 0;  // entries in files completed and closed
  ExportResult result = ExportResult::kDone;
  std::string entry;
  for (int batch = 0; written < total; ++batch) {
    FileWriter out;
    const std::optional<std::string> working = CreateWorkingFile(out, BatchName(base, batch));
    if (!working) {
      if (failed_path) *failed_path = BatchName(base, batch);
      result = ExportResult::kCreateFailed;
      break;
    }
    progress.SetPos(0);
    int64_t in_file = std::min<int64_t>(per_file, total - written);
    for (int64_t k = 0; k < in_file; ++k) {
      progress.SetPos(static_cast<int>(k * 100 / fullness_scale));
      entry.clear();
      list.AppendEntryTo(static_cast<int>(written + k), entry);
      out.Write(entry);
      out.WriteLineEnd();
    }
    if (!out.Close()) {
      // Nothing of a file that may be incomplete is taken out of the list.
      if (failed_path) *failed_path = *working;
      result = ExportResult::kWriteFailed;
      break;
    }
    RenameToFinalName(*working, static_cast<int>(in_file));
    written += in_file;
    if (!automatic) break;
  }
  // The written entries leave the list in one step, not one shift of the array per entry.
  list.RemoveFirst(static_cast<int>(written));
  return result;
}

ExportResult CarrierExport(const NumberList& list, const std::string& prefix, Progress& progress,
                           std::string* failed_path) {
  std::array<FileWriter, 4> files;
  std::array<std::string, 4> working;
  for (size_t g = 0; g < files.size(); ++g) {
    std::optional<std::string> created = CreateWorkingFile(files[g], prefix + kCarrierSuffixes[g]);
    if (!created) {
      if (failed_path) *failed_path = prefix + kCarrierSuffixes[g];
      return ExportResult::kCreateFailed;
    }
    working[g] = std::move(*created);
  }
  std::array<int, 4> counts{};
  const int64_t n = list.Size();
  std::string entry;
  for (int64_t i = 0; i < n; ++i) {
    progress.SetPos(static_cast<int>(i * 100 / n));
    entry.clear();
    list.AppendEntryTo(static_cast<int>(i), entry);
    size_t group = static_cast<size_t>(ClassifyCarrier(entry));
    entry += "\r\n";
    files[group].Write(entry);
    ++counts[group];
  }
  ExportResult result = ExportResult::kDone;
  for (size_t g = 0; g < files.size(); ++g) {
    if (!files[g].Close() && result == ExportResult::kDone) {
      if (failed_path) *failed_path = working[g];
      result = ExportResult::kWriteFailed;
    }
  }
  if (result != ExportResult::kDone) return result;
  for (size_t g = 0; g < files.size(); ++g) {
    if (counts[g] > 0) {
      RenameToFinalName(working[g], counts[g]);
    } else {
      RemoveFile(working[g]);
    }
  }
  return ExportResult::kDone;
}
