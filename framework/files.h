#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Files addressed by GBK paths, the way the rest of the program names them. Every call converts the path
// to the file system's UTF-8 name here; no other code hands a GBK path to the operating system.
// All functions may be called from any thread; the objects are not shared between threads.

// The UTF-8 file-system name of a GBK path. Empty when the path is not valid GBK, so that every call on
// it fails instead of reaching another file.
std::string NativePath(std::string_view gbk_path);
// The GBK path of a file-system name, or nothing when GBK cannot hold it (an emoji, "ä", bytes that are
// not UTF-8): such a file cannot be named inside the program and must be refused, never replaced.
std::optional<std::string> GbkPath(std::string_view native_path);

// Reads a text file line by line, as a file opened in text mode reads: a line ends at LF, a CR right
// before the LF belongs to the line end, and a line is cut at its first zero byte (the rest of that line
// is skipped). The last line needs no LF. Streams the file in large blocks; never holds it whole.
class LineReader {
 public:
  LineReader();
  ~LineReader();
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  // Opens the file for reading. False when it does not exist, cannot be read or is not a regular file
  // (a folder, a FIFO, a socket, a device such as /dev/zero): the open never blocks and nothing endless
  // is ever read.
  bool Open(std::string_view gbk_path);
  // The next line without its line end. False at the end of the file, or on a read error; failed()
  // tells the two apart, and a caller that reports results must ask it before trusting them.
  bool ReadLine(std::string& line);
  // The same line as a view, valid until the next read: a line that lies whole in the read block is
  // not copied, which is most of the time of reading a list.
  bool ReadLine(std::string_view& line);
  // True once a read failed after the file was opened (an I/O error, a file cut short under us): what
  // was read is not the whole file.
  bool failed() const { return failed_; }
  // Bytes consumed so far, line ends included: the file position after the last line read.
  int64_t Position() const { return consumed_; }
  // The file's length in bytes when it was opened.
  int64_t Length() const { return length_; }
  void Close();

 private:
  bool Refill();

  int fd_ = -1;
  std::string spill_;  // a line the view cannot show in place (across blocks, cut at a zero byte)
  int64_t length_ = 0;
  int64_t consumed_ = 0;
  std::unique_ptr<char[]> buffer_;
  size_t begin_ = 0;
  size_t end_ = 0;
  bool eof_ = false;
  bool failed_ = false;
};

// Reads a regular file in blocks the caller provides. Refuses what LineReader refuses (anything that is
// not a regular file, without ever blocking in the open), so a FIFO or a device never hangs a reader.
class BlockReader {
 public:
  BlockReader() = default;
  ~BlockReader();
  BlockReader(const BlockReader&) = delete;
  BlockReader& operator=(const BlockReader&) = delete;

  // Opens the file for reading. False when it does not exist, cannot be read or is not a regular file.
  bool Open(std::string_view gbk_path);
  // Reads up to `size` bytes into `buffer` and returns how many it read: 0 at the end of the file, or
  // on a read error, which failed() then reports.
  size_t Read(char* buffer, size_t size);
  bool failed() const { return failed_; }
  // Bytes read so far, and the file's length in bytes when it was opened.
  int64_t Position() const { return consumed_; }
  int64_t Length() const { return length_; }
  void Close();

 private:
  int fd_ = -1;
  int64_t length_ = 0;
  int64_t consumed_ = 0;
  bool failed_ = false;
};

// The list-file rule: trims blank, tab, CR, LF, VT and FF at both ends, then trailing CRs. Returns the
// trimmed view; an empty result means the line is skipped.
std::string_view TrimListLine(std::string_view line);

// Reads a whole file into `contents`. False when it cannot be opened or read, or is not a regular file.
bool ReadWholeFile(std::string_view gbk_path, std::string& contents);

// The same for a file named by its file-system (UTF-8) name: the settings file, which lives wherever
// $XDG_CONFIG_HOME points, GBK or not.
bool ReadWholeNativeFile(const std::string& native_path, std::string& contents);
// Replaces the contents of the file named `native_path` in one step: writes a temporary file beside it
// and renames it over the file, so that a crash or a full disk leaves the old contents whole. A symbolic
// link is followed to the file it names. False, with the file as it was, when the name holds anything
// but a regular file (a FIFO, a socket, a device) or the temporary file cannot be written.
bool ReplaceNativeFile(const std::string& native_path, std::string_view contents);

