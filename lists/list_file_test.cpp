#include "lists/list_file.h"

#include <gtest/gtest.h>

#include "framework/testing/fault_injecting_file_system.h"
#include "framework/testing/temp_dir.h"
#include "lists/testing/list_helpers.h"

namespace {

using Entries = std::vector<std::string>;

// A list file of `count` lines: numbers, some blank lines and some text.
std::string ListFileText(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    text += i % 50 == 7 ? "  \r\n" : i % 50 == 9 ? " 号码" + std::to_string(i) + "\r\n" : std::to_string(13800000000LL + i) + "\n";
  }
  return text;
}

}  // namespace

// The import swept over a fault at each of its file-system calls, into a list that holds entries already:
// the list ends either as it was or holding every entry of the file, never a part of it; a failure is
// reported naming the file; the file itself is never touched.
TEST(AppendListFile, EveryFaultLeavesTheListWholeOrComplete) {
  struct Case {
    const char* name;
    int lines;
  };
  // One read block, and a file of several (the reader takes 1 MiB at a time).
  const Case cases[] = {{"small.txt", 300}, {"large.txt", 200000}};
  TempDir dir;
  NumberList before_list;
  for (int i = 0; i < 1000; ++i) before_list.Append(std::to_string(15000000000LL + i % 900));
  const Entries before = EntriesOf(before_list);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string contents = ListFileText(c.lines);
    const std::string path = dir.Write(c.name, contents);
    Entries complete = before;
    {
      NumberList read;
      NullProgress progress;
      ASSERT_TRUE(AppendListFile(read, path, progress).ok());
      const Entries file_entries = EntriesOf(read);
      complete.insert(complete.end(), file_entries.begin(), file_entries.end());
    }
    struct Result {
      Status status;
      Entries entries;
      bool counts_match = false;
    };
    FaultInjectingFileSystem fs;
    const int64_t calls = SweepFaults<Result>(
        fs, AllFaults(), [] {},
        [&] {
          NumberList list;
          for (const std::string& entry : before) list.Append(entry);
          NullProgress progress;
          Result result;
          result.status = AppendListFile(list, path, progress);
          result.entries = EntriesOf(list);
          result.counts_match = list.CountsMatchEntries();
          return result;
        },
        [&](const Result& result, const FaultPoint& point) {
          EXPECT_TRUE(result.counts_match);
          EXPECT_EQ(TempDir::Read(path), contents);
          if (result.status.ok()) {
            EXPECT_TRUE(result.entries == complete) << "a part of the file reported as the whole";
            return;
          }
          EXPECT_TRUE(result.entries == before) << result.status.ToString();
          EXPECT_EQ(result.status.path(), path);
          const bool at_open = point.what.rfind("open", 0) == 0;
          EXPECT_EQ(result.status.code(), at_open ? Status::Code::kOpenFailed : Status::Code::kReadFailed)
              << result.status.ToString();
        });
    EXPECT_GE(calls, c.lines > 1000 ? 4 : 2);  // the open and the reads, the last of which finds the end
  }
}
