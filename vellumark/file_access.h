// Opening files by their GBK byte paths, with the few checks the copy needs beyond fopen.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

namespace vellumark {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// Opens `path` for binary reading. A folder counts as a file that cannot be opened: fopen accepts one
// here and every read then fails, which would pass for an empty file. Returns null on failure.
FilePtr OpenForReading(const std::string& path);

// True when `path` names the very file that `file` has open (through any spelling of the path or a link).
bool IsSameFile(std::FILE* file, const std::string& path);

// True when `file` is a regular file, the only kind the copy may delete again.
bool IsRegularFile(std::FILE* file);

}  // namespace vellumark
