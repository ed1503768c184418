#include "filetools/tool_files.h"

#include <algorithm>

Status ToolOutputs::Create(const std::vector<std::string>& paths) {
  files_ = std::vector<FileWriter>(paths.size());
  for (size_t i = 0; i < paths.size(); ++i) {
    Status created = files_[i].CreateReplacing(paths[i]);
    if (!created.ok()) {
      files_.clear();  // the temporary files made so far go with their writers
      return created;
    }
  }
  return Status::Ok();
}

Status ToolOutputs::Commit() {
  Status result;
  for (FileWriter& file : files_) {
    Status finished = file.Finish();
    if (result.ok()) result = finished;
  }
  for (FileWriter& file : files_) {
    if (result.ok()) {
      result = file.ReplaceTarget();
    } else {
      file.Abandon();
    }
  }
  return result;
}

ToolOutcome ToolOutputs::Finish(ToolOutcome done) {
  if (Status committed = Commit(); !committed.ok()) return ToolOutcome::Failure(committed);
  return done;
}

void ToolOutputs::WriteEntry(FileWriter& out, std::string_view entry) {
  out.Write(entry);
  out.WriteLineEnd();
}

void WriteKey(FileWriter& out, const TextKeys& keys, PackedKey key) {
  if (IsPackedDigits(key)) {
    // One write per line: the digits and the line end together.
    char line[kMaxPackedDigits + 2];
    size_t n = UnpackDigits(key, line);
    line[n] = '\r';
    line[n + 1] = '\n';
    out.Write(std::string_view(line, n + 2));
    return;
  }
  DigitBuffer unused;
  ToolOutputs::WriteEntry(out, keys.View(key, unused));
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
  for (const FileIdentity& identity : identities) total_bytes += identity.size;
  return Status::Ok();
}

void ReadProgress::Show(int64_t bytes) {
  if (total_ <= 0) {
    next_ = INT64_MAX;
    return;
  }
  int64_t percent = std::min<int64_t>(bytes * 100 / total_, 100);
  bar_.SetPos(static_cast<int>(percent));
  // The smallest byte count that shows one percent more.
  next_ = percent >= 100 ? INT64_MAX : ((percent + 1) * total_ + 99) / 100;
}
