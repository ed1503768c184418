#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "framework/files.h"
#include "framework/progress.h"
#include "framework/testing/temp_dir.h"
#include "rules/carrier_rules.h"

// A folder of number files for the file tools' tests, and the built-in carrier rules. Files are made and
// read here without the program's file system (a test may have installed one that fails on purpose):
// with the standard library, by the UTF-8 names of their GBK paths.

using Lines = std::vector<std::string>;

// Mobile numbers 138000000NN for NN = from .. to.
inline Lines Numbers(int from, int to) {
  Lines lines;
  for (int i = from; i <= to; ++i) lines.push_back(std::to_string(13800000000LL + i));
  return lines;
}

inline Lines Join(std::initializer_list<Lines> parts) {
  Lines all;
  for (const Lines& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// The lines joined with CR LF after each, as the tools write them.
inline std::string Text(const Lines& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// Writes `bytes` to the file of GBK path `path`.
inline void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(NativePath(path), std::ios::binary) << bytes;
}

// The bytes of the file of GBK path `path`, or nothing when it does not exist.
inline std::optional<std::string> ReadBytes(const std::string& path) {
  std::ifstream in(NativePath(path), std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The lines of a file as a file opened in text mode gives them; {"<missing>"} when there is none.
inline Lines ReadLines(const std::string& path) {
  std::optional<std::string> bytes = ReadBytes(path);
  if (!bytes) return {"<missing>"};
  Lines lines;
  for (size_t start = 0; start < bytes->size();) {
    size_t end = bytes->find('\n', start);
    if (end == std::string::npos) end = bytes->size();
    std::string line = bytes->substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

// Every regular file under `folder` (GBK) with its bytes, by its GBK path relative to the folder.
inline std::map<std::string, std::string> FolderContents(const std::string& folder) {
  namespace fs = std::filesystem;
  std::map<std::string, std::string> files;
  const fs::path root = NativePath(folder);
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file()) continue;
    const std::string relative = entry.path().lexically_relative(root).string();
    files[GbkPath(relative).value_or(relative)] = *ReadBytes(*GbkPath(entry.path().string()));
  }
  return files;
}

class FileToolsTest : public testing::Test {
 protected:
  // Writes the lines (each followed by CR LF) into `name` of the test's folder and returns its path.
  std::string Write(const std::string& name, const Lines& lines) {
    std::string path = folder() + name;
    WriteBytes(path, Text(lines));
    return path;
  }
  static Lines Read(const std::string& path) { return ReadLines(path); }
  std::string folder() const { return dir_.path() + "/"; }

  TempDir dir_;
  NullProgress progress_;
  const CarrierRules rules_;
};
