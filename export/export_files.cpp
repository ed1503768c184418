/*
 * Strips an extension by comparing trailing bytes, and renames a finished working file by
 * appending its entry count.
 */
#include "export/export_files.h"

#include <cstdio>

#include "framework/files.h"

std::string WithoutExtension(const std::string& path, std::string_view extension, bool any_case) {
  // Must come first: for a shorter path the unsigned subtraction below would wrap around.
  if (path.size() < extension.size()) return path;
  const size_t at = path.size() - extension.size();
  for (size_t i = 0; i < extension.size(); ++i) {
    char c = path[at + i];
    // ASCII characters of their own: "." is never the second byte of a GBK character.
    if (any_case && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != extension[i]) return path;
  }
  return path.substr(0, at);
}

std::string FinalName(const std::string& working, int count) {
  // Working name "out" with 5 entries becomes "out_5条.txt".
  return working + "_" + std::to_string(count) + "条.txt";
}

void RenameToFinalName(const std::string& working, int count) {
  RenameNoReplace(working, FinalName(working, count));
}
