#include "framework/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <utility>

#include "framework/code_page.h"

std::string NativePath(std::string_view gbk_path) {
  return ConvertCodePageExact(gbk_path, kCodePageGbk, kCodePageUtf8).value_or("");
}

std::optional<std::string> GbkPath(std::string_view native_path) {
  return ConvertCodePageExact(native_path, kCodePageUtf8, kCodePageGbk);
}

namespace {
constexpr size_t kReadBlock = 1 << 20;

bool IsListBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// Opens a regular file for reading. O_NONBLOCK keeps the open of a FIFO without a writer from waiting
// for ever; anything that is not a regular file (a FIFO, a socket, /dev/zero, a folder) is refused, so
// no reader ever blocks or reads without end.
int OpenNativeForReading(const std::string& native_path, int64_t* length) {
  int fd = ::open(native_path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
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

int OpenForReading(std::string_view gbk_path, int64_t* length) {
  return OpenNativeForReading(NativePath(gbk_path), length);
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

bool LineReader::ReadLine(std::string_view& line) {
  if (begin_ == end_ && !Refill()) return false;
  const char* start = buffer_.get() + begin_;
  const char* lf = static_cast<const char*>(std::memchr(start, '\n', end_ - begin_));
  if (lf && !std::memchr(start, '\0', static_cast<size_t>(lf - start))) {
    size_t take = static_cast<size_t>(lf - start);
    begin_ += take + 1;
    consumed_ += static_cast<int64_t>(take + 1);
    if (take > 0 && start[take - 1] == '\r') --take;
    line = std::string_view(start, take);
    return true;
  }
  if (!ReadLine(spill_)) return false;
  line = spill_;
  return true;
}

BlockReader::~BlockReader() { Close(); }

bool BlockReader::Open(std::string_view gbk_path) {
  Close();
  fd_ = OpenForReading(gbk_path, &length_);
  consumed_ = 0;
  failed_ = false;
  return fd_ >= 0;
}

size_t BlockReader::Read(char* buffer, size_t size) {
  if (fd_ < 0 || failed_) return 0;
  ssize_t n;
  do {
    n = ::read(fd_, buffer, size);
  } while (n < 0 && errno == EINTR);
  if (n < 0) failed_ = true;
  if (n <= 0) return 0;
  consumed_ += n;
  return static_cast<size_t>(n);
}

void BlockReader::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

std::string_view TrimListLine(std::string_view line) {
  while (!line.empty() && IsListBlank(line.front())) line.remove_prefix(1);
  while (!line.empty() && IsListBlank(line.back())) line.remove_suffix(1);
  while (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

bool ReadWholeFile(std::string_view gbk_path, std::string& contents) {
  return ReadWholeNativeFile(NativePath(gbk_path), contents);
}

bool ReadWholeNativeFile(const std::string& native_path, std::string& contents) {
  int64_t length = 0;
  int fd = OpenNativeForReading(native_path, &length);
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

// Writes all of `data`, going on after short writes and interruptions. False at the first error.
bool WriteFully(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// The file a name stands for: a symbolic link is followed, so that replacing the file keeps the link.
std::string FileBehindName(const std::string& native_path) {
  struct stat st;
  if (::lstat(native_path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return native_path;
  std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(native_path.c_str(), nullptr), &std::free);
  return resolved ? std::string(resolved.get()) : native_path;
}
}  // namespace

bool ReplaceNativeFile(const std::string& native_path, std::string_view contents) {
  const std::string target = FileBehindName(native_path);
  struct stat st;
  const bool exists = ::stat(target.c_str(), &st) == 0;
  if (exists && !S_ISREG(st.st_mode)) return false;
  std::string temp = target + ".XXXXXX";
  int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return false;
  if (exists) ::fchmod(fd, st.st_mode & 07777);
  bool ok = WriteFully(fd, contents.data(), contents.size()) && ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  ok = ok && ::rename(temp.c_str(), target.c_str()) == 0;
  if (!ok) ::unlink(temp.c_str());
  return ok;
}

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
  if (ok_ && !WriteFully(fd_, data, size)) ok_ = false;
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
  std::string native = gbk_folder.empty() ? "." : NativePath(gbk_folder);
  DIR* dir = ::opendir(native.c_str());
  if (!dir) return names;
  std::string prefix = native.back() == '/' ? native : native + "/";
  while (dirent* entry = ::readdir(dir)) {
    std::optional<std::string> gbk_name = GbkPath(entry->d_name);
    if (!gbk_name) continue;
    std::string& name = *gbk_name;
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

std::string WithSlash(std::string folder) {
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

// A folder as a GBK path ending in "/". One that GBK cannot hold becomes a path that is not GBK either
// (0xFF starts no GBK character), so that every file under it fails to open instead of a name relative
// to the working folder being read.
std::string GbkFolder(const std::filesystem::path& folder) {
  return WithSlash(GbkPath(folder.string()).value_or("\xFF"));
}

// The folder of the running executable, as the file system names it.
std::filesystem::path ExecutableFolder() {
  std::error_code error;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::path(".") : exe.parent_path();
}

// Where the install layout puts a kind of the program's own files, `from_program` being that folder
// relative to the installed program's: there when it exists, else beside the executable (a build folder).
std::filesystem::path InstalledOrBesideProgram(const char* from_program) {
  const std::filesystem::path folder = ExecutableFolder();
  const std::filesystem::path installed = (folder / from_program).lexically_normal();
  std::error_code error;
  return std::filesystem::is_directory(installed, error) ? installed : folder;
}

std::string& ModuleFolderOverride() {
  static std::string folder;
  return folder;
}

// $XDG_DATA_HOME/Tallyvane, or ~/.local/share/Tallyvane when it is not set (or not absolute, which the
// base directory rules say to ignore).
std::filesystem::path UserDataFolder() {
  const char* data_home = std::getenv("XDG_DATA_HOME");
  if (data_home && data_home[0] == '/') return std::filesystem::path(data_home) / "Tallyvane";
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home && *home ? home : ".") / ".local/share/Tallyvane";
}

// Creates `folder` and its missing parents with mode 0700, as the base directory rules ask of folders
// made for the user's data. Folders that exist are left as they are.
void EnsureUserFolder(const std::filesystem::path& folder) {
  std::filesystem::path partial;
  for (const std::filesystem::path& part : folder) {
    partial /= part;
    ::mkdir(partial.c_str(), 0700);
  }
}
}  // namespace

void SetProgramFolder(std::string_view gbk_folder) {
  ProgramFolderOverride() = WithSlash(std::string(gbk_folder));
}

std::string ProgramFolder() {
  if (!ProgramFolderOverride().empty()) return ProgramFolderOverride();
  return GbkFolder(InstalledOrBesideProgram("../share/tallyvane"));
}

std::string ProgramModuleFolder() {
  if (!ModuleFolderOverride().empty()) return ModuleFolderOverride();
  // TALLYVANE_MODULES_FROM_PROGRAM comes from the build's install layout.
  return WithSlash(InstalledOrBesideProgram(TALLYVANE_MODULES_FROM_PROGRAM).string());
}

void SetProgramModuleFolder(std::string_view native_folder) {
  ModuleFolderOverride() = WithSlash(std::string(native_folder));
}

std::string ProgramFileToRead(std::string_view name) {
  if (!ProgramFolderOverride().empty()) return ProgramFolderOverride() + std::string(name);
  std::string user_copy = GbkFolder(UserDataFolder()) + std::string(name);
  return PathExists(user_copy) ? user_copy : ProgramFolder() + std::string(name);
}

std::string ProgramFileToWrite(std::string_view name) {
  if (!ProgramFolderOverride().empty()) return ProgramFolderOverride() + std::string(name);
  const std::filesystem::path folder = UserDataFolder();
  EnsureUserFolder(folder);
  return GbkFolder(folder) + std::string(name);
}
