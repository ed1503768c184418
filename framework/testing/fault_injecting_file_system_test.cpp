#include "framework/testing/fault_injecting_file_system.h"

#include <gtest/gtest.h>

#include "framework/files.h"
#include "framework/testing/temp_dir.h"

// A short read cuts the file short wherever it happens, also in a file far smaller than what the reader
// asks for at a time (a line reader asks for a megabyte): the reader then fails, naming the file.
TEST(FaultInjectingFileSystem, AShortReadCutsEvenASmallFileShort) {
  TempDir dir;
  const std::string path = dir.Write("small.txt", std::string(100, 'x'));
  FaultInjectingFileSystem fs;
  ScopedFileSystem installed(fs);
  fs.FailCall(2, FaultInjectingFileSystem::Fault::kShortRead);  // call 1 is the open
  LineReader reader;
  ASSERT_TRUE(reader.Open(path).ok());
  std::string line;
  while (reader.ReadLine(line)) {
  }
  EXPECT_TRUE(fs.injected());
  EXPECT_EQ(reader.status().code(), Status::Code::kReadFailed);
  EXPECT_EQ(reader.status().path(), path);
}
