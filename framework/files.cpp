#include "framework/files.h"

#include <bit>
#include <cstring>
#include <filesystem>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "framework/code_page.h"
#include "framework/text_encoding.h"
#include "framework/user_folders.h"

std::string NativePath(std::string_view gbk_path) {
  return ConvertCodePageExact(gbk_path, kCodePageGbk, kCodePageUtf8).value_or("");
}

std::optional<std::string> GbkPath(std::string_view native_path) {
  return ConvertCodePageExact(native_path, kCodePageUtf8, kCodePageGbk);
}

// --- Reading ---

Status BlockReader::Open(const FilePath& path) {
  file_.reset();
  path_ = path.gbk();
  position_ = 0;
  length_ = 0;
  status_ = CurrentFileSystem().OpenForReading(path, &file_, &length_);
  return status_;
}

size_t BlockReader::Read(char* buffer, size_t size) {
  if (!file_ || !status_.ok() || size == 0) return 0;
  size_t n = 0;
  status_ = file_->Read(buffer, size, &n);
  if (!status_.ok()) return 0;
  // The length seen at the open bounds the file: a file cut short under the reader, or one that keeps
  // giving bytes (a file being written, /proc/self/pagemap), is not read as if it were whole.
  if (n == 0 && position_ < length_) {
    status_ = Status(Status::Code::kReadFailed, path_, "文件在读取时变短了");
  } else if (static_cast<int64_t>(n) > length_ - position_) {
    status_ = Status(Status::Code::kReadFailed, path_, "文件在读取时变长了");
  }
  if (!status_.ok()) return 0;
  position_ += static_cast<int64_t>(n);
  return n;
}

namespace {
constexpr size_t kReadBlock = 1 << 20;

// The first CR or LF in [at, end), or end: one look for either, 16 bytes at a time where the processor
// has SSE2, instead of a search for each.
const char* FindLineEnd(const char* at, const char* end) {
#if defined(__SSE2__)
  const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n');
  for (; end - at >= 16; at += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    const int ends = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, cr), _mm_cmpeq_epi8(bytes, lf)));
    if (ends != 0) return at + std::countr_zero(static_cast<unsigned>(ends));
  }
#endif
  while (at < end && *at != '\r' && *at != '\n') ++at;
  return at;
}
}  // namespace

LineReader::LineReader() = default;
LineReader::~LineReader() = default;

Status LineReader::Open(const FilePath& path, TextMode mode) {
  if (!buffer_) buffer_ = std::make_unique<char[]>(kReadBlock);
  begin_ = end_ = 0;
  consumed_ = 0;
  file_position_ = 0;
  zero_in_block_ = false;
  lines_with_replacements_ = 0;
  if (mode == TextMode::kBytes) {
    text_.reset();
    return reader_.Open(path);
  }
  reader_.Close();
  text_ = std::make_unique<TextFileReader>();
  Status opened = text_->Open(path);
  file_position_ = text_->Position();
  return opened;
}

const Status& LineReader::status() const { return text_ ? text_->status() : reader_.status(); }
int64_t LineReader::Length() const { return text_ ? text_->Length() : reader_.Length(); }
const std::string& LineReader::path() const { return text_ ? text_->path() : reader_.path(); }

void LineReader::Close() {
  reader_.Close();
  if (text_) text_->Close();
}

bool LineReader::Refill() {
  if (!buffer_) return false;
  begin_ = 0;
  end_ = text_ ? text_->Read(buffer_.get(), kReadBlock) : reader_.Read(buffer_.get(), kReadBlock);
  if (text_) file_position_ = text_->Position();
  // One look per block: a block without zero bytes hands out its lines as they are.
  zero_in_block_ = std::memchr(buffer_.get(), '\0', end_) != nullptr;
  return end_ > 0;
}

std::string_view LineReader::WithoutZeroBytes(std::string_view line) {
  if (!std::memchr(line.data(), '\0', line.size())) return line;
  cleaned_.clear();
  for (char c : line) {
    if (c != '\0') cleaned_ += c;
  }
  return cleaned_;
}

void LineReader::CountReplacements(int64_t line_end) {
  if (!text_) return;
  std::deque<int64_t>& replaced = text_->decoder().replacements();
  if (replaced.empty() || replaced.front() >= line_end) return;
  ++lines_with_replacements_;
  while (!replaced.empty() && replaced.front() < line_end) replaced.pop_front();
}

