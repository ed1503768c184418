#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/status.h"

// The file system under every reader and writer of the program, in the manner of a storage engine's
// platform Env: one interface, a POSIX implementation for the program and a fault-injecting one for
// tests (framework/testing/fault_injecting_file_system.h). Every call answers with a Status whose path is
// the file concerned. Nothing outside framework/ opens, creates, renames or identifies a file otherwise.
//
// The calls here are raw: a read gives what the system gives. The rules every reader and writer of the
// program follows (reading bounded by the length seen at open, outputs written beside their target and
// renamed, exclusive creation) are built on top, in framework/files.h.
//
// Thread safety: a FileSystem may be called from any thread at once; a file object it hands out belongs
// to one thread at a time.

// A path as the program names it (GBK) together with the file system's own name for it (UTF-8). Paths
// inside the program are GBK and convert implicitly; a file the program finds by the file system's name
// (the settings file under $XDG_CONFIG_HOME) is made with Native. A GBK path that has no UTF-8 name has
// an empty native name, and every call on it fails instead of reaching another file.
class FilePath {
 public:
  FilePath(std::string_view gbk);  // NOLINT: every GBK path is a FilePath
  FilePath(const std::string& gbk) : FilePath(std::string_view(gbk)) {}  // NOLINT
  FilePath(const char* gbk) : FilePath(std::string_view(gbk)) {}         // NOLINT
  static FilePath Native(std::string native);

  // The GBK name, for messages and for the program's own use. For a native name that GBK cannot hold,
  // the characters it cannot hold show as "?" (that text names no file; it is for people to read).
  const std::string& gbk() const { return gbk_; }
  // The file system's name; empty when the GBK path has none.
  const std::string& native() const { return native_; }

 private:
  FilePath() = default;
  std::string gbk_;
  std::string native_;
};

// Which file a path names: the device and inode of an existing file, else the path made absolute and
// normal (the links of its existing folders resolved), so that two names of a file yet to be created
// compare equal too.
struct FileIdentity {
  bool exists = false;
  uint64_t device = 0;
  uint64_t inode = 0;
  int64_t size = 0;
  std::string normal_path;  // native; only when !exists

  bool SameFileAs(const FileIdentity& other) const;
};

enum class PathKind { kMissing, kRegularFile, kFolder, kOther };

// A file opened for reading, read front to back.
class SequentialFile {
 public:
  virtual ~SequentialFile() = default;
  // Reads up to `size` bytes into `buffer`; `*read` is 0 at the end of the file. kReadFailed on an error.
  virtual Status Read(char* buffer, size_t size, size_t* read) = 0;
  // The file's length now, for a reader that follows a file another writer is still writing; -1 when
  // it cannot be told. Only a hint of when there is more to read, and no point where a test injects
  // faults: what is read is what counts.
  virtual int64_t LengthNow() const = 0;
};

// A file opened for writing at its end.
class WritableFile {
 public:
  virtual ~WritableFile() = default;
  // Writes all of `bytes`, or fails with kWriteFailed (a full disk: part of them may be in the file).
  virtual Status Append(std::string_view bytes) = 0;
  // Puts what was written on the disk (before a rename makes it the file others see).
  virtual Status Sync() = 0;
  // Closes the file; the first call says whether the close succeeded, later calls do nothing.
  virtual Status Close() = 0;
};

enum class RenameMode {
  kNoReplace,  // fails with kCreateFailed when `to` exists: nothing is ever replaced
  kReplace,    // replaces `to` in one step: a reader sees the old file or the new one, never a part
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // Opens a regular file for reading and tells its length now. kOpenFailed for anything else (missing,
  // a folder, a FIFO, a socket, a device, no permission); the open never blocks.
  virtual Status OpenForReading(const FilePath& path, std::unique_ptr<SequentialFile>* file,
                                int64_t* length) = 0;
  // Creates a file only if no file of that name exists. kCreateFailed when the name is taken (the
  // detail says so) or the file cannot be made.
  virtual Status CreateNew(const FilePath& path, std::unique_ptr<WritableFile>* file) = 0;
  // Opens an existing regular file to add to its end. `at_line_start` tells whether it is empty or its
  // last byte is a line feed. kCreateFailed when it does not exist, is no regular file or cannot be
  // written.
  virtual Status OpenForAppend(const FilePath& path, std::unique_ptr<WritableFile>* file,
                               bool* at_line_start) = 0;
  // Creates a new, uniquely named file in the folder of `target`, for an output that will replace
  // `target` by a rename once complete. `temp` receives its name.
  virtual Status CreateTemporaryBeside(const FilePath& target, std::unique_ptr<WritableFile>* file,
                                       FilePath* temp) = 0;
  virtual Status Rename(const FilePath& from, const FilePath& to, RenameMode mode) = 0;
  virtual Status Remove(const FilePath& path) = 0;
  // The file a symbolic link leads to, all links on the way resolved; `path` itself when it is no link.
  // A link to a missing file resolves to the missing file's name.
  virtual Status ResolveLink(const FilePath& path, FilePath* resolved) = 0;
  // Which file `path` names (symbolic links followed). A missing file is no failure: its identity says
  // so. kOpenFailed only when the system cannot tell (a folder on the way that cannot be searched).
  virtual Status Identify(const FilePath& path, FileIdentity* identity) = 0;
  // What `path` names (symbolic links followed); a missing path is kMissing, not a failure.
  virtual Status Kind(const FilePath& path, PathKind* kind) = 0;
  // The names (GBK, without the folder) of the regular files in `folder`, in the order the file system
  // yields them. Names that GBK cannot hold are left out, since no GBK path reaches them. kOpenFailed
  // when the folder cannot be read.
  virtual Status ListRegularFiles(const FilePath& folder, std::vector<std::string>* names) = 0;
  // Creates one folder (its parent must exist) with `mode`. An existing folder is no failure.
  virtual Status CreateFolder(const FilePath& path, unsigned mode) = 0;
};

// The file system of the process: the POSIX one unless a test installed another.
FileSystem& CurrentFileSystem();
// The POSIX implementation, for the program and as the base a fault-injecting one wraps.
FileSystem& PosixFileSystem();

// Installs `fs` as the current file system for as long as it lives, then puts the previous one back.
// Tests only, while no other thread of the test touches files.
class ScopedFileSystem {
 public:
  explicit ScopedFileSystem(FileSystem& fs);
  ~ScopedFileSystem();
  ScopedFileSystem(const ScopedFileSystem&) = delete;
  ScopedFileSystem& operator=(const ScopedFileSystem&) = delete;

 private:
  FileSystem* previous_;
};

// The most bytes of a file the program will hold in memory at once, or reserve room for from a file's
// length: what this machine has. A length beyond it is kTooLarge before anything is reserved (a 200 GB
// sparse file claims a length no machine can hold).
int64_t MachineMemoryBytes();
