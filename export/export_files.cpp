#include "export/export_files.h"

#include <cstdio>

#include "framework/files.h"

std::string OutputBaseName(const std::string& chosen_path, bool lower_case) {
  std::string base = chosen_path;
  if (lower_case) {
    // ASCII letters only, so the second bytes of GBK characters stay as they are.
    for (size_t i = 0; i < base.size(); ++i) {
      unsigned char c = static_cast<unsigned char>(base[i]);
      if (c >= 0x81 && i + 1 < base.size()) {
        ++i;
      } else if (c >= 'A' && c <= 'Z') {
        base[i] = static_cast<char>(c - 'A' + 'a');
      }
    }
  }
  if (base.size() >= 4 && base.compare(base.size() - 4, 4, ".txt") == 0) base.resize(base.size() - 4);
  return base;
}

std::string FinalName(const std::string& working, int count) {
  return working + "_" + std::to_string(count) + "条.txt";
}

void RenameToFinalName(const std::string& working, int count) {
  RenameNoReplace(working, FinalName(working, count));
}