bool LineReader::ReadLine(std::string_view& line) {
  // Most lines lie whole in the block, their end (and the LF after a CR) inside it.
  if (begin_ < end_) {
    const char* start = buffer_.get() + begin_;
    const char* const last = buffer_.get() + end_ - 1;
    const char* stop = FindLineEnd(start, last + 1);
    if (stop < last || (stop == last && *stop == '\n')) {
      const size_t length = static_cast<size_t>(stop - start);
      const size_t step = length + 1 + (stop[0] == '\r' && stop[1] == '\n');
      begin_ += step;
      consumed_ += static_cast<int64_t>(step);
      CountReplacements(consumed_);
      line = std::string_view(start, length);
      if (zero_in_block_) line = WithoutZeroBytes(line);
      return true;
    }
  }
  return ReadLineAcrossBlocks(line);
}

void LineReader::Skip(size_t bytes) {
  begin_ += bytes;
  consumed_ += static_cast<int64_t>(bytes);
  CountReplacements(consumed_);  // none among them: this only keeps the decoder's list in step
}

bool LineReader::ReadLineAcrossBlocks(std::string_view& line) {
  bool spilled = false;
  spill_.clear();
  for (;;) {
    if (begin_ == end_ && !Refill()) {
      // The end of the file, or a failure: only a whole last line without its end is one.
      if (!spilled || failed()) return false;
      CountReplacements(consumed_);
      line = WithoutZeroBytes(spill_);
      return true;
    }
    const char* start = buffer_.get() + begin_;
    const size_t held = end_ - begin_;
    const char* stop = FindLineEnd(start, start + held);
    if (stop == start + held) stop = nullptr;
    const char* cr = stop && *stop == '\r' ? stop : nullptr;
    if (!stop) {
      // No line end in what is held: keep it and read on.
      spill_.append(start, held);
      spilled = true;
      consumed_ += static_cast<int64_t>(held);
      begin_ = end_;
      continue;
    }
    const size_t length = static_cast<size_t>(stop - start);
    size_t step = length + 1;
    if (stop == cr && cr + 1 == buffer_.get() + end_) {
      // A CR at the end of the block: an LF at the start of the next belongs to the same line end.
      spill_.append(start, length);
      consumed_ += static_cast<int64_t>(step);
      begin_ = end_;
      if (Refill() && buffer_[0] == '\n') {
        ++begin_;
        ++consumed_;
      }
      if (failed()) return false;
      CountReplacements(consumed_);
      line = WithoutZeroBytes(spill_);
      return true;
    }
    if (stop == cr && cr[1] == '\n') ++step;
    begin_ += step;
    consumed_ += static_cast<int64_t>(step);
    CountReplacements(consumed_);
    if (spilled) {
      spill_.append(start, length);
      line = WithoutZeroBytes(spill_);
    } else {
      line = WithoutZeroBytes(std::string_view(start, length));
    }
    return true;
  }
}

bool LineReader::ReadLine(std::string& line) {
  std::string_view view;
  if (!ReadLine(view)) {
    line.clear();
    return false;
  }
  line.assign(view);
  return true;
}

Status CheckFitsInMemory(const std::string& path, int64_t bytes) {
  if (bytes > MachineMemoryBytes()) return Status(Status::Code::kTooLarge, path, "大于本机内存");
  return Status::Ok();
}

Status ReadWholeFile(const FilePath& path, std::string& contents, int64_t max_bytes) {
  contents.clear();
  BlockReader reader;
  TV_RETURN_IF_ERROR(reader.Open(path));
  if (reader.Length() > max_bytes) return Status(Status::Code::kTooLarge, path.gbk(), "超出此类文件应有的大小");
  TV_RETURN_IF_ERROR(CheckFitsInMemory(path.gbk(), reader.Length()));
  // One byte more than the length, so that a file that grew is seen as such by the read that fills it.
  contents.resize(static_cast<size_t>(reader.Length()) + 1);
  size_t held = 0;
  while (size_t n = reader.Read(contents.data() + held, contents.size() - held)) {
    held += n;
    if (held == contents.size()) contents.resize(held + 1);
  }
  contents.resize(held);
  return reader.status();
}

Status ReplaceFile(const FilePath& path, std::string_view contents) {
  FileSystem& fs = CurrentFileSystem();
  // A link is followed, so that replacing the file keeps the link.
  FilePath target = path;
  TV_RETURN_IF_ERROR(fs.ResolveLink(path, &target));
  PathKind kind;
  TV_RETURN_IF_ERROR(fs.Kind(target, &kind));
  if (kind != PathKind::kMissing && kind != PathKind::kRegularFile)
    return Status(Status::Code::kCreateFailed, path.gbk(), "不是普通文件");
  FileWriter out;
  TV_RETURN_IF_ERROR(out.CreateReplacing(target));
  out.Write(contents);
  Status closed = out.Close();
  return closed.ok() ? closed : closed.WithPath(path.gbk());
}

