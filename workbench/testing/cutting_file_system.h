#pragma once

#include <unistd.h>

#include <string>
#include <utility>

#include "framework/file_system.h"

// The POSIX file system, except that one file is cut to half its length at its `nth` open for reading,
// right before the open or right after it: a file cut short by someone else between two reads of it, or
// while the program reads it.
class CuttingFileSystem : public FileSystem {
 public:
  enum class When { kBeforeTheOpen, kAfterTheOpen };

  CuttingFileSystem(std::string victim, int nth, When when)
      : victim_(std::move(victim)), opens_left_(nth), when_(when) {}

  Status OpenForReading(const FilePath& path, std::unique_ptr<SequentialFile>* file, int64_t* length) override {
    const bool cut = path.native() == victim_ && --opens_left_ == 0;
    if (cut && when_ == When::kBeforeTheOpen) CutToHalf();
    Status opened = base_.OpenForReading(path, file, length);
    if (cut && when_ == When::kAfterTheOpen) CutToHalf();
    return opened;
  }
  Status CreateNew(const FilePath& path, std::unique_ptr<WritableFile>* file) override {
    return base_.CreateNew(path, file);
  }
  Status OpenForAppend(const FilePath& path, std::unique_ptr<WritableFile>* file, bool* at_line_start) override {
    return base_.OpenForAppend(path, file, at_line_start);
  }
  Status CreateTemporaryBeside(const FilePath& target, std::unique_ptr<WritableFile>* file,
                               FilePath* temp) override {
    return base_.CreateTemporaryBeside(target, file, temp);
  }
  Status Rename(const FilePath& from, const FilePath& to, RenameMode mode) override {
    return base_.Rename(from, to, mode);
  }
  Status Remove(const FilePath& path) override { return base_.Remove(path); }
  Status ResolveLink(const FilePath& path, FilePath* resolved) override { return base_.ResolveLink(path, resolved); }
  Status Identify(const FilePath& path, FileIdentity* identity) override { return base_.Identify(path, identity); }
  Status Kind(const FilePath& path, PathKind* kind) override { return base_.Kind(path, kind); }
  Status ListRegularFiles(const FilePath& folder, std::vector<std::string>* names) override {
    return base_.ListRegularFiles(folder, names);
  }
  Status CreateFolder(const FilePath& path, unsigned mode) override { return base_.CreateFolder(path, mode); }

  // True once the file was cut.
  bool cut() const { return cut_; }

 private:
  void CutToHalf() {
    FileIdentity identity;
    cut_ = base_.Identify(victim_, &identity).ok() && truncate(victim_.c_str(), identity.size / 2) == 0;
  }

  FileSystem& base_ = PosixFileSystem();
  std::string victim_;  // native
  int opens_left_;
  When when_;
  bool cut_ = false;
};
