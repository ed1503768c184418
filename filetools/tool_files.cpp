#include "filetools/tool_files.h"

#include "rules/carrier_rules.h"

bool ToolOutputs::Create(const std::vector<std::string>& paths, std::string* failed) {
  paths_ = paths;
  files_ = std::vector<FileWriter>(paths.size());
  for (size_t i = 0; i < paths.size(); ++i) {
    if (!files_[i].Create(paths[i])) {
      if (failed) *failed = paths[i];
      CloseAll(nullptr);
      return false;
    }
  }
  return true;
}

bool ToolOutputs::CloseAll(std::string* failed) {
  bool ok = true;
  for (size_t i = 0; i < files_.size(); ++i) {
    if (!files_[i].Close() && ok) {
      ok = false;
      if (failed) *failed = paths_[i];
    }
  }
  return ok;
}

void WriteMobileEntries(FileWriter& out, const std::set<std::string>& entries) {
  for (const std::string& entry : entries) {
    if (!IsMobileNumber(entry)) continue;
    out.Write(entry);
    out.WriteLineEnd();
  }
}
