#include "framework/profile_store.h"

#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

#include "framework/dialog.h"
#include "framework/file_messages.h"
#include "framework/files.h"
#include "framework/user_folders.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  }
  return true;
}

// A settings file is a few kilobytes; a larger file under its name is no settings file of ours.
constexpr int64_t kMaxSettingsBytes = int64_t{16} << 20;

// The lines of the settings file, without their line ends. A missing file has none. Anything else that
// cannot be read (no permission, a read error, a FIFO or a device, which is never waited on or read)
// fails: its settings are unknown, not absent.
Status ReadLines(const FilePath& path, std::vector<std::string>& lines) {
  lines.clear();
  // Only a file that is surely not there has no lines: one the system cannot look at is no empty file.
  PathKind kind;
  TV_RETURN_IF_ERROR(CurrentFileSystem().Kind(path, &kind));
  if (kind == PathKind::kMissing) return Status::Ok();
  std::string text;
  TV_RETURN_IF_ERROR(ReadWholeFile(path, text, kMaxSettingsBytes));
  std::string_view rest = text;
  while (!rest.empty()) {
    size_t lf = rest.find('\n');
    std::string_view line = rest.substr(0, lf);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.emplace_back(line);
    rest.remove_prefix(lf == std::string_view::npos ? rest.size() : lf + 1);
  }
  return Status::Ok();
}

// The section name of a "[name]" line.
std::optional<std::string_view> SectionOf(std::string_view line) {
  line = Trim(line);
  if (line.size() < 2 || line.front() != '[') return std::nullopt;
  size_t close = line.find(']');
  if (close == std::string_view::npos) return std::nullopt;
  return Trim(line.substr(1, close - 1));
}

// Splits a "key=value" line; false for lines that are not one.
bool SplitEntry(std::string_view line, std::string_view& key, std::string_view& value) {
  size_t eq = line.find('=');
  if (eq == std::string_view::npos) return false;
  key = Trim(line.substr(0, eq));
  value = Trim(line.substr(eq + 1));
  return !key.empty() && key.front() != ';';
}

// Finds the line of `key` in `section`. Returns the index of the key line (or npos) and sets
// `section_end` to the index after the section's last line (or npos when the section is missing).
size_t Locate(const std::vector<std::string>& lines, std::string_view section, std::string_view key,
              size_t& section_end) {
  section_end = std::string::npos;
  bool inside = false;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (auto name = SectionOf(lines[i])) {
      if (inside) return std::string::npos;
      inside = SameName(*name, section);
      if (inside) section_end = i + 1;
      continue;
    }
    if (!inside) continue;
    section_end = i + 1;
    std::string_view k, v;
    if (SplitEntry(lines[i], k, v) && SameName(k, key)) return i;
  }
  return std::string::npos;
}

std::optional<std::string> Lookup(const FilePath& path, std::string_view section, std::string_view key) {
  std::vector<std::string> lines;
  // A file that cannot be read gives the defaults; writing to it is refused (WriteProfileString).
  if (!ReadLines(path, lines).ok()) return std::nullopt;
  size_t section_end;
  size_t at = Locate(lines, section, key, section_end);
  if (at == std::string::npos) return std::nullopt;
  std::string_view k, value;
  SplitEntry(lines[at], k, value);
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
    value = value.substr(1, value.size() - 2);
  return std::string(value);
}

Status WriteLines(const FilePath& path, const std::vector<std::string>& lines) {
  const std::string& name = path.gbk();
  if (size_t slash = name.rfind('/'); slash != std::string::npos && slash > 0)
    TV_RETURN_IF_ERROR(CreateFolders(name.substr(0, slash)));
  std::string text;
  for (const std::string& line : lines) {
    text += line;
    text += "\r\n";
  }
  return ReplaceFile(path, text);
}

// A line break in a value would end its line and make the rest a line of its own (a folder named
// "x\n[Setting]\nNumberStr1=9" would set keys); a zero byte would end it for every reader. Such text
// cannot be stored as one value, nor as a name.
bool StorableText(std::string_view text) {
  return text.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

bool StorableName(std::string_view name) {
  return !Trim(name).empty() && StorableText(name) && name.find_first_of("=[]") == std::string_view::npos;
}

}  // namespace

int ProfileStore::GetProfileInt(std::string_view section, std::string_view key, int default_value) const {
  std::optional<std::string> value = Lookup(path_, section, key);
  if (!value) return default_value;
  return static_cast<int>(std::strtol(value->c_str(), nullptr, 10));
}

std::string ProfileStore::GetProfileString(std::string_view section, std::string_view key,
                                           std::string_view default_value) const {
  std::optional<std::string> value = Lookup(path_, section, key);
  return value ? *value : std::string(default_value);
}

Status ProfileStore::WriteProfileInt(std::string_view section, std::string_view key, int value) {
  return WriteProfileString(section, key, std::to_string(value));
}

Status ProfileStore::WriteProfileString(std::string_view section, std::string_view key,
                                        std::string_view value) {
  if (!StorableName(section) || !StorableName(key) || !StorableText(value))
    return Status(Status::Code::kWriteFailed, path_.gbk(), "设置值中含有换行或零字节");
  std::string stored(value);
  bool needs_quotes = !value.empty() && (IsBlank(value.front()) || IsBlank(value.back()) ||
                                         (value.size() >= 2 && value.front() == '"' && value.back() == '"'));
  if (needs_quotes) stored = "\"" + stored + "\"";
  std::string line = std::string(key) + "=" + stored;

  // A file that cannot be read is never rewritten: the new file would hold this one key and lose the rest.
  std::vector<std::string> lines;
  TV_RETURN_IF_ERROR(ReadLines(path_, lines));
  size_t section_end;
  size_t at = Locate(lines, section, key, section_end);
  if (at != std::string::npos) {
    lines[at] = line;
  } else if (section_end != std::string::npos) {
    // Insert after the section's last key, not after trailing blank lines.
    size_t insert_at = section_end;
    while (insert_at > 0 && Trim(lines[insert_at - 1]).empty()) --insert_at;
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(insert_at), line);
  } else {
    lines.push_back("[" + std::string(section) + "]");
    lines.push_back(line);
  }
  return WriteLines(path_, lines);
}

namespace {
std::unique_ptr<ProfileStore>& ProfileInstance() {
  static std::unique_ptr<ProfileStore> store;
  return store;
}

std::string DefaultProfilePath() { return UserConfigHome() + "/Tallyvane.ini"; }
}  // namespace

void SetProfilePath(std::string native_path) {
  ProfileInstance() = std::make_unique<ProfileStore>(FilePath::Native(std::move(native_path)));
}

ProfileStore& Profile() {
  if (!ProfileInstance()) ProfileInstance() = std::make_unique<ProfileStore>(FilePath::Native(DefaultProfilePath()));
  return *ProfileInstance();
}

bool ReportSettingsNotSaved(Dialog& owner, const Status& saved) {
  if (saved.ok()) return false;
  owner.MessageBox("设置无法保存到配置文件!\r\n" + StatusMessage(saved), "提示", kMbOk | kMbIconExclamation);
  return true;
}
