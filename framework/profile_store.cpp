#include "framework/profile_store.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "framework/files.h"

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

// The lines of the settings file, without their line ends. A missing file has none; so has anything
// that is not a regular file (a FIFO, a socket, /dev/zero), which is never waited on or read.
std::vector<std::string> ReadLines(const std::string& path) {
  std::vector<std::string> lines;
  std::string text;
  if (!ReadWholeNativeFile(path, text)) return lines;
  std::string_view rest = text;
  while (!rest.empty()) {
    size_t lf = rest.find('\n');
    std::string_view line = rest.substr(0, lf);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.emplace_back(line);
    rest.remove_prefix(lf == std::string_view::npos ? rest.size() : lf + 1);
  }
  return lines;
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

std::optional<std::string> Lookup(const std::string& path, std::string_view section, std::string_view key) {
  std::vector<std::string> lines = ReadLines(path);
  size_t section_end;
  size_t at = Locate(lines, section, key, section_end);
  if (at == std::string::npos) return std::nullopt;
  std::string_view k, value;
  SplitEntry(lines[at], k, value);
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
    value = value.substr(1, value.size() - 2);
  return std::string(value);
}

bool WriteLines(const std::string& path, const std::vector<std::string>& lines) {
  std::error_code ignored;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
  std::string text;
  for (const std::string& line : lines) {
    text += line;
    text += "\r\n";
  }
  return ReplaceNativeFile(path, text);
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

bool ProfileStore::WriteProfileInt(std::string_view section, std::string_view key, int value) {
  return WriteProfileString(section, key, std::to_string(value));
}

bool ProfileStore::WriteProfileString(std::string_view section, std::string_view key,
                                      std::string_view value) {
  if (!StorableName(section) || !StorableName(key) || !StorableText(value)) return false;
  std::string stored(value);
  bool needs_quotes = !value.empty() && (IsBlank(value.front()) || IsBlank(value.back()) ||
                                         (value.size() >= 2 && value.front() == '"' && value.back() == '"'));
  if (needs_quotes) stored = "\"" + stored + "\"";
  std::string line = std::string(key) + "=" + stored;

  std::vector<std::string> lines = ReadLines(path_);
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

std::string DefaultProfilePath() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  std::string folder;
  if (config && *config) {
    folder = config;
  } else {
    const char* home = std::getenv("HOME");
    folder = std::string(home && *home ? home : ".") + "/.config";
  }
  return folder + "/Tallyvane.ini";
}
}  // namespace

void SetProfilePath(std::string native_path) {
  ProfileInstance() = std::make_unique<ProfileStore>(std::move(native_path));
}

ProfileStore& Profile() {
  if (!ProfileInstance()) ProfileInstance() = std::make_unique<ProfileStore>(DefaultProfilePath());
  return *ProfileInstance();
}
