#include "filetools/tool_files.h"

#include <algorithm>

Status ToolOutputs::Start(const std::string& path, bool withdrawn) {
  PathKind kind;
  TV_RETURN_IF_ERROR(CurrentFileSystem().Kind(path, &kind));
  if (kind == PathKind::kFolder || kind == PathKind::kOther) {
    // A withdrawn output leaves what is no file of ours alone; a made one cannot take its name.
    if (withdrawn) return Status::Ok();
    return Status(Status::Code::kCreateFailed, path, "不是普通文件");
  }
  Output output;
  output.path = path;
  output.withdrawn = withdrawn;
  output.existed = kind == PathKind::kRegularFile;
  if (withdrawn && !output.existed) return Status::Ok();
  if (!withdrawn) TV_RETURN_IF_ERROR(output.file.CreateReplacing(path));
  outputs_.push_back(std::move(output));
  return Status::Ok();
}

Status ToolOutputs::Create(const std::vector<std::string>& paths) {
  outputs_.clear();
  for (const std::string& path : paths) {
    if (Status started = Start(path, false); !started.ok()) {
      outputs_.clear();  // the temporary files made so far go with their writers
      return started;
    }
  }
  return Status::Ok();
}

Status ToolOutputs::Add(const std::string& path) { return Start(path, false); }

Status ToolOutputs::Withdraw(const std::string& path) { return Start(path, true); }

// Moves the earlier file of an output's name to a new temporary name beside it.
Status ToolOutputs::MoveAside(Output& output) {
  FileSystem& fs = CurrentFileSystem();
  std::unique_ptr<WritableFile> reserved;
  FilePath aside = output.path;
  TV_RETURN_IF_ERROR(fs.CreateTemporaryBeside(output.path, &reserved, &aside));
  Status moved = reserved->Close();
  if (moved.ok()) moved = fs.Rename(output.path, aside, RenameMode::kReplace);
  if (!moved.ok()) {
    fs.Remove(aside);
    return moved.WithPath(output.path);
  }
  output.aside = aside;
  return Status::Ok();
}

Status ToolOutputs::Commit() {
  Status failure;
  for (Output& output : outputs_) {
    if (output.withdrawn) continue;
    if (Status finished = output.file.Finish(); failure.ok()) failure = finished;
  }
  if (!failure.ok()) return RollBack(failure);
  // The earlier files go aside first, all of them: two names of one file then both come free, and a name
  // a case-blind file system shares with another output is found taken below instead of being replaced.
  for (Output& output : outputs_) {
    if (!output.existed) continue;
    if (Status moved = MoveAside(output); !moved.ok()) return RollBack(moved);
  }
  for (Output& output : outputs_) {
    if (output.withdrawn) continue;
    if (Status named = output.file.TakeName(output.path); !named.ok())
      return RollBack(named.WithPath(output.path));
    output.named = true;
  }
  // Done: the earlier files are no longer wanted. One that cannot be removed stays beside its name.
  for (Output& output : outputs_) {
    if (output.aside) CurrentFileSystem().Remove(*output.aside);
  }
  outputs_.clear();
  return Status::Ok();
}

Status ToolOutputs::RollBack(Status failure) {
  FileSystem& fs = CurrentFileSystem();
  for (auto it = outputs_.rbegin(); it != outputs_.rend(); ++it) {
    Output& output = *it;
    if (output.aside) {
      // Over the new file, if it took the name: the earlier one is back in one step.
      fs.Rename(*output.aside, output.path, RenameMode::kReplace);
    } else if (output.named) {
      fs.Remove(output.path);
    }
    output.file.Abandon();
  }
  outputs_.clear();
  return failure;
}

ToolOutcome ToolOutputs::Finish(ToolOutcome done) {
  if (Status committed = Commit(); !committed.ok()) return ToolOutcome::Failure(committed);
  return done;
}

void ToolOutputs::WriteEntry(FileWriter& out, std::string_view entry) {
  out.Write(entry);
  out.WriteLineEnd();
}

MobileEntries::MobileEntries(const CarrierRules& rules) : rules_(rules) {
  std::string probe = "00000000000";
  for (size_t n = 0; n < mobile_beginning_.size(); ++n) {
    probe[0] = static_cast<char>('0' + n / 10);
    probe[1] = static_cast<char>('0' + n % 10);
    mobile_beginning_[n] = rules.IsMobileNumber(probe);
  }
}

bool MobileEntries::IsMobile(std::string_view entry) const {
  PackedKey key;
  return PackDigits(entry, key) ? IsMobilePacked(key) : rules_.IsMobileNumber(entry);
}

bool MobileEntries::IsMobileKey(const TextKeys& keys, PackedKey key) const {
  if (IsPackedDigits(key)) return IsMobilePacked(key);
  DigitBuffer unused;
  return rules_.IsMobileNumber(keys.View(key, unused));
}

bool MobileEntries::KeyIfMobile(std::string_view entry, TextKeys& keys, PackedKey& key) const {
  if (PackDigits(entry, key)) return IsMobilePacked(key);
  if (!rules_.IsMobileNumber(entry)) return false;
  key = keys.KeyFor(entry);
  return true;
}

Status ToolInputs::Identify(const std::vector<std::string>& paths) {
  TV_RETURN_IF_ERROR(IdentifyFiles(paths, identities));
  total_bytes = 0;
  for (size_t i = 0; i < paths.size(); ++i) {
    total_bytes += identities[i].size;
    // The file with which the inputs outgrow the machine is the one to name (a sparse file of 200 GB).
    TV_RETURN_IF_ERROR(CheckFitsInMemory(paths[i], total_bytes));
  }
  return Status::Ok();
}

void ReadProgress::Show(int64_t bytes) {
  if (total_ <= 0) {
    next_ = INT64_MAX;
    return;
  }
  int64_t percent = std::min<int64_t>(bytes * 100 / total_, 100);
  bar_.SetPos(static_cast<int>(percent * kReadShare / 100));
  // The smallest byte count that shows one percent more.
  next_ = percent >= 100 ? INT64_MAX : ((percent + 1) * total_ + 99) / 100;
}
