#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "framework/file_system.h"

// A file system for tests that passes every call to another one (the POSIX one) and fails the call the
// test chooses, the way an embedded database tests its I/O: run an operation once and count its calls,
// then fail each call in turn and check that nothing was lost.
//
// Every call counts, on the file system and on the files it hands out: each open, create, read, append,
// sync, close, rename, remove, identify, list and mkdir. Thread-safe.
class FaultInjectingFileSystem : public FileSystem {
 public:
  enum class Fault {
    kError,     // the call fails as the system would (EIO; an open "no permission")
    kShortRead,  // a read gives part of what it asked for and the file ends there (cut short under us)
    kFullDisk,  // a write stores part of its bytes and fails with ENOSPC; other calls fail as kError
    kCrash,     // this call and every later one fail: the process died here, nothing more reaches the disk
  };

  explicit FaultInjectingFileSystem(FileSystem& base = PosixFileSystem()) : base_(base) {}

  // Fails the `nth` call from now (1 for the next), once, with `fault`; 0 fails nothing. Resets the count.
  void FailCall(int64_t nth, Fault fault);
  // Calls counted since the last FailCall (or since construction).
  int64_t calls() const;
  // What each counted call was ("read a.txt", "rename x -> y"), in order, for a test's failure message.
  std::vector<std::string> log() const;
  // True once the chosen call was failed.
  bool injected() const;

  Status OpenForReading(const FilePath& path, std::unique_ptr<SequentialFile>* file, int64_t* length) override;
  Status CreateNew(const FilePath& path, std::unique_ptr<WritableFile>* file) override;
  Status OpenForAppend(const FilePath& path, std::unique_ptr<WritableFile>* file, bool* at_line_start) override;
  Status CreateTemporaryBeside(const FilePath& target, std::unique_ptr<WritableFile>* file,
                               FilePath* temp) override;
  Status Rename(const FilePath& from, const FilePath& to, RenameMode mode) override;
  Status Remove(const FilePath& path) override;
  Status ResolveLink(const FilePath& path, FilePath* resolved) override;
  Status Identify(const FilePath& path, FileIdentity* identity) override;
  Status Kind(const FilePath& path, PathKind* kind) override;
  Status ListRegularFiles(const FilePath& folder, std::vector<std::string>* names) override;
  Status CreateFolder(const FilePath& path, unsigned mode) override;

  // Counts one call described by `what`; the fault to inject into it, if any. Files call it too.
  bool ShouldFail(const std::string& what, Fault* fault);

 private:
  FileSystem& base_;
  mutable std::mutex mutex_;
  int64_t calls_ = 0;
  int64_t fail_at_ = 0;
  Fault fault_ = Fault::kError;
  bool injected_ = false;
  bool crashed_ = false;
  std::vector<std::string> log_;
};

// One fault of a sweep: which call failed, and how.
struct FaultPoint {
  int64_t call = 0;
  FaultInjectingFileSystem::Fault fault = FaultInjectingFileSystem::Fault::kError;
  std::string what;  // the call, as the log names it

  std::string ToString() const;
};

// Runs `run` once without a fault to count its calls, then once for every call and every fault kind in
// `faults`, each time after `prepare` (which sets the files up afresh), and hands each run's result to
// `check` with the point that failed. The runs happen with `fs` installed as the current file system.
// Returns the number of calls of the clean run (at least 1, or the test is wrong: it fails then).
template <typename Result>
int64_t SweepFaults(FaultInjectingFileSystem& fs, const std::vector<FaultInjectingFileSystem::Fault>& faults,
                    const std::function<void()>& prepare, const std::function<Result()>& run,
                    const std::function<void(const Result&, const FaultPoint&)>& check);

// Every kind of fault.
const std::vector<FaultInjectingFileSystem::Fault>& AllFaults();

#include "framework/testing/fault_sweep_impl.h"
