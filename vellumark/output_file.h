// The copy being written.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "vellumark/file_access.h"

namespace vellumark {

// Writes the copy into a temporary file beside the output path, which takes the output's name only
// when the copy is complete (Commit). A call that fails therefore leaves whatever had that name before
// as it was, and the copy can refuse to read the file it is about to replace. Counts what it writes.
class OutputFile {
 public:
  OutputFile() = default;
  ~OutputFile();  // removes the temporary file unless it was committed
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Creates the temporary file. False when the output path names something other than a regular file
  // (a folder, a FIFO that would block the open, a device) or its folder takes no new file. A symbolic
  // link is followed: the file it names gets the copy.
  bool Create(const std::string& output_path);

  // The file the output path names now (when there is one) and the temporary file: the files that the
  // copy must never read, since the first is replaced and the second is half written.
  const std::vector<FileId>& ids() const { return ids_; }

  void Write(std::string_view text);
  uint64_t written() const { return written_; }

  // Flushes and closes the temporary file and renames it over the output path. False, with the
  // temporary file removed, when any write, the close or the rename failed.
  bool Commit();

 private:
  static constexpr size_t kBufferSize = 256 * 1024;  // the copy is written in thousands of small pieces

  std::string target_;  // the output path, or the file its link names
  std::string temp_path_;
  std::FILE* file_ = nullptr;
  std::unique_ptr<char[]> buffer_;  // in use by file_ until it is closed
  std::vector<FileId> ids_;
  uint64_t written_ = 0;
  bool failed_ = false;
};

}  // namespace vellumark
