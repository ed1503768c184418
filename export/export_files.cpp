#include "export/export_files.h"

#include <cstdio>

#include "framework/files.h"

std::string OutputBaseName(const std::string& chosen_path, bool any_case) {
  static constexpr std::string_view kExtension = ".txt";
  if (chosen_path.size() < kExtension.size()) return chosen_path;
  const size_t at = chosen_path.size() - kExtension.size();
  for (size_t i = 0; i < kExtension.size(); ++i) {
    char c = chosen_path[at + i];
    // Four characters of their own: "." is never the second byte of a GBK character.
    if (any_case && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != kExtension[i]) return chosen_path;
  }
  return chosen_path.substr(0, at);
}

std::string FinalName(const std::string& working, int count) {
  return working + "_" + std::to_string(count) + "条.txt";
}

void RenameToFinalName(const std::string& working, int count) {
  RenameNoReplace(working, FinalName(working, count));
}