// Writes a file through its own 1 MiB buffer (one system call per MiB). Line ends are CR LF. Write
// errors (a full disk) are remembered and reported by ok() and Close(), so a caller can test once at the
// end; after the first error nothing more is written.
class FileWriter {
 public:
  FileWriter();
  ~FileWriter();
  FileWriter(FileWriter&& other) noexcept;
  FileWriter& operator=(FileWriter&& other) noexcept;
  FileWriter(const FileWriter&) = delete;
  FileWriter& operator=(const FileWriter&) = delete;

  // Creates the file, or cuts an existing one to zero length. False when that fails.
  bool Create(std::string_view gbk_path);
  // Creates the file only if no file of that name exists (exclusive create): nothing is ever truncated.
  // False when the name is taken or the file cannot be created.
  bool CreateNew(std::string_view gbk_path);
  // Opens an existing regular file to append to it. False when it does not exist, is not a regular file
  // or cannot be written.
  bool OpenForAppend(std::string_view gbk_path);
  // After an open: true when the file was empty or its last byte is a line feed, so that what is
  // appended starts a line of its own (a killed export can leave a working file ending mid-line).
  bool AtLineStart() const { return at_line_start_; }
  bool is_open() const { return fd_ >= 0; }
  void Write(std::string_view bytes);
  void WriteLineEnd() { Write("\r\n"); }
  bool ok() const { return ok_; }
  // Flushes and closes. False when any write, the flush or the close failed.
  bool Close();

 private:
  bool OpenWith(std::string_view gbk_path, int flags);
  bool WriteAll(const char* data, size_t size);

  int fd_ = -1;
  bool ok_ = true;
  bool at_line_start_ = true;
  std::unique_ptr<char[]> buffer_;
  size_t used_ = 0;
};

// Renames `from` to `to` unless `to` already exists; never replaces a file. False when nothing was renamed.
bool RenameNoReplace(std::string_view from_gbk, std::string_view to_gbk);
// Renames `from` to `to`, replacing a file of that name in one step: a reader sees the old file or the new
// one, never a part. False when nothing was renamed.
bool RenameReplacing(std::string_view from_gbk, std::string_view to_gbk);
// True when both paths name one existing file (the same device and inode, whatever links lead to it).
bool SameFile(std::string_view a_gbk, std::string_view b_gbk);
bool RemoveFile(std::string_view gbk_path);
bool PathExists(std::string_view gbk_path);
bool IsFolder(std::string_view gbk_path);
// Creates one folder (its parent must exist). False when it could not be created.
bool CreateFolder(std::string_view gbk_path);
// The names (GBK, without the folder) of the regular files in a folder whose names end with `suffix`
// (an empty suffix lists every file), in the order the file system yields them. Names that GBK cannot
// hold are left out, since no GBK path reaches them. Empty when the folder cannot be read.
std::vector<std::string> ListFiles(std::string_view gbk_folder, std::string_view suffix);

// The program's own files live in two places. Read-only data (the region files, add.dat, help.txt, the
// welcome page) is in the program folder: ../share/tallyvane/ beside the executable's folder once
// installed, else (run from its build folder) the executable's folder itself. Files the program writes
// (sheng.txt) go to the user's folder $XDG_DATA_HOME/Tallyvane/ (~/.local/share/Tallyvane/), since an
// installed program folder is read-only. SetProgramFolder points both at one folder (tests,
// --program-dir). Paths are GBK and end in "/"; a folder that GBK cannot hold is given as a path that
// names no file, so that its files fail to open rather than others being read. Any thread, once
// SetProgramFolder has been called.

// The folder of the program's read-only data.
std::string ProgramFolder();
void SetProgramFolder(std::string_view gbk_folder);
// Where to read the program's file `name` from: the user's copy when there is one, else the program
// folder's.
std::string ProgramFileToRead(std::string_view name);
// Where to write the program's file `name`: in the user's folder, created first (mode 0700, with its
// missing parents).
std::string ProgramFileToWrite(std::string_view name);

// The folder of the program's modules (framework/program_module.h), ending in "/": the modules folder
// of the install layout (../lib/tallyvane/ from the program's folder) when it exists, else the
// executable's folder, as in a build folder. Unlike the other paths here it is the file system's own
// name, not GBK: it only ever goes to the dynamic loader and into messages on standard error. Any thread.
std::string ProgramModuleFolder();
// Points ProgramModuleFolder at `native_folder` (test programs, which sit in a folder of their own); an
// empty text restores the default. Call before the first module is loaded, on the thread that runs main.
void SetProgramModuleFolder(std::string_view native_folder);
