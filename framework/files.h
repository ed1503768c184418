#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/file_system.h"
#include "framework/status.h"

// How the program reads and writes files, on the current file system (framework/file_system.h). Paths
// are GBK. Two rules hold for every reader and writer:
//
// Reading is bounded by what was there. A reader opens regular files only, and a file that ends before
// the length it had when it was opened, or grows past it while read, is a read error naming the file,
// never a partial success. Nothing reserves memory from a length that has not been checked against
// MachineMemoryBytes().
//
// Writing never destroys what was there. An output is either created where no file of its name exists
// (FileWriter::CreateNew, OpenForAppend for a working file left by an interrupted run), or written to a
// temporary file beside its target and renamed over it only after every write and the close succeeded
// (FileWriter::CreateReplacing, ReplaceFile).
//
// The objects here belong to one thread at a time; the functions may be called from any thread.

// The UTF-8 file-system name of a GBK path. Empty when the path is not valid GBK, so that every call on
// it fails instead of reaching another file. Only for handing a path to a library that opens files itself.
std::string NativePath(std::string_view gbk_path);
// The GBK path of a file-system name, or nothing when GBK cannot hold it (an emoji, "ä", bytes that are
// not UTF-8): such a file cannot be named inside the program and must be refused, never replaced.
std::optional<std::string> GbkPath(std::string_view native_path);

// Reads a regular file front to back in blocks the caller provides, bounded by the file's length at the
// open (see above). A FIFO or a device is refused at the open, so no reader ever blocks or reads without
// end.
class BlockReader {
 public:
  BlockReader() = default;
  BlockReader(const BlockReader&) = delete;
  BlockReader& operator=(const BlockReader&) = delete;

  // Opens the file for reading: kOpenFailed when it does not exist, cannot be read or is not a regular
  // file.
  Status Open(const FilePath& path);
  // Reads up to `size` bytes into `buffer` and returns how many it read: 0 at the end of the file, or on a
  // failure, which status() then tells. A file found shorter or longer than its length at the open fails
  // with kReadFailed.
  size_t Read(char* buffer, size_t size);
  // Ok until something failed; after the last Read returned 0 and status() is ok, the whole file was read.
  const Status& status() const { return status_; }
  bool failed() const { return !status_.ok(); }
  // Bytes read so far, and the file's length in bytes when it was opened.
  int64_t Position() const { return position_; }
  int64_t Length() const { return length_; }
  const std::string& path() const { return path_; }
  void Close() { file_.reset(); }

 private:
  std::unique_ptr<SequentialFile> file_;
  std::string path_;
  Status status_;
  int64_t length_ = 0;
  int64_t position_ = 0;
};

class TextFileReader;

// How a LineReader takes the bytes of a file.
enum class TextMode {
  kBytes,        // as they are: the program's own files, whose encoding is known
  kPeoplesText,  // as people's text files are: GBK, UTF-8 or UTF-16, turned into GBK (text_encoding.h)
};

// Reads a text file line by line. A line ends at CR LF, at LF or at a lone CR (old spreadsheet exports
// end lines with CR alone); the last line needs no end. Zero bytes are dropped from a line, so that one
// never hides the rest of it. Streams the file in large blocks; never holds it whole.
class LineReader {
 public:
  LineReader();
  ~LineReader();
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  Status Open(const FilePath& path, TextMode mode = TextMode::kBytes);
  // The next line without its line end. False at the end of the file, or on a failure; status() tells
  // the two apart, and a caller that reports results must ask it before trusting them.
  bool ReadLine(std::string& line);
  // The same line as a view, valid until the next read: a line that lies whole in the read block is
  // not copied, which is most of the time of reading a list.
  bool ReadLine(std::string_view& line);
  const Status& status() const;
  bool failed() const { return !status().ok(); }
  // How far the reading has come in bytes of the file: exactly after the last line read (line ends
  // included) for kBytes; the bytes the decoder has taken for kPeoplesText.
  int64_t Position() const { return text_ ? file_position_ : consumed_; }
  // The file's length in bytes when it was opened.
  int64_t Length() const;
  const std::string& path() const;
  // kPeoplesText: the lines read so far that held a character GBK cannot hold (it became "?").
  int64_t LinesWithReplacements() const { return lines_with_replacements_; }
  // For a caller that takes lines of one common shape itself, many at a time: the unread part of the
  // block held (lines as ReadLine would hand them out, the last one perhaps cut by the block's end),
  // or nothing when the block holds zero bytes, which ReadLine drops. Skip(n) then takes the first n
  // bytes of it, which must be whole lines with their line ends and hold no "?" (a character the text
  // did not hold). ReadLine goes on after them.
  std::string_view Held() const {  // inline: asked once a line by every list reader
    if (zero_in_block_ || begin_ >= end_) return {};
    return std::string_view(buffer_.get() + begin_, end_ - begin_);
  }
  void Skip(size_t bytes);
  void Close();

