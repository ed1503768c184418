#pragma once

#include <set>
#include <string>
#include <vector>

#include "framework/files.h"

// Output files of the file tools: created empty (replacing a file of the same name), one entry per line,
// each followed by CR LF.
class ToolOutputs {
 public:
  // Creates the files in order; false at the first that cannot be created (`failed` names it), the ones
  // created before it staying empty.
  bool Create(const std::vector<std::string>& paths, std::string* failed);
  FileWriter& operator[](size_t index) { return files_[index]; }
  void WriteLine(size_t index, const std::string& line) {
    files_[index].Write(line);
    files_[index].WriteLineEnd();
  }
  // Closes every file; false when a write or a close failed (`failed` names the first such file).
  bool CloseAll(std::string* failed);

 private:
  std::vector<std::string> paths_;
  std::vector<FileWriter> files_;
};

// A line trimmed of blanks at both ends and of trailing CRs: the entry the tools count and compare.
inline std::string NormalisedEntry(const std::string& line) { return std::string(TrimListLine(line)); }

// The entries of `entries` that are mobile numbers, each followed by CR LF, into `out`.
void WriteMobileEntries(FileWriter& out, const std::set<std::string>& entries);
