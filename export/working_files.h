#pragma once

#include <list>
#include <memory>
#include <string>
#include <utility>

#include "framework/files.h"

// Whether a group label can name a file of the chosen folder: no path separator, not "." or "..".
// Labels come from the entries and from the region data, and must not lead a file elsewhere.
bool NamesAFileOfTheFolder(const std::string& label);

// The working files an export writes into, one per group. A working file that exists already (left by an
// interrupted export) is appended to. When the group changes, the file of the last group stays open, so
// that a list whose groups are scattered does not close and reopen a file for nearly every entry; only
// the files used last stay open, the others are closed and appended to again when their group returns.
// The files receive exactly what closing and reopening at every change of group would write.
class WorkingFiles {
 public:
  static constexpr size_t kMaxOpen = 64;

  // The file of `path`, opened to append (or created) if it is not open. Null when it cannot be, or when
  // closing a file to make room failed (then failed() names that file).
  FileWriter* Get(const std::string& path);
  // Closes every file; false when any write or close failed (its name in `failed_path`).
  bool CloseAll(std::string* failed_path);
  // The file whose closing failed while making room, if any.
  const std::string& failed() const { return failed_; }

 private:
  std::list<std::pair<std::string, std::unique_ptr<FileWriter>>> recent_;
  std::string failed_;
};