 private:
  bool Refill();
  bool ReadLineAcrossBlocks(std::string_view& line);
  std::string_view WithoutZeroBytes(std::string_view line);
  void CountReplacements(int64_t line_end);

  BlockReader reader_;
  std::unique_ptr<TextFileReader> text_;  // kPeoplesText only
  std::string spill_;    // a line that does not lie whole in the read block
  std::string cleaned_;  // a line without its zero bytes
  int64_t consumed_ = 0;  // bytes taken from the source, line ends included
  int64_t file_position_ = 0;  // kPeoplesText: the bytes of the file the decoder has taken
  bool zero_in_block_ = false;
  int64_t lines_with_replacements_ = 0;
  std::unique_ptr<char[]> buffer_;
  size_t begin_ = 0;
  size_t end_ = 0;
};

// The list-file rule: trims blank, tab, CR, LF, VT and FF at both ends (trailing CRs with them). Returns
// the trimmed view; an empty result means the line is skipped. Inline: it runs once a line of every list.
inline std::string_view TrimListLine(std::string_view line) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; };
  while (!line.empty() && blank(line.front())) line.remove_prefix(1);
  while (!line.empty() && blank(line.back())) line.remove_suffix(1);
  return line;
}

// kTooLarge, naming `path`, when `bytes` are more than this machine's memory could hold; else ok.
Status CheckFitsInMemory(const std::string& path, int64_t bytes);

// Reads a whole regular file into `contents`. kTooLarge when its length is over `max_bytes` (small
// files of the program's own take a small limit: a 200 GB file named like one is refused at once) or
// over what the machine could hold.
Status ReadWholeFile(const FilePath& path, std::string& contents, int64_t max_bytes = INT64_MAX);

// Replaces the contents of the file `path` in one step: writes a temporary file beside it, puts it on
// the disk and renames it over the file, so that a crash or a full disk leaves the old contents whole. A
// symbolic link is followed to the file it names. kCreateFailed, with the file as it was, when the name
// holds anything but a regular file (a FIFO, a socket, a device).
Status ReplaceFile(const FilePath& path, std::string_view contents);

// Writes a file through its own 1 MiB buffer (one system call per MiB). Line ends are CR LF. Write
// failures (a full disk) are remembered: after the first nothing more is written, and status() and
// Close() report it, so a caller can test once at the end.
class FileWriter {
 public:
  FileWriter();
  ~FileWriter();
  FileWriter(FileWriter&& other) noexcept;
  FileWriter& operator=(FileWriter&& other) noexcept;
  FileWriter(const FileWriter&) = delete;
  FileWriter& operator=(const FileWriter&) = delete;

  // Creates the file only if no file of that name exists: nothing is ever truncated. kCreateFailed when
  // the name is taken or the file cannot be created.
  Status CreateNew(const FilePath& path);
  // Opens an existing regular file to add to its end. kCreateFailed when it does not exist, is not a
  // regular file or cannot be written.
  Status OpenForAppend(const FilePath& path);
  // Writes into a new temporary file beside `target`; Close puts it on the disk and renames it over the
  // target. Until then the target is untouched, whatever fails.
  Status CreateReplacing(const FilePath& target);

  // After OpenForAppend: true when the file was empty or its last byte is a line feed, so that what is
  // appended starts a line of its own (a killed export can leave a working file ending mid-line).
  bool AtLineStart() const { return at_line_start_; }
  bool is_open() const { return file_ != nullptr; }
  // The file written: the target of a replacing writer, the file itself otherwise.
  const std::string& path() const { return path_; }

  void Write(std::string_view bytes);
  void WriteLineEnd() { Write("\r\n"); }
  // Room for `size` more bytes (a line's worth, far below the buffer's 1 MiB) at the end of what is
  // buffered, for a writer of many short lines to fill in place; Commit then adds the first `used` of
  // them. Saves Write's copy.
  char* Room(size_t size) {
    if (used_ + size > kBufferSize || !buffer_) MakeRoom();
    return buffer_.get() + used_;
  }
  void Commit(size_t used) { used_ += used; }
  bool ok() const { return status_.ok(); }
  const Status& status() const { return status_; }

