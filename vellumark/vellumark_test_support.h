// Temporary folders and whole-file helpers for the tests of the library.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace vellumark_test {

class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vellumark_test.XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
    path_ = pattern;
  }
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

inline void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline bool Exists(const std::string& path) { return std::filesystem::exists(path); }

// Exactly `size` bytes of PostScript comment lines, to move a line to a chosen written position.
inline std::string Filler(size_t size) {
  std::string text;
  while (text.size() < size) {
    size_t line = std::min<size_t>(size - text.size(), 80);
    text += line == 1 ? std::string("\n") : "%" + std::string(line - 2, '-') + "\n";
  }
  return text;
}

// What the start of a page file looks like up to the first image: more than 41000 bytes of prolog and no
// creator comment, so that the next line starts in the image area.
inline std::string Prolog() { return Filler(41001); }

}  // namespace vellumark_test
