#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/files.h"
#include "framework/profile_store.h"
#include "framework/progress.h"
#include "framework/testing/temp_dir.h"
#include "rules/carrier_rules.h"

// A folder of number files for the file tools' tests, with the default prefix lists loaded.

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

class FileToolsTest : public testing::Test {
 protected:
  FileToolsTest() {
    SetProfilePath(dir_ / "profile.ini");
    LoadCarrierPrefixes();
  }
  std::string Write(const std::string& name, const Lines& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    FileWriter out;
    std::string path = dir_ / name;
    EXPECT_TRUE(out.Create(path));
    out.Write(text);
    out.Close();
    return path;
  }
  // The lines of an output named by a GBK path.
  static Lines Read(const std::string& path) {
    LineReader reader;
    Lines lines;
    if (!reader.Open(path)) return {"<missing>"};
    std::string line;
    while (reader.ReadLine(line)) lines.push_back(line);
    return lines;
  }
  std::string folder() const { return dir_.path() + "/"; }
  TempDir dir_;
  NullProgress progress_;
};