  // Writes what is buffered and closes; a replacing writer then renames its complete file over the
  // target. Reports the first failure of the file's life; on a failure a replacing writer removes its
  // temporary file and leaves the target as it was.
  Status Close();
  // Close in two steps, for outputs that replace their targets only together: Finish writes, syncs and
  // closes the temporary file; ReplaceTarget renames it over the target.
  Status Finish();
  Status ReplaceTarget();
  // After Finish, instead of ReplaceTarget: gives the complete temporary file the name `name` without
  // replacing anything. kCreateFailed when the name is taken; the file then stays temporary, so that
  // the caller can try another name, and goes with Abandon or the writer.
  Status TakeName(const FilePath& name);
  // Closes without keeping anything of a replacing writer (its temporary file is removed).
  void Abandon();

 private:
  Status Open(const FilePath& path, Status opened, std::unique_ptr<WritableFile> file);
  void WriteThrough(std::string_view bytes);
  void Fail(const Status& status);
  // Writes what is buffered, so that the whole buffer is free.
  void MakeRoom();

  static constexpr size_t kBufferSize = 1 << 20;

  std::unique_ptr<WritableFile> file_;
  std::string path_;
  std::optional<FilePath> temp_;  // a replacing writer's temporary file, until renamed or removed
  bool finished_ = false;
  Status status_;
  bool at_line_start_ = true;
  std::unique_ptr<char[]> buffer_;
  size_t used_ = 0;
};

// Renames `from` to `to` unless `to` already exists; never replaces a file.
Status RenameNoReplace(const FilePath& from, const FilePath& to);
// Renames `from` to `to`, replacing a file of that name in one step.
Status RenameReplacing(const FilePath& from, const FilePath& to);
Status RemoveFile(const FilePath& path);
// What a path names; a path the system cannot look at counts as missing.
PathKind KindOf(const FilePath& path);
inline bool PathExists(const FilePath& path) { return KindOf(path) != PathKind::kMissing; }
inline bool IsFolder(const FilePath& path) { return KindOf(path) == PathKind::kFolder; }
// Creates a folder and its missing parents with `mode`; existing folders stay as they are.
Status CreateFolders(const FilePath& path, unsigned mode = 0777);
// The names (GBK, without the folder) of the regular files in a folder whose names end with `suffix`
// (an empty suffix lists every file), in the order the file system yields them.
Status ListFiles(const FilePath& folder, std::string_view suffix, std::vector<std::string>& names);

// Which file `path` names (FileIdentity).
Status IdentifyFile(const FilePath& path, FileIdentity& identity);
// The identities of `paths`, in their order; the first failure stops.
Status IdentifyFiles(const std::vector<std::string>& paths, std::vector<FileIdentity>& identities);
// kOutputIsInput naming the first of `outputs` that is one of `inputs` (the same file through any link,
// or the same path of a file yet to be made). Every run checks its outputs before it creates any: an
// output that is an input would be emptied or replaced before it is read.
Status CheckOutputsAreNotInputs(const std::vector<std::string>& outputs, const std::vector<FileIdentity>& inputs);

// The program's own files live in two places. Read-only data (the region files, add.dat, help.txt, the
// welcome page) is in the program folder: ../share/tallyvane/ beside the executable's folder once
// installed, else (run from its build folder) the executable's folder itself. Files the program writes
// (sheng.txt) go to the user's data folder (framework/user_folders.h). SetProgramFolder points both at
// one folder (tests, --program-dir). Paths are GBK and end in "/"; a folder that GBK cannot hold is given
// as a path that names no file, so that its files fail to open rather than others being read. Any
// thread, once SetProgramFolder has been called.

// The folder of the program's read-only data.
std::string ProgramFolder();
void SetProgramFolder(std::string_view gbk_folder);
// Where to read the program's file `name` from: the user's copy when there is one, else the program
// folder's.
std::string ProgramFileToRead(std::string_view name);
// Where to write the program's file `name`: in the user's data folder, created first (mode 0700, with
// its missing parents); a folder that cannot be made is reported.
Status ProgramFileToWrite(std::string_view name, std::string& path);

// The folder of the program's modules (framework/program_module.h), ending in "/": the modules folder
// of the install layout (../lib/tallyvane/ from the program's folder) when it exists, else the
// executable's folder, as in a build folder. Unlike the other paths here it is the file system's own
// name, not GBK: it only ever goes to the dynamic loader and into messages on standard error. Any thread.
std::string ProgramModuleFolder();
// Points ProgramModuleFolder at `native_folder` (test programs, which sit in a folder of their own); an
// empty text restores the default. Call before the first module is loaded, on the thread that runs main.
void SetProgramModuleFolder(std::string_view native_folder);
