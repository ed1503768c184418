#include "export/working_files.h"

bool NamesAFileOfTheFolder(const std::string& label) {
  return label.find('/') == std::string::npos && label.find('\\') == std::string::npos && label != "." &&
         label != ".." && label.find('\0') == std::string::npos;
}

FileWriter* WorkingFiles::Get(const std::string& path) {
  for (auto it = recent_.begin(); it != recent_.end(); ++it) {
    if (it->first == path) {
      recent_.splice(recent_.begin(), recent_, it);
      return recent_.front().second.get();
    }
  }
  if (recent_.size() == kMaxOpen) {
    bool closed = recent_.back().second->Close();
    if (!closed) failed_ = recent_.back().first;
    recent_.pop_back();
    if (!closed) return nullptr;
  }
  auto file = std::make_unique<FileWriter>();
  if (!file->OpenForAppend(path) && !file->Create(path)) return nullptr;
  recent_.emplace_front(path, std::move(file));
  return recent_.front().second.get();
}

bool WorkingFiles::CloseAll(std::string* failed_path) {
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