// --- Writing ---

FileWriter::FileWriter() = default;

FileWriter::~FileWriter() {
  // A replacing writer that was not closed replaces nothing.
  if (temp_) {
    Abandon();
  } else {
    Close();
  }
}

FileWriter::FileWriter(FileWriter&& other) noexcept { *this = std::move(other); }

FileWriter& FileWriter::operator=(FileWriter&& other) noexcept {
  if (this != &other) {
    if (temp_) {
      Abandon();
    } else {
      Close();
    }
    file_ = std::move(other.file_);
    path_ = std::move(other.path_);
    temp_ = std::exchange(other.temp_, std::nullopt);
    finished_ = other.finished_;
    status_ = other.status_;
    at_line_start_ = other.at_line_start_;
    buffer_ = std::move(other.buffer_);
    used_ = std::exchange(other.used_, 0);
  }
  return *this;
}

Status FileWriter::Open(const FilePath& path, Status opened, std::unique_ptr<WritableFile> file) {
  path_ = path.gbk();
  status_ = opened;
  finished_ = false;
  used_ = 0;
  if (!opened.ok()) return opened;
  file_ = std::move(file);
  if (!buffer_) buffer_ = std::make_unique<char[]>(kBufferSize);
  return status_;
}

Status FileWriter::CreateNew(const FilePath& path) {
  Close();
  at_line_start_ = true;
  std::unique_ptr<WritableFile> file;
  Status opened = CurrentFileSystem().CreateNew(path, &file);
  return Open(path, opened, std::move(file));
}

Status FileWriter::OpenForAppend(const FilePath& path) {
  Close();
  std::unique_ptr<WritableFile> file;
  Status opened = CurrentFileSystem().OpenForAppend(path, &file, &at_line_start_);
  return Open(path, opened, std::move(file));
}

Status FileWriter::CreateReplacing(const FilePath& target) {
  Close();
  at_line_start_ = true;
  std::unique_ptr<WritableFile> file;
  FilePath temp = target;
  Status opened = CurrentFileSystem().CreateTemporaryBeside(target, &file, &temp);
  if (opened.ok()) temp_ = temp;
  return Open(target, opened.WithPath(target.gbk()), std::move(file));
}

void FileWriter::Fail(const Status& status) {
  // Failures are told under the name the caller knows, not that of a temporary file.
  if (status_.ok()) status_ = status.WithPath(path_);
}

void FileWriter::WriteThrough(std::string_view bytes) {
  if (!status_.ok() || bytes.empty()) return;
  if (Status written = file_->Append(bytes); !written.ok()) Fail(written);
}

void FileWriter::MakeRoom() {
  if (!buffer_) buffer_ = std::make_unique<char[]>(kBufferSize);
  // After a failure nothing more reaches the file; the buffer only takes what callers put in it.
  if (file_) WriteThrough(std::string_view(buffer_.get(), used_));
  used_ = 0;
}

void FileWriter::Write(std::string_view bytes) {
  if (!file_ || !status_.ok() || bytes.empty()) return;
  if (used_ + bytes.size() > kBufferSize) {
    MakeRoom();
    if (bytes.size() >= kBufferSize) {
      WriteThrough(bytes);
      return;
    }
  }
  std::memcpy(buffer_.get() + used_, bytes.data(), bytes.size());
  used_ += bytes.size();
}

Status FileWriter::Finish() {
  if (!file_ || finished_) return status_;
  WriteThrough(std::string_view(buffer_.get(), used_));
  used_ = 0;
  // What replaces a file is on the disk before the rename: a crash then leaves the old file or the new.
  if (temp_ && status_.ok()) {
    if (Status synced = file_->Sync(); !synced.ok()) Fail(synced);
  }
  if (Status closed = file_->Close(); !closed.ok()) Fail(closed);
  file_.reset();
  finished_ = true;
  if (!status_.ok() && temp_) Abandon();
  return status_;
}

Status FileWriter::ReplaceTarget() {
  if (!temp_ || !status_.ok()) return status_;
  Status renamed = CurrentFileSystem().Rename(*temp_, path_, RenameMode::kReplace);
  if (!renamed.ok()) {
    Fail(renamed);
    Abandon();
    return status_;
  }
  temp_.reset();
  return status_;
}

