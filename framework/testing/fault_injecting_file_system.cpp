/*
 * Wraps another file system so that one chosen call, or with a crash that call and those after it,
 * fails on demand. Each file system operation first describes itself to ShouldFail, which counts
 * it, logs it and decides its fate; a spared call goes on to the base. Files opened here are
 * wrapped too and report to the same counter, so opens, reads, writes and closes share one
 * numbering. FailCall restarts that numbering and arms the fault before a run.
 */
#include "framework/testing/fault_injecting_file_system.h"

#include <cerrno>
#include <cstring>

namespace {

using Fault = FaultInjectingFileSystem::Fault;

const char* FaultName(Fault fault) {
  switch (fault) {
    case Fault::kError: return "error";
    case Fault::kShortRead: return "short read";
    case Fault::kFullDisk: return "full disk";
    case Fault::kCrash: return "crash";
  }
  return "?";
}

// The prefix in the detail tells a failure made here from a real one of the system.
Status Injected(Status::Code code, const std::string& path, int error = EIO) {
  return Status(code, path, std::string("injected: ") + std::strerror(error));
}

// Holds a reference to the file system that made it, which therefore has to outlive the file.
class FaultySequentialFile final : public SequentialFile {
 public:
  FaultySequentialFile(FaultInjectingFileSystem& fs, std::unique_ptr<SequentialFile> base, std::string path)
      : fs_(fs), base_(std::move(base)), path_(std::move(path)) {}

  Status Read(char* buffer, size_t size, size_t* read) override {
    *read = 0;
    // Returns before ShouldFail, so reads past the cut are neither counted nor logged.
    if (cut_short_) return Status::Ok();  // the file ends where the short read left it
    Fault fault;
    if (fs_.ShouldFail("read " + path_, &fault)) {
      if (fault != Fault::kShortRead) return Injected(Status::Code::kReadFailed, path_);
      // The file ends halfway through what this read finds: half of what was asked for would be all
      // of a file smaller than that, and nothing would be cut.
      cut_short_ = true;
      // If the base finds 100 bytes, the caller is told of 50, and its next read gives 0 bytes
      // with an ok status, as at a real end of file. A single byte is halved to 0.
      TV_RETURN_IF_ERROR(base_->Read(buffer, size, read));
      *read /= 2;
      return Status::Ok();
    }
    return base_->Read(buffer, size, read);
  }

  // Not counted and never failed. After a short read it still gives the base file's length, so a
  // reader that compares lengths can notice the missing bytes.
  int64_t LengthNow() const override { return base_->LengthNow(); }

 private:
  FaultInjectingFileSystem& fs_;
  std::unique_ptr<SequentialFile> base_;
  std::string path_;
  bool cut_short_ = false;
};

class FaultyWritableFile final : public WritableFile {
 public:
  FaultyWritableFile(FaultInjectingFileSystem& fs, std::unique_ptr<WritableFile> base, std::string path)
      : fs_(fs), base_(std::move(base)), path_(std::move(path)) {}

  Status Append(std::string_view bytes) override {
    Fault fault;
    if (fs_.ShouldFail("write " + path_, &fault)) {
      // A short read has no meaning for a write, so it fails here like kError, with nothing passed
      // to the base.
      if (fault != Fault::kFullDisk) return Injected(Status::Code::kWriteFailed, path_);
      // Half of the bytes go to the base, 5 of 10; its result is ignored because ENOSPC is
      // reported either way.
      base_->Append(bytes.substr(0, bytes.size() / 2));
      return Injected(Status::Code::kWriteFailed, path_, ENOSPC);
    }
    return base_->Append(bytes);
  }

  Status Sync() override {
    Fault fault;
    if (fs_.ShouldFail("sync " + path_, &fault)) return Injected(Status::Code::kWriteFailed, path_);
    return base_->Sync();
  }

  Status Close() override {
    // A repeated close does nothing and is not counted, even when the first one failed.
    if (closed_) return Status::Ok();
    closed_ = true;
    Fault fault;
    if (fs_.ShouldFail("close " + path_, &fault)) {
      base_->Close();  // the descriptor goes either way; what the failed close lost is the point
      return Injected(Status::Code::kWriteFailed, path_);
    }
    return base_->Close();
  }

 private:
  FaultInjectingFileSystem& fs_;
  std::unique_ptr<WritableFile> base_;
  std::string path_;
  bool closed_ = false;
};

}  // namespace

// Clearing crashed_ also revives files opened earlier, since they ask this object at each call.
// The log is emptied, so fetch it first if it is still needed.
void FaultInjectingFileSystem::FailCall(int64_t nth, Fault fault) {
  std::lock_guard lock(mutex_);
  calls_ = 0;
  fail_at_ = nth;
  fault_ = fault;
  injected_ = false;
  crashed_ = false;
  log_.clear();
}

int64_t FaultInjectingFileSystem::calls() const {
  std::lock_guard lock(mutex_);
  return calls_;
}

std::vector<std::string> FaultInjectingFileSystem::log() const {
  std::lock_guard lock(mutex_);
  return log_;
}

bool FaultInjectingFileSystem::injected() const {
  std::lock_guard lock(mutex_);
  return injected_;
}

