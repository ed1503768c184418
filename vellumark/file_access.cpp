#include "vellumark/file_access.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vellumark {

std::optional<FileId> IdOf(std::FILE* file) {
  struct stat info;
  if (fstat(fileno(file), &info) != 0) return std::nullopt;
  return FileId{info.st_dev, info.st_ino};
}

std::optional<FileId> IdOfPath(const std::string& path) {
  struct stat info;
  if (stat(path.c_str(), &info) != 0) return std::nullopt;
  return FileId{info.st_dev, info.st_ino};
}

FilePtr OpenForReading(const std::string& path) {
  // O_NONBLOCK: the open of a FIFO without a writer returns at once instead of waiting for one. O_CLOEXEC:
  // the descriptor must not leak into programs the host starts while a copy is running.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat info;
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return nullptr;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  FilePtr file(fdopen(fd, "rb"));
  if (!file) ::close(fd);
  return file;
}

}  // namespace vellumark
