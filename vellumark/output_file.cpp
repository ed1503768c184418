#include "vellumark/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>

namespace vellumark {
namespace {

// The file a path stands for, following a symbolic link as opening it for writing would.
std::string FileBehind(const std::string& path) {
  std::unique_ptr<char, decltype(&std::free)> resolved(realpath(path.c_str(), nullptr), &std::free);
  return resolved ? std::string(resolved.get()) : path;
}

// Creates a new file beside `target` with a name no other call uses: the process id and a counter that
// every thread shares. The mode is left to the umask, as for any file the host creates.
int CreateTemporaryBeside(const std::string& target, std::string& temp_path) {
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp_path = target + ".vellumark-" + std::to_string(getpid()) + "-" + std::to_string(counter++);
    int fd = ::open(temp_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

}  // namespace

OutputFile::~OutputFile() {
  if (file_) std::fclose(file_);
  if (!temp_path_.empty()) std::remove(temp_path_.c_str());
}

bool OutputFile::Create(const std::string& output_path) {
  target_ = FileBehind(output_path);
  struct stat existing;
  const bool exists = stat(target_.c_str(), &existing) == 0;
  if (exists && !S_ISREG(existing.st_mode)) return false;
  int fd = CreateTemporaryBeside(target_, temp_path_);
  if (fd < 0) {
    temp_path_.clear();
    return false;
  }
  if (exists) {
    ::fchmod(fd, existing.st_mode & 07777);  // the copy replaces the file with the rights it had
    ids_.push_back({existing.st_dev, existing.st_ino});
  }
  file_ = fdopen(fd, "wb");
  if (!file_) {
    ::close(fd);
    return false;
  }
  if (std::optional<FileId> id = IdOf(file_)) ids_.push_back(*id);
  buffer_.reset(new char[kBufferSize]);
  std::setvbuf(file_, buffer_.get(), _IOFBF, kBufferSize);
  return true;
}

void OutputFile::Write(std::string_view text) {
  if (std::fwrite(text.data(), 1, text.size(), file_) != text.size()) failed_ = true;
  written_ += text.size();
}

bool OutputFile::Commit() {
  bool closed = std::fclose(file_) == 0;
  file_ = nullptr;
  if (!closed || failed_ || std::rename(temp_path_.c_str(), target_.c_str()) != 0) return false;
  temp_path_.clear();
  return true;
}

}  // namespace vellumark