Status FileWriter::TakeName(const FilePath& name) {
  if (!finished_) Finish();
  if (!status_.ok()) return status_;
  if (!temp_) return Status(Status::Code::kCreateFailed, name.gbk(), "没有可改名的临时文件");
  TV_RETURN_IF_ERROR(CurrentFileSystem().Rename(*temp_, name, RenameMode::kNoReplace));
  temp_.reset();
  path_ = name.gbk();
  return status_;
}

Status FileWriter::Close() {
  if (!file_ && !temp_) return status_;
  Finish();
  return ReplaceTarget();
}

void FileWriter::Abandon() {
  if (file_) file_->Close();
  file_.reset();
  used_ = 0;
  if (temp_) CurrentFileSystem().Remove(*temp_);
  temp_.reset();
}

// --- Names and folders ---

Status RenameNoReplace(const FilePath& from, const FilePath& to) {
  return CurrentFileSystem().Rename(from, to, RenameMode::kNoReplace);
}

Status RenameReplacing(const FilePath& from, const FilePath& to) {
  return CurrentFileSystem().Rename(from, to, RenameMode::kReplace);
}

Status RemoveFile(const FilePath& path) { return CurrentFileSystem().Remove(path); }

PathKind KindOf(const FilePath& path) {
  PathKind kind = PathKind::kMissing;
  if (!CurrentFileSystem().Kind(path, &kind).ok()) return PathKind::kMissing;
  return kind;
}

Status CreateFolders(const FilePath& path, unsigned mode) {
  const std::string& full = path.gbk();
  // "/" is never the second byte of a GBK character: every "/" separates folders.
  for (size_t slash = full.find('/', 1); slash != std::string::npos; slash = full.find('/', slash + 1)) {
    TV_RETURN_IF_ERROR(CurrentFileSystem().CreateFolder(full.substr(0, slash), mode));
  }
  if (!full.empty() && full.back() != '/') TV_RETURN_IF_ERROR(CurrentFileSystem().CreateFolder(full, mode));
  return Status::Ok();
}

Status ListFiles(const FilePath& folder, std::string_view suffix, std::vector<std::string>& names) {
  TV_RETURN_IF_ERROR(CurrentFileSystem().ListRegularFiles(folder, &names));
  std::erase_if(names, [suffix](const std::string& name) {
    return name.size() < suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0;
  });
  return Status::Ok();
}

Status IdentifyFile(const FilePath& path, FileIdentity& identity) {
  return CurrentFileSystem().Identify(path, &identity);
}

Status IdentifyFiles(const std::vector<std::string>& paths, std::vector<FileIdentity>& identities) {
  identities.assign(paths.size(), FileIdentity());
  for (size_t i = 0; i < paths.size(); ++i) TV_RETURN_IF_ERROR(IdentifyFile(paths[i], identities[i]));
  return Status::Ok();
}

Status CheckOutputsAreNotInputs(const std::vector<std::string>& outputs, const std::vector<FileIdentity>& inputs) {
  for (const std::string& output : outputs) {
    FileIdentity identity;
    TV_RETURN_IF_ERROR(IdentifyFile(output, identity));
    for (const FileIdentity& input : inputs) {
      if (identity.SameFileAs(input)) return Status(Status::Code::kOutputIsInput, output);
    }
  }
  return Status::Ok();
}

// --- The program's folders ---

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
std::string GbkFolder(const std::string& native_folder) {
  return WithSlash(GbkPath(native_folder).value_or("\xFF"));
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

std::string UserDataFolder() { return GbkFolder(UserDataHome() + "/Tallyvane"); }
}  // namespace

void SetProgramFolder(std::string_view gbk_folder) {
  ProgramFolderOverride() = WithSlash(std::string(gbk_folder));
}

std::string ProgramFolder() {
  if (!ProgramFolderOverride().empty()) return ProgramFolderOverride();
  return GbkFolder(InstalledOrBesideProgram("../share/tallyvane").string());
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
  std::string user_copy = UserDataFolder() + std::string(name);
  return PathExists(user_copy) ? user_copy : ProgramFolder() + std::string(name);
}

Status ProgramFileToWrite(std::string_view name, std::string& path) {
  if (!ProgramFolderOverride().empty()) {
    path = ProgramFolderOverride() + std::string(name);
    return Status::Ok();
  }
  const std::string folder = UserDataFolder();
  path = folder + std::string(name);
  // The base directory rules ask for mode 0700 on folders made for the user's data.
  return CreateFolders(folder, 0700);
}
