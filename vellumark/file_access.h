// Opening files by their GBK byte paths, with the few checks the copy needs beyond fopen.
#pragma once

#include <sys/types.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

namespace vellumark {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// What makes a file the same file through every path, link or spelling that reaches it.
struct FileId {
  dev_t device = 0;
  ino_t inode = 0;
  bool operator==(const FileId&) const = default;
};
std::optional<FileId> IdOf(std::FILE* file);
// Nothing when `path` names no file.
std::optional<FileId> IdOfPath(const std::string& path);

// Opens `path` for binary reading. Only a regular file opens: a folder, a FIFO, a socket or a device
// (/dev/zero) counts as a file that cannot be opened, so that the open never waits for a writer and no
// read goes on without end. Returns null on failure.
FilePtr OpenForReading(const std::string& path);

}  // namespace vellumark
