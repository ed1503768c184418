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

// A sweep fails only the operation it sweeps: the test's own setting up and looking at files, through
// the program's file system too, meets no fault, not even after a run that crashed.
TEST(SweepFaults, OnlyTheRunMeetsTheFault) {
  TempDir dir;
  const std::string path = dir / "list.txt";
  FaultInjectingFileSystem fs;
  int64_t runs = 0;
  SweepFaults<Status>(
      fs, AllFaults(), [&] { ASSERT_TRUE(ReplaceFile(path, "13800000001\r\n").ok()); },
      [&] {
        ++runs;
        std::string contents;
        return ReadWholeFile(path, contents);
      },
      [&](const Status& read, const FaultPoint& point) {
        std::string contents;
        EXPECT_TRUE(ReadWholeFile(path, contents).ok());
        EXPECT_EQ(contents, "13800000001\r\n");
        if (point.call == 0) {
          EXPECT_TRUE(read.ok());
        }
      });
  EXPECT_GT(runs, 1);
}