// The lock covers the decision but not the base call that follows; with several threads, the order
// of arrival here settles which call is the nth.
bool FaultInjectingFileSystem::ShouldFail(const std::string& what, Fault* fault) {
  std::lock_guard lock(mutex_);
  // Counting comes before the comparison, so the first call is 1 and a fail_at_ of 0 never
  // matches.
  ++calls_;
  log_.push_back(what);
  // After FailCall(3, kCrash), calls 1 and 2 pass, 3 sets crashed_, and from 4 on this branch
  // fails them, still counted and logged. With kError call 4 would pass.
  if (crashed_) {
    *fault = Fault::kCrash;
    return true;
  }
  if (calls_ != fail_at_) return false;
  injected_ = true;
  crashed_ = fault_ == Fault::kCrash;
  *fault = fault_;
  return true;
}

Status FaultInjectingFileSystem::OpenForReading(const FilePath& path, std::unique_ptr<SequentialFile>* file,
                                                int64_t* length) {
  Fault fault;
  if (ShouldFail("open " + path.gbk(), &fault)) return Injected(Status::Code::kOpenFailed, path.gbk(), EACCES);
  std::unique_ptr<SequentialFile> base;
  // A real failure of the base is returned as it is, and no wrapper is made.
  TV_RETURN_IF_ERROR(base_.OpenForReading(path, &base, length));
  *file = std::make_unique<FaultySequentialFile>(*this, std::move(base), path.gbk());
  return Status::Ok();
}

Status FaultInjectingFileSystem::CreateNew(const FilePath& path, std::unique_ptr<WritableFile>* file) {
  Fault fault;
  if (ShouldFail("create " + path.gbk(), &fault)) return Injected(Status::Code::kCreateFailed, path.gbk());
  std::unique_ptr<WritableFile> base;
  TV_RETURN_IF_ERROR(base_.CreateNew(path, &base));
  *file = std::make_unique<FaultyWritableFile>(*this, std::move(base), path.gbk());
  return Status::Ok();
}

Status FaultInjectingFileSystem::OpenForAppend(const FilePath& path, std::unique_ptr<WritableFile>* file,
                                               bool* at_line_start) {
  Fault fault;
  if (ShouldFail("append " + path.gbk(), &fault)) return Injected(Status::Code::kCreateFailed, path.gbk());
  std::unique_ptr<WritableFile> base;
  TV_RETURN_IF_ERROR(base_.OpenForAppend(path, &base, at_line_start));
  *file = std::make_unique<FaultyWritableFile>(*this, std::move(base), path.gbk());
  return Status::Ok();
}

Status FaultInjectingFileSystem::CreateTemporaryBeside(const FilePath& target, std::unique_ptr<WritableFile>* file,
                                                       FilePath* temp) {
  Fault fault;
  // The fault names the target because no temporary name exists yet; the wrapper below logs under
  // the name the base chose.
  if (ShouldFail("temp " + target.gbk(), &fault)) return Injected(Status::Code::kCreateFailed, target.gbk());
  std::unique_ptr<WritableFile> base;
  TV_RETURN_IF_ERROR(base_.CreateTemporaryBeside(target, &base, temp));
  *file = std::make_unique<FaultyWritableFile>(*this, std::move(base), temp->gbk());
  return Status::Ok();
}

Status FaultInjectingFileSystem::Rename(const FilePath& from, const FilePath& to, RenameMode mode) {
  Fault fault;
  // The log gets both names, the Status only the destination.
  if (ShouldFail("rename " + from.gbk() + " -> " + to.gbk(), &fault))
    return Injected(Status::Code::kWriteFailed, to.gbk());
  return base_.Rename(from, to, mode);
}

Status FaultInjectingFileSystem::Remove(const FilePath& path) {
  Fault fault;
  if (ShouldFail("remove " + path.gbk(), &fault)) return Injected(Status::Code::kWriteFailed, path.gbk());
  return base_.Remove(path);
}

Status FaultInjectingFileSystem::ResolveLink(const FilePath& path, FilePath* resolved) {
  Fault fault;
  if (ShouldFail("resolve " + path.gbk(), &fault)) return Injected(Status::Code::kOpenFailed, path.gbk());
  return base_.ResolveLink(path, resolved);
}

Status FaultInjectingFileSystem::Identify(const FilePath& path, FileIdentity* identity) {
  Fault fault;
  if (ShouldFail("identify " + path.gbk(), &fault)) return Injected(Status::Code::kOpenFailed, path.gbk());
  return base_.Identify(path, identity);
}

Status FaultInjectingFileSystem::Kind(const FilePath& path, PathKind* kind) {
  Fault fault;
  if (ShouldFail("kind " + path.gbk(), &fault)) return Injected(Status::Code::kOpenFailed, path.gbk());
  return base_.Kind(path, kind);
}

Status FaultInjectingFileSystem::ListRegularFiles(const FilePath& folder, std::vector<std::string>* names) {
  Fault fault;
  if (ShouldFail("list " + folder.gbk(), &fault)) return Injected(Status::Code::kOpenFailed, folder.gbk());
  return base_.ListRegularFiles(folder, names);
}

Status FaultInjectingFileSystem::CreateFolder(const FilePath& path, unsigned mode) {
  Fault fault;
  if (ShouldFail("mkdir " + path.gbk(), &fault)) return Injected(Status::Code::kCreateFailed, path.gbk());
  return base_.CreateFolder(path, mode);
}

// Gives, for example, "call 3 (sync a.txt) failed by crash".
std::string FaultPoint::ToString() const {
  return "call " + std::to_string(call) + " (" + what + ") failed by " + FaultName(fault);
}

// Built once, on first use, so the reference stays good for later calls. A new Fault has to be
// added here by hand, or sweeps over this list skip it.
const std::vector<FaultInjectingFileSystem::Fault>& AllFaults() {
  static const std::vector<Fault> all = {Fault::kError, Fault::kShortRead, Fault::kFullDisk, Fault::kCrash};
  return all;
}
