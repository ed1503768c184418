/*
 * Finds the deployment file, parses it and turns its values into GBK. LoadDeployment walks the
 * candidate paths in order and gives the first usable one to ReadDeploymentFile, whose fault
 * becomes one message and an empty Deployment. The site-wide path can be replaced through a static
 * string without a lock, so it has to be set before loading starts.
 */
#include "online/deployment.h"

#include <cctype>
#include <cstdlib>

#include "framework/code_page.h"
#include "framework/files.h"
#include "framework/user_folders.h"

namespace {

// A deployment file holds a handful of lines; anything this large is not one.
constexpr int64_t kMaxDeploymentFileBytes = 64 * 1024;

// Whether `text` is well-formed UTF-8: no stray continuation bytes, no overlong forms, no surrogates,
// nothing beyond U+10FFFF.
bool IsUtf8(std::string_view text) {
  // Only the second byte has a range that depends on the lead: E0 and F0 raise its minimum against
  // overlong forms, ED lowers its maximum against surrogates, F4 against values past U+10FFFF. So
  // E4 B8 AD passes, while ED A0 80 fails because A0 is above 9F.
  size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    size_t length = 0;
    unsigned min = 0, max = 0xBF;  // allowed range of the second byte
    if (lead < 0x80) {
      ++i;
      continue;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2, min = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3, min = lead == 0xE0 ? 0xA0 : 0x80, max = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4, min = lead == 0xF0 ? 0x90 : 0x80, max = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
      return false;
    }
    // Must come before text[i + 1] is read: a line ending in EF BB has two bytes left where three
    // are needed.
    if (text.size() - i < length) return false;
    const auto second = static_cast<unsigned char>(text[i + 1]);
    if (second < min || second > max) return false;
    for (size_t k = 2; k < length; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    }
    i += length;
  }
  return true;
}

std::string_view Trim(std::string_view text) {
  constexpr std::string_view kBlanks = " \t\r\f\v";
  // For "  a b \r" the first kept index is 2 and the last is 4, giving the three characters "a b".
  // The carriage return counts as a blank, so CR LF files parse like LF ones.
  size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // tolower is undefined for negative values, which a plain char above 0x7F may be.
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

// Returns a pointer into `d`, valid as long as `d` is, or null for an unknown key, which the
// reader then ignores.
std::string* FieldOf(Deployment& d, std::string_view key) {
  const std::pair<std::string_view, std::string Deployment::*> kFields[] = {
      {"UpdateUrl", &Deployment::update_url},         {"HomePage", &Deployment::home_page},
      {"StartPage", &Deployment::start_page},         {"NoticeUrl", &Deployment::notice_url},
      {"DefaultNotice", &Deployment::default_notice}, {"Telephone", &Deployment::telephone},
  };
  for (const auto& [name, field] : kFields) {
    if (SameName(name, key)) return &(d.*field);
  }
  return nullptr;
}

// The value of a key = value line: blanks dropped, then one pair of enclosing double quotes.
std::string_view ValueOf(std::string_view text) {
  text = Trim(text);
  // The size test keeps a lone quote from counting as both ends. Blanks inside the quotes survive,
  // since trimming came first.
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
  return text;
}

// $XDG_CONFIG_HOME, or ~/.config when it is unset or not absolute (as the XDG rules say), GBK.
std::string UserConfigFolder() { return Utf8ToGbk(UserConfigHome()); }

std::string& SiteDeploymentFileOverride() {
  static std::string path;
  return path;
}

}  // namespace

std::string DeploymentFileFault::Describe() const {
  std::string where = GbkToUtf8(path);
  if (line > 0) where += ":" + std::to_string(line);
  return where + ": " + why;
}

DeploymentFile ReadDeploymentFile(std::string_view gbk_path) {
  DeploymentFile file;
  // Drops the values read so far, so a fault never comes with a half-filled deployment.
  auto fail = [&](int line, std::string why) {
    file.deployment = {};
    file.fault = DeploymentFileFault{std::string(gbk_path), line, std::move(why)};
    return file;
  };
  LineReader reader;
  if (!reader.Open(gbk_path).ok()) return fail(0, "cannot be read (missing, or not a regular file)");
  // Checked before any line is read; exactly 65536 bytes still pass.
  if (reader.Length() > kMaxDeploymentFileBytes) return fail(0, "larger than 64 KiB, not a deployment file");
  bool in_deployment = false;
  bool section_found = false;
  std::string raw;
  for (int number = 1; reader.ReadLine(raw); ++number) {
    std::string_view line = raw;
    // The mark is itself valid UTF-8 and no blank, so left in place it would hide a '[' or ';' at
    // the start of the line.
    if (number == 1 && line.substr(0, 3) == "\xEF\xBB\xBF") line.remove_prefix(3);
    if (!IsUtf8(line)) return fail(number, "not UTF-8 text");
    line = Trim(line);
    if (line.empty() || line.front() == ';' || line.front() == '#') continue;
    if (line.front() == '[') {
      // A lone "[" fails here too, so the line has at least two characters and size() - 2 below
      // cannot wrap.
      if (line.back() != ']') return fail(number, "a section header without ']'");
      in_deployment = SameName(Trim(line.substr(1, line.size() - 2)), "Deployment");
      section_found = section_found || in_deployment;
      continue;
    }
    size_t equals = line.find('=');
    // Tested before the section is looked at, so a malformed line in a foreign section also fails
    // the file.
    if (equals == std::string_view::npos || Trim(line.substr(0, equals)).empty())
      return fail(number, "neither [section], key = value nor a comment");
    if (!in_deployment) continue;
    if (std::string* field = FieldOf(file.deployment, Trim(line.substr(0, equals))))
      *field = Utf8ToGbk(ValueOf(line.substr(equals + 1)));
  }
  // ReadLine stops both at the end and on an error; only this tells them apart.
  if (reader.failed()) return fail(0, "cannot be read to its end");
  if (!section_found) return fail(0, "no [Deployment] section");
  return file;
}

std::string SiteDeploymentFile() {
  return SiteDeploymentFileOverride().empty() ? "/etc/tallyvane/deployment.ini"
                                              : SiteDeploymentFileOverride();
}

void SetSiteDeploymentFile(std::string_view gbk_path) { SiteDeploymentFileOverride() = gbk_path; }

std::vector<std::string> DeploymentFileCandidates(std::string_view explicit_gbk_path) {
  if (!explicit_gbk_path.empty()) return {std::string(explicit_gbk_path)};
  // No slash is put after ProgramFolder(), so that path has to end in one already.
  return {UserConfigFolder() + "/Tallyvane/deployment.ini", SiteDeploymentFile(),
          ProgramFolder() + "deployment.ini"};
}

Deployment LoadDeployment(std::string_view explicit_gbk_path, std::ostream& errors) {
  for (const std::string& path : DeploymentFileCandidates(explicit_gbk_path)) {
    // An explicit path skips this test, so a missing file reaches ReadDeploymentFile and is
    // reported.
    if (explicit_gbk_path.empty() && !PathExists(path)) continue;
    DeploymentFile file = ReadDeploymentFile(path);
    if (file.fault) {
      errors << "Tallyvane: deployment file " << file.fault->Describe()
             << "; starting without a deployment\n";
    }
    // Returns after a fault as well: a broken file does not let a later candidate take over.
    return file.deployment;
  }
  return {};
}
