#include "filetools/tool_files.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "rules/carrier_rules.h"

bool ToolOutputs::Create(const std::vector<std::string>& paths, std::string* failed) {
  paths_ = paths;
  files_ = std::vector<FileWriter>(paths.size());
  for (size_t i = 0; i < paths.size(); ++i) {
    if (!files_[i].Create(paths[i])) {
      if (failed) *failed = paths[i];
      CloseAll(nullptr);
      return false;
    }
  }
  return true;
}

bool ToolOutputs::CloseAll(std::string* failed) {
  bool ok = true;
  for (size_t i = 0; i < files_.size(); ++i) {
    if (!files_[i].Close() && ok) {
      ok = false;
      if (failed) *failed = paths_[i];
    }
  }
  return ok;
}

ToolOutcome ToolOutputs::Finish(ToolOutcome done) {
  std::string failed;
  if (!CloseAll(&failed)) return ToolOutcome::Failure(ToolOutcome::kWriteFailed, failed);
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

MobileEntries::MobileEntries() {
  std::string probe = "00000000000";
  for (size_t n = 0; n < mobile_beginning_.size(); ++n) {
    probe[0] = static_cast<char>('0' + n / 10);
    probe[1] = static_cast<char>('0' + n % 10);
    mobile_beginning_[n] = IsMobileNumber(probe);
  }
}

bool MobileEntries::IsMobile(std::string_view entry) const {
  PackedKey key;
  return PackDigits(entry, key) ? IsMobilePacked(key) : IsMobileNumber(std::string(entry));
}

bool MobileEntries::IsMobileKey(const TextKeys& keys, PackedKey key) const {
  if (IsPackedDigits(key)) return IsMobilePacked(key);
  DigitBuffer unused;
  return IsMobileNumber(std::string(keys.View(key, unused)));
}

bool MobileEntries::KeyIfMobile(std::string_view entry, TextKeys& keys, PackedKey& key) const {
  if (PackDigits(entry, key)) return IsMobilePacked(key);
  if (!IsMobileNumber(std::string(entry))) return false;
  key = keys.KeyFor(entry);
  return true;
}

bool FileIdentity::SameFileAs(const FileIdentity& other) const {
  if (exists != other.exists) return false;
  return exists ? device == other.device && inode == other.inode : normal_path == other.normal_path;
}

FileIdentity IdentifyFile(const std::string& gbk_path) {
  FileIdentity identity;
  const std::string native = NativePath(gbk_path);
  struct stat st;
  if (::stat(native.c_str(), &st) == 0) {
    identity.exists = true;
    identity.device = st.st_dev;
    identity.inode = st.st_ino;
    identity.size = st.st_size;
    return identity;
  }
  std::error_code error;
  std::filesystem::path normal = std::filesystem::weakly_canonical(native, error);
  if (error) normal = std::filesystem::absolute(native, error).lexically_normal();
  identity.normal_path = normal.string();
  return identity;
}

std::string OutputThatIsAnInput(const std::vector<std::string>& outputs,
                                const std::vector<FileIdentity>& inputs) {
  for (const std::string& output : outputs) {
    FileIdentity identity = IdentifyFile(output);
    for (const FileIdentity& input : inputs) {
      if (identity.SameFileAs(input)) return output;
    }
  }
  return {};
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
