// The file system of the program on POSIX: every call converts the GBK path to the file system's UTF-8
// name (FilePath) and answers with a Status naming the path.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "framework/code_page.h"
#include "framework/file_system.h"

FilePath::FilePath(std::string_view gbk)
    : gbk_(gbk), native_(ConvertCodePageExact(gbk, kCodePageGbk, kCodePageUtf8).value_or("")) {}

FilePath FilePath::Native(std::string native) {
  FilePath path;
  path.gbk_ = ConvertCodePage(native, kCodePageUtf8, kCodePageGbk);
  path.native_ = std::move(native);
  return path;
}

bool FileIdentity::SameFileAs(const FileIdentity& other) const {
  if (exists != other.exists) return false;
  return exists ? device == other.device && inode == other.inode : normal_path == other.normal_path;
}

namespace {

// The system's reason for `error`, as text for the detail of a Status.
std::string Reason(int error) { return std::strerror(error); }

Status Failure(Status::Code code, const FilePath& path, int error) {
  return Status(code, path.gbk(), Reason(error));
}

// A GBK path without a UTF-8 name reaches no file.
Status NoName(Status::Code code, const FilePath& path) {
  return Status(code, path.gbk(), "名称中含有无法转换的字符");
}

class PosixSequentialFile final : public SequentialFile {
 public:
  PosixSequentialFile(int fd, std::string gbk_path) : fd_(fd), gbk_path_(std::move(gbk_path)) {}
  ~PosixSequentialFile() override { ::close(fd_); }

  Status Read(char* buffer, size_t size, size_t* read) override {
    ssize_t n;
    do {
      n = ::read(fd_, buffer, size);
    } while (n < 0 && errno == EINTR);
    if (n < 0) {
      *read = 0;
      return Status(Status::Code::kReadFailed, gbk_path_, Reason(errno));
    }
    *read = static_cast<size_t>(n);
    return Status::Ok();
  }

  int64_t LengthNow() const override {
    struct stat st;
    return ::fstat(fd_, &st) == 0 ? static_cast<int64_t>(st.st_size) : -1;
  }

 private:
  int fd_;
  std::string gbk_path_;
};

class PosixWritableFile final : public WritableFile {
 public:
  PosixWritableFile(int fd, std::string gbk_path) : fd_(fd), gbk_path_(std::move(gbk_path)) {}
  ~PosixWritableFile() override { Close(); }

  Status Append(std::string_view bytes) override {
    const char* data = bytes.data();
    size_t size = bytes.size();
    while (size > 0) {
      ssize_t n = ::write(fd_, data, size);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return Status(Status::Code::kWriteFailed, gbk_path_, Reason(n < 0 ? errno : ENOSPC));
      data += n;
      size -= static_cast<size_t>(n);
      written_ += n;
    }
    StartWritebackOfWhatIsWritten();
    return Status::Ok();
  }

  Status Sync() override {
    if (::fsync(fd_) != 0) return Status(Status::Code::kWriteFailed, gbk_path_, Reason(errno));
    return Status::Ok();
  }

  Status Close() override {
    if (fd_ < 0) return Status::Ok();
    const int result = ::close(fd_);
    fd_ = -1;
    if (result != 0) return Status(Status::Code::kWriteFailed, gbk_path_, Reason(errno));
    return Status::Ok();
  }

 private:
  // Large outputs are synced before they take their names. Handing every few megabytes to the disk as
  // they are written (without waiting) lets the disk work while the rest is made, so that the sync at
  // the end has little left to wait for. Only a hint: a failure here shows at the sync.
  void StartWritebackOfWhatIsWritten() {
#ifdef SYNC_FILE_RANGE_WRITE
    constexpr off_t kWritebackStep = off_t{8} << 20;
    if (written_ - handed_to_disk_ < kWritebackStep) return;
    ::sync_file_range(fd_, 0, 0, SYNC_FILE_RANGE_WRITE);  // the whole file: clean pages are passed over
    handed_to_disk_ = written_;
#endif
  }

