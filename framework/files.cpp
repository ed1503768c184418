#include "framework/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "framework/code_page.h"

std::string NativePath(std::string_view gbk_path) { return GbkToUtf8(gbk_path); }

namespace {
constexpr size_t kReadBlock = 1 << 20;

bool IsListBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// Opens a regular file for reading. O_NONBLOCK keeps the open of a FIFO without a writer from waiting
// for ever; anything that is not a regular file (a FIFO, a socket, /dev/zero, a folder) is refused, so
// no reader ever blocks or reads without end.
int OpenForReading(std::string_view gbk_path, int64_t* length) {
  int fd = ::open(NativePath(gbk_path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return -1;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return -1;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  *length = st.st_size;
  return fd;
}
}  // namespace

LineReader::LineReader() = default;
LineReader::~LineReader() { Close(); }

bool LineReader::Open(std::string_view gbk_path) {
  Close();
  fd_ = OpenForReading(gbk_path, &length_);
  if (fd_ < 0) return false;
  if (!buffer_) buffer_ = std::make_unique<char[]>(kReadBlock);
  begin_ = end_ = 0;
  consumed_ = 0;
  eof_ = false;
  failed_ = false;
  return true;
}

void LineReader::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

bool LineReader::Refill() {
  if (eof_ || fd_ < 0) return false;
  if (begin_ > 0) {
    std::memmove(buffer_.get(), buffer_.get() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
  }
  if (end_ == kReadBlock) return true;  // a full block without a line end; the caller takes it in parts
  ssize_t n;
  do {
    n = ::read(fd_, buffer_.get() + end_, kReadBlock - end_);
  } while (n < 0 && errno == EINTR);
  if (n <= 0) {
    eof_ = true;
    failed_ = n < 0;
    return false;
  }
  end_ += static_cast<size_t>(n);
  return true;
}

bool LineReader::ReadLine(std::string& line) {
  line.clear();
  bool cut_at_zero = false;
  bool any = false;
  for (;;) {
    if (begin_ == end_ && !Refill()) return any;
    any = true;
    const char* start = buffer_.get() + begin_;
    size_t available = end_ - begin_;
    const char* lf = static_cast<const char*>(std::memchr(start, '\n', available));
    size_t take = lf ? static_cast<size_t>(lf - start) : available;
    if (!cut_at_zero) {
      const char* zero = static_cast<const char*>(std::memchr(start, '\0', take));
      line.append(start, zero ? static_cast<size_t>(zero - start) : take);
      cut_at_zero = zero != nullptr;
    }
    size_t step = lf ? take + 1 : take;
    begin_ += step;
    consumed_ += static_cast<int64_t>(step);
    if (lf) break;
    if (!Refill() && begin_ == end_) break;
  }
  // Text mode turns CR LF into LF; a lone CR stays part of the line. A CR cut off with the rest of a
  // line after a zero byte is gone already.
  if (!line.empty() && line.back() == '\r' && !cut_at_zero) line.pop_back();
  return true;
}

std::string_view TrimListLine(std::string_view line) {
  while (!line.empty() && IsListBlank(line.front())) line.remove_prefix(1);
  while (!line.empty() && IsListBlank(line.back())) line.remove_suffix(1);
  while (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

bool ReadWholeFile(std::string_view gbk_path, std::string& contents) {
  int64_t length = 0;
  int fd = OpenForReading(gbk_path, &length);
  if (fd < 0) return false;
  contents.clear();
  contents.reserve(static_cast<size_t>(length));
  char block[65536];
  bool ok = true;
  for (;;) {
    ssize_t n = ::read(fd, block, sizeof block);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ok = false;
    if (n <= 0) break;
    contents.append(block, static_cast<size_t>(n));
  }
  ::close(fd);
  return ok;
}

namespace {
constexpr size_t kWriteBuffer = 1 << 20;
}  // namespace

FileWriter::FileWriter() = default;
FileWriter::~FileWriter() { Close(); }

FileWriter::FileWriter(FileWriter&& other) noexcept { *this = std::move(other); }

FileWriter& FileWriter::operator=(FileWriter&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = std::exchange(other.fd_, -1);
    ok_ = other.ok_;
    at_line_start_ = other.at_line_start_;
    buffer_ = std::move(other.buffer_);
    used_ = std::exchange(other.used_, 0);
  }
  return *this;
}

bool FileWriter::OpenWith(std::string_view gbk_path, int flags) {
  Close();
  fd_ = ::open(NativePath(gbk_path).c_str(), flags | O_CLOEXEC | O_NONBLOCK, 0666);
  if (fd_ < 0) return false;
  struct stat st;
  if (fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd_);
    fd_ = -1;
    return false;
  }
  ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
  if (!buffer_) buffer_ = std::make_unique<char[]>(kWriteBuffer);
  used_ = 0;
  ok_ = true;
  char last = '\n';
  at_line_start_ = st.st_size == 0 || (::pread(fd_, &last, 1, st.st_size - 1) == 1 && last == '\n');
  return true;
}

bool FileWriter::Create(std::string_view gbk_path) {
  return OpenWith(gbk_path, O_WRONLY | O_CREAT | O_TRUNC);
}

bool FileWriter::CreateNew(std::string_view gbk_path) {
  return OpenWith(gbk_path, O_WRONLY | O_CREAT | O_EXCL);
}

// Read access too, so that AtLineStart can look at the last byte; without O_CREAT a missing file stays
// missing.
bool FileWriter::OpenForAppend(std::string_view gbk_path) { return OpenWith(gbk_path, O_RDWR | O_APPEND); }

bool FileWriter::WriteAll(const char* data, size_t size) {
  while (ok_ && size > 0) {
    ssize_t n = ::write(fd_, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok_ = false;
      break;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return ok_;
}

void FileWriter::Write(std::string_view bytes) {
  if (fd_ < 0 || !ok_ || bytes.empty()) return;
  if (used_ + bytes.size() > kWriteBuffer) {
    WriteAll(buffer_.get(), used_);
    used_ = 0;
    if (bytes.size() >= kWriteBuffer) {
      WriteAll(bytes.data(), bytes.size());
      return;
    }
  }
  std::memcpy(buffer_.get() + used_, bytes.data(), bytes.size());
  used_ += bytes.size();
}

bool FileWriter::Close() {
  if (fd_ < 0) return ok_;
  WriteAll(buffer_.get(), used_);
  used_ = 0;
  if (::close(fd_) != 0) ok_ = false;
  fd_ = -1;
  return ok_;
}

bool RenameNoReplace(std::string_view from_gbk, std::string_view to_gbk) {
  std::string from = NativePath(from_gbk);
  std::string to = NativePath(to_gbk);
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // The file system cannot rename without replacing: a hard link fails when the name is taken.
  if (::link(from.c_str(), to.c_str()) != 0) return false;
  ::unlink(from.c_str());
  return true;
}

bool RenameReplacing(std::string_view from_gbk, std::string_view to_gbk) {
  return ::rename(NativePath(from_gbk).c_str(), NativePath(to_gbk).c_str()) == 0;
}

bool SameFile(std::string_view a_gbk, std::string_view b_gbk) {
  struct stat a, b;
  return ::stat(NativePath(a_gbk).c_str(), &a) == 0 && ::stat(NativePath(b_gbk).c_str(), &b) == 0 &&
         a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool RemoveFile(std::string_view gbk_path) { return ::unlink(NativePath(gbk_path).c_str()) == 0; }

bool PathExists(std::string_view gbk_path) {
  struct stat st;
  return ::stat(NativePath(gbk_path).c_str(), &st) == 0;
}

bool IsFolder(std::string_view gbk_path) {
  struct stat st;
  return ::stat(NativePath(gbk_path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool CreateFolder(std::string_view gbk_path) { return ::mkdir(NativePath(gbk_path).c_str(), 0777) == 0; }

std::vector<std::string> ListFiles(std::string_view gbk_folder, std::string_view suffix) {
  std::vector<std::string> names;
  std::string native = NativePath(gbk_folder);
  DIR* dir = ::opendir(native.empty() ? "." : native.c_str());
  if (!dir) return names;
  std::string prefix = native.empty() || native.back() == '/' ? native : native + "/";
  while (dirent* entry = ::readdir(dir)) {
    std::string name = Utf8ToGbk(entry->d_name);
    if (name.size() < suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
      continue;
    struct stat st;
    if (::stat((prefix + entry->d_name).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    names.push_back(std::move(name));
  }
  ::closedir(dir);
  return names;
}

namespace {
std::string& ProgramFolderOverride() {
  static std::string folder;
  return folder;
}
}  // namespace

void SetProgramFolder(std::string_view gbk_folder) {
  std::string folder(gbk_folder);
  if (!folder.empty() && folder.back() != '/') folder += '/';
  ProgramFolderOverride() = folder;
}

std::string ProgramFolder() {
  if (!ProgramFolderOverride().empty()) return ProgramFolderOverride();
  char path[4096];
  ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return "./";
  std::string exe(path, static_cast<size_t>(n));
  return Utf8ToGbk(exe.substr(0, exe.rfind('/') + 1));
}
