#include "export/grouped_export.h"

#include <list>
#include <map>
#include <memory>

#include "framework/files.h"

namespace {

bool NamesAFileOfTheFolder(const std::string& label) {
  return label.find('/') == std::string::npos && label.find('\\') == std::string::npos && label != "." &&
         label != ".." && label.find('\0') == std::string::npos;
}

// The working files being written. A label that comes back finds its file still open: a list whose
// groups are scattered would otherwise close and reopen a file for nearly every entry. Only the files
// used last stay open; the others are closed and appended to again when their label returns, which
// writes exactly what reopening after every change of label would.
class OpenFiles {
 public:
  static constexpr size_t kMaxOpen = 64;

  // The file of `path`, opened to append (or created) if it is not open. Null when it cannot be.
  FileWriter* Get(const std::string& path) {
    for (auto it = recent_.begin(); it != recent_.end(); ++it) {
      if (it->first == path) {
        recent_.splice(recent_.begin(), recent_, it);
        return recent_.front().second.get();
      }
    }
    if (recent_.size() == kMaxOpen && !CloseLeastRecent()) return nullptr;
    auto file = std::make_unique<FileWriter>();
    if (!file->OpenForAppend(path) && !file->Create(path)) return nullptr;
    recent_.emplace_front(path, std::move(file));
    return recent_.front().second.get();
  }

  // Closes every file; false when any write or close failed (its name in `failed_path`).
  bool CloseAll(std::string* failed_path) {
    bool ok = true;
    while (!recent_.empty()) {
      if (!recent_.back().second->Close() && ok) {
        ok = false;
        if (failed_path) *failed_path = recent_.back().first;
      }
      recent_.pop_back();
    }
    return ok;
  }

  const std::string& failed() const { return failed_; }

 private:
  bool CloseLeastRecent() {
    bool ok = recent_.back().second->Close();
    if (!ok) failed_ = recent_.back().first;
    recent_.pop_back();
    return ok;
  }

  std::list<std::pair<std::string, std::unique_ptr<FileWriter>>> recent_;
  std::string failed_;
};

}  // namespace

ExportResult GroupedExportPass(NumberList& list, const std::string& prefix, const GroupLabelRule& rule,
                               Progress& progress, std::string* failed_path) {
  const int64_t n = list.Size();
  std::map<std::string, int> counts;  // byte-wise label order
  OpenFiles files;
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
