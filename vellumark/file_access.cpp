#include "vellumark/file_access.h"

#include <sys/stat.h>

namespace vellumark {

FilePtr OpenForReading(const std::string& path) {
  // "e": the descriptor must not leak into programs the host starts while a copy is running.
  FilePtr file(std::fopen(path.c_str(), "rbe"));
  if (!file) return nullptr;
  struct stat info;
  if (fstat(fileno(file.get()), &info) != 0 || S_ISDIR(info.st_mode)) return nullptr;
  return file;
}

bool IsSameFile(std::FILE* file, const std::string& path) {
  struct stat open_info, path_info;
  if (fstat(fileno(file), &open_info) != 0 || stat(path.c_str(), &path_info) != 0) return false;
  return open_info.st_dev == path_info.st_dev && open_info.st_ino == path_info.st_ino;
}

bool IsRegularFile(std::FILE* file) {
  struct stat info;
  return fstat(fileno(file), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace vellumark
