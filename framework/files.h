#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Files addressed by GBK paths, the way the rest of the program names them. Every call converts the path
// to the file system's UTF-8 name here; no other code hands a GBK path to the operating system.
// All functions may be called from any thread; the objects are not shared between threads.

// The UTF-8 file-system name of a GBK path.
std::string NativePath(std::string_view gbk_path);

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
  int64_t length_ = 0;
  int64_t consumed_ = 0;
  std::unique_ptr<char[]> buffer_;
  size_t begin_ = 0;
  size_t end_ = 0;
  bool eof_ = false;
  bool failed_ = false;
};

// The list-file rule: trims blank, tab, CR, LF, VT and FF at both ends, then trailing CRs. Returns the
// trimmed view; an empty result means the line is skipped.
std::string_view TrimListLine(std::string_view line);

// Reads a whole file into `contents`. False when it cannot be opened or read, or is not a regular file.
bool ReadWholeFile(std::string_view gbk_path, std::string& contents);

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
// (an empty suffix lists every file), in the order the file system yields them. Empty when the folder
// cannot be read.
std::vector<std::string> ListFiles(std::string_view gbk_folder, std::string_view suffix);

// The folder that holds the program, as a GBK path ending in "/". It is the folder of the executable
// unless SetProgramFolder chose another one (tests and script mode do).
std::string ProgramFolder();
void SetProgramFolder(std::string_view gbk_folder);
