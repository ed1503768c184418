#include "framework/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "framework/code_page.h"

std::string NativePath(std::string_view gbk_path) { return GbkToUtf8(gbk_path); }

namespace {
constexpr size_t kReadBlock = 1 << 20;

bool IsListBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// Opens a file for reading; refuses folders, which the platform cannot open as files either.
int OpenForReading(std::string_view gbk_path, int64_t* length) {
  int fd = ::open(NativePath(gbk_path).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st;
  if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(fd);
    return -1;
  }
  *length = S_ISREG(st.st_mode) ? st.st_size : 0;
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

FileWriter::~FileWriter() { Close(); }

bool FileWriter::OpenWith(std::string_view gbk_path, const char* mode) {
  Close();
  file_ = std::fopen(NativePath(gbk_path).c_str(), mode);
  if (!file_) return false;
  std::setvbuf(file_, nullptr, _IOFBF, 1 << 20);
  ok_ = true;
  return true;
}

bool FileWriter::Create(std::string_view gbk_path) { return OpenWith(gbk_path, "wbe"); }

bool FileWriter::OpenForAppend(std::string_view gbk_path) {
  // Appending would create a missing file.
  return PathExists(gbk_path) && OpenWith(gbk_path, "abe");
}

void FileWriter::Write(std::string_view bytes) {
  if (!file_ || bytes.empty()) return;
  if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) ok_ = false;
}

bool FileWriter::Close() {
  if (!file_) return ok_;
  if (std::fclose(file_) != 0) ok_ = false;
  file_ = nullptr;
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