  int fd_;
  std::string gbk_path_;
  off_t written_ = 0;         // bytes appended
  off_t handed_to_disk_ = 0;  // of those, the ones whose writeback was started
};

// Opens with O_NONBLOCK, so that a FIFO without a writer never keeps the open waiting, and keeps the
// descriptor only when it is a regular file: nothing endless (a FIFO, /dev/zero) is ever read or written.
int OpenRegular(const std::string& native, int flags, struct stat* st) {
  int fd = ::open(native.c_str(), flags | O_CLOEXEC | O_NONBLOCK, 0666);
  if (fd < 0) return -1;
  if (::fstat(fd, st) != 0 || !S_ISREG(st->st_mode)) {
    ::close(fd);
    errno = EINVAL;
    return -1;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

// The reason for a refused open: a file that is no regular file is named as such.
std::string OpenReason(int error, const std::string& native) {
  struct stat st;
  if (error == EINVAL && ::stat(native.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    return S_ISDIR(st.st_mode) ? "是文件夹，不是文件" : "不是普通文件";
  }
  return Reason(error);
}

class Posix final : public FileSystem {
 public:
  Status OpenForReading(const FilePath& path, std::unique_ptr<SequentialFile>* file,
                        int64_t* length) override {
    if (path.native().empty()) return NoName(Status::Code::kOpenFailed, path);
    struct stat st;
    int fd = OpenRegular(path.native(), O_RDONLY, &st);
    if (fd < 0) return Status(Status::Code::kOpenFailed, path.gbk(), OpenReason(errno, path.native()));
    *length = st.st_size;
    *file = std::make_unique<PosixSequentialFile>(fd, path.gbk());
    return Status::Ok();
  }

  Status CreateNew(const FilePath& path, std::unique_ptr<WritableFile>* file) override {
    if (path.native().empty()) return NoName(Status::Code::kCreateFailed, path);
    struct stat st;
    int fd = OpenRegular(path.native(), O_WRONLY | O_CREAT | O_EXCL, &st);
    if (fd < 0) return Status(Status::Code::kCreateFailed, path.gbk(), Reason(errno));
    *file = std::make_unique<PosixWritableFile>(fd, path.gbk());
    return Status::Ok();
  }

  Status OpenForAppend(const FilePath& path, std::unique_ptr<WritableFile>* file,
                       bool* at_line_start) override {
    if (path.native().empty()) return NoName(Status::Code::kCreateFailed, path);
    struct stat st;
    // Read access too, to look at the last byte; without O_CREAT a missing file stays missing.
    int fd = OpenRegular(path.native(), O_RDWR | O_APPEND, &st);
    if (fd < 0) return Status(Status::Code::kCreateFailed, path.gbk(), OpenReason(errno, path.native()));
    char last = '\n';
    *at_line_start = st.st_size == 0 || (::pread(fd, &last, 1, st.st_size - 1) == 1 && last == '\n');
    *file = std::make_unique<PosixWritableFile>(fd, path.gbk());
    return Status::Ok();
  }

  Status CreateTemporaryBeside(const FilePath& target, std::unique_ptr<WritableFile>* file,
                               FilePath* temp) override {
    if (target.native().empty()) return NoName(Status::Code::kCreateFailed, target);
    std::string name = target.native() + ".XXXXXX";
    int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) return Failure(Status::Code::kCreateFailed, target, errno);
    // A replaced file keeps its permissions; a new one gets what a created file would.
    struct stat st;
    if (::stat(target.native().c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
      ::fchmod(fd, st.st_mode & 07777);
    } else {
      const mode_t mask = ::umask(0);
      ::umask(mask);
      ::fchmod(fd, 0666 & ~mask);
    }
    *temp = FilePath::Native(std::move(name));
    *file = std::make_unique<PosixWritableFile>(fd, temp->gbk());
    return Status::Ok();
  }

  Status Rename(const FilePath& from, const FilePath& to, RenameMode mode) override {
    if (from.native().empty()) return NoName(Status::Code::kWriteFailed, from);
    if (to.native().empty()) return NoName(Status::Code::kCreateFailed, to);
    if (mode == RenameMode::kReplace) {
      if (::rename(from.native().c_str(), to.native().c_str()) != 0)
        return Failure(Status::Code::kWriteFailed, to, errno);
      return Status::Ok();
    }
    if (::renameat2(AT_FDCWD, from.native().c_str(), AT_FDCWD, to.native().c_str(), RENAME_NOREPLACE) == 0)
      return Status::Ok();
    if (errno != EINVAL && errno != ENOSYS) return Failure(Status::Code::kCreateFailed, to, errno);
    // The file system cannot rename without replacing: a hard link fails when the name is taken.
    if (::link(from.native().c_str(), to.native().c_str()) != 0)
      return Failure(Status::Code::kCreateFailed, to, errno);
    ::unlink(from.native().c_str());
    return Status::Ok();
  }

  Status Remove(const FilePath& path) override {
    if (path.native().empty()) return NoName(Status::Code::kWriteFailed, path);
    if (::unlink(path.native().c_str()) != 0) return Failure(Status::Code::kWriteFailed, path, errno);
    return Status::Ok();
  }

  Status ResolveLink(const FilePath& path, FilePath* resolved) override {
    *resolved = path;
    struct stat st;
    if (path.native().empty() || ::lstat(path.native().c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
      return Status::Ok();
    std::error_code error;
    std::filesystem::path target = std::filesystem::weakly_canonical(path.native(), error);
    if (error) return Status(Status::Code::kOpenFailed, path.gbk(), error.message());
    *resolved = FilePath::Native(target.string());
    return Status::Ok();
  }

  Status Identify(const FilePath& path, FileIdentity* identity) override {
    *identity = FileIdentity();
    if (path.native().empty()) {
      identity->normal_path = "\xFF" + path.gbk();  // matches no other path, GBK or not
      return Status::Ok();
    }
    struct stat st;
    if (::stat(path.native().c_str(), &st) == 0) {
      identity->exists = true;
      identity->device = st.st_dev;
      identity->inode = st.st_ino;
      identity->size = st.st_size;
      return Status::Ok();
    }
    if (errno != ENOENT && errno != ENOTDIR) return Failure(Status::Code::kOpenFailed, path, errno);
    std::error_code error;
    std::filesystem::path normal = std::filesystem::weakly_canonical(path.native(), error);
    if (error) normal = std::filesystem::absolute(path.native(), error).lexically_normal();
    identity->normal_path = normal.string();
    return Status::Ok();
  }

  Status Kind(const FilePath& path, PathKind* kind) override {
    *kind = PathKind::kMissing;
    if (path.native().empty()) return Status::Ok();
    struct stat st;
    if (::stat(path.native().c_str(), &st) != 0) {
      if (errno == ENOENT || errno == ENOTDIR) return Status::Ok();
      return Failure(Status::Code::kOpenFailed, path, errno);
    }
    *kind = S_ISREG(st.st_mode) ? PathKind::kRegularFile : S_ISDIR(st.st_mode) ? PathKind::kFolder : PathKind::kOther;
    return Status::Ok();
  }

  Status ListRegularFiles(const FilePath& folder, std::vector<std::string>* names) override {
    names->clear();
    const std::string native = folder.gbk().empty() ? "." : folder.native();
    if (native.empty()) return NoName(Status::Code::kOpenFailed, folder);
    DIR* dir = ::opendir(native.c_str());
    if (!dir) return Failure(Status::Code::kOpenFailed, folder, errno);
    const std::string prefix = native.back() == '/' ? native : native + "/";
    while (dirent* entry = ::readdir(dir)) {
      std::optional<std::string> gbk_name = ConvertCodePageExact(entry->d_name, kCodePageUtf8, kCodePageGbk);
      if (!gbk_name) continue;
      struct stat st;
      if (::stat((prefix + entry->d_name).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
      names->push_back(std::move(*gbk_name));
    }
    ::closedir(dir);
    return Status::Ok();
  }

  Status CreateFolder(const FilePath& path, unsigned mode) override {
    if (path.native().empty()) return NoName(Status::Code::kCreateFailed, path);
    if (::mkdir(path.native().c_str(), mode) == 0) return Status::Ok();
    const int error = errno;
    struct stat st;
    if (error == EEXIST && ::stat(path.native().c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return Status::Ok();
    return Failure(Status::Code::kCreateFailed, path, error);
  }
};

std::atomic<FileSystem*>& Installed() {
  static std::atomic<FileSystem*> installed{nullptr};
  return installed;
}

}  // namespace

FileSystem& PosixFileSystem() {
  static Posix posix;
  return posix;
}

FileSystem& CurrentFileSystem() {
  FileSystem* installed = Installed().load(std::memory_order_acquire);
  return installed ? *installed : PosixFileSystem();
}

ScopedFileSystem::ScopedFileSystem(FileSystem& fs) : previous_(Installed().exchange(&fs)) {}
ScopedFileSystem::~ScopedFileSystem() { Installed().store(previous_); }

int64_t MachineMemoryBytes() {
  static const int64_t bytes = [] {
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long page_size = ::sysconf(_SC_PAGE_SIZE);
    return pages > 0 && page_size > 0 ? static_cast<int64_t>(pages) * page_size : int64_t{1} << 30;
  }();
  return bytes;
}
