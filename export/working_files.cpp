#include "export/working_files.h"

namespace {

bool IsGbkLeadByte(unsigned char c) { return c >= 0x81 && c <= 0xFE; }
bool IsGbkTrailByte(unsigned char c) { return c >= 0x40 && c <= 0xFE && c != 0x7F; }

// The most alternatives tried for a taken name; beyond them the folder is not one a person keeps.
constexpr int kMostAlternatives = 10000;

}  // namespace

bool NamesAFileOfTheFolder(std::string_view label) {
  if (label == "." || label == "..") return false;
  for (size_t i = 0; i < label.size(); ++i) {
    const auto c = static_cast<unsigned char>(label[i]);
    if (IsGbkLeadByte(c) && i + 1 < label.size() &&
        IsGbkTrailByte(static_cast<unsigned char>(label[i + 1]))) {
      ++i;  // the trail byte belongs to the character
    } else if (c == '/' || c == '\0') {
      return false;
    }
  }
  return true;
}

Status CreateWorkingFile(FileWriter& out, const std::string& wanted, std::string& used) {
  used = wanted;
  Status created;
  for (int k = 2; k <= kMostAlternatives; ++k) {
    created = out.CreateNew(used);
    if (created.ok()) return created;
    // Only a taken name is worth another try; a missing folder or a full disk stays what it is.
    if (!PathExists(used)) break;
    used = wanted + "(" + std::to_string(k) + ")";
  }
  return created.WithPath(wanted);
}
