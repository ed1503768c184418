#include "workbench/list_operations.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "framework/crt_random.h"
#include "framework/testing/fault_injecting_file_system.h"
#include "framework/testing/hostile_files.h"
#include "framework/testing/temp_dir.h"
#include "framework/testing/time_limit.h"
#include "lists/list_file.h"
#include "lists/testing/list_helpers.h"
#include "rules/carrier_rules.h"

namespace {

using Entries = std::vector<std::string>;

}  // namespace

TEST(FilterListAgainstFile, RemovesOneCopyPerLineAndSorts) {
  struct Case {
    Entries list;
    std::string file;
    Entries result;
  };
  const Case cases[] = {
      {{"138", "139", "138", "140"}, "138\r\n141\r\n", {"138", "139", "140"}},
      {{"138", "139", "138", "140"}, "138\n 138 \n", {"139", "140"}},  // trimmed lines, one copy each
      {{"138", "139"}, "", {"138", "139"}},                            // an empty file still sorts
      {{"b", "a", "b"}, "\r\n\r\nb", {"a", "b"}},
      {{}, "138\n", {}},
  };
  TempDir dir;
  for (const Case& c : cases) {
    NumberList list = ListOf(c.list);
    NullProgress progress;
    const Status filtered = FilterListAgainstFile(list, dir.Write("filter.txt", c.file), progress);
    ASSERT_TRUE(filtered.ok()) << filtered.ToString();
    EXPECT_EQ(EntriesOf(list), c.result) << c.file;
    EXPECT_TRUE(list.CountsMatchEntries());
  }
}

// A file that cannot be opened, or fails half-way, leaves the list as it was: import and filter take a
// file whole or not at all, and never wait on a FIFO or read /dev/zero for ever.
TEST(ListFileReading, UnreadableFilesLeaveTheListAlone) {
  TimeLimit limit(10);
  TempDir dir;
  HostileFiles hostile;
  std::vector<std::pair<std::string, Status::Code>> cases = {
      {dir / "missing.txt", Status::Code::kOpenFailed},
      {HostileFiles::kUnreadable, Status::Code::kReadFailed},
  };
  for (const std::string& path : hostile.All()) cases.emplace_back(path, Status::Code::kOpenFailed);
  for (const auto& [path, code] : cases) {
    NumberList list = ListOf({"139", "138"});
    NullProgress progress;
    const Status appended = AppendListFile(list, path, progress);
    EXPECT_EQ(appended.code(), code) << appended.ToString();
    EXPECT_EQ(appended.path(), path);
    EXPECT_EQ(EntriesOf(list), (Entries{"139", "138"})) << path;
    EXPECT_EQ(FilterListAgainstFile(list, path, progress).code(), code) << path;
    EXPECT_EQ(EntriesOf(list), (Entries{"139", "138"})) << path;
    EXPECT_TRUE(list.CountsMatchEntries());
  }
}

TEST(RemoveNonMobileEntries, KeepsMobileNumbersInOrder) {
  NumberList list =
      ListOf({"15000000000", "1380000000", "abc", "13800000000", " 18000000000", "12000000000"});
  NullProgress progress;
  RemoveNonMobileEntries(list, CarrierRules(), progress);
  EXPECT_EQ(EntriesOf(list), (Entries{"15000000000", "13800000000", " 18000000000"}));
  // A later sort must not bring the removed entries back.
  list.RebuildFromCounts(progress);
  EXPECT_EQ(EntriesOf(list), (Entries{" 18000000000", "13800000000", "15000000000"}));
}

TEST(ShuffleList, SameOrderInEveryRunAndTheSameMultiset) {
  Entries input;
  for (int i = 0; i < 50; ++i) input.push_back(std::to_string(13800000000 + i % 40));
  NullProgress progress;
  CrtSeed(1);  // the state every run of the program starts with
  NumberList first = ListOf(input);
  ShuffleList(first, progress);
  CrtSeed(1);
  NumberList second = ListOf(input);
  ShuffleList(second, progress);
  EXPECT_EQ(EntriesOf(first), EntriesOf(second));
  EXPECT_NE(EntriesOf(first), input);
  Entries sorted_input = input, sorted_result = EntriesOf(first);
  std::sort(sorted_input.begin(), sorted_input.end());
  std::sort(sorted_result.begin(), sorted_result.end());
  EXPECT_EQ(sorted_result, sorted_input);
  EXPECT_TRUE(first.CountsMatchEntries());

  NumberList single = ListOf({"138"});
  ShuffleList(single, progress);
  EXPECT_EQ(EntriesOf(single), (Entries{"138"}));
}

TEST(ListAsText, EveryEntryEndsWithCrLf) {
  NullProgress progress;
  std::string long_entry(5000, '7');
  EXPECT_EQ(ListAsText(ListOf({"138", "号码", long_entry}), progress),
            "138\r\n号码\r\n" + long_entry + "\r\n");
  EXPECT_EQ(ListAsText(NumberList(), progress), "");
}

TEST(AppendListFile, TrimsSkipsEmptyLinesAndKeepsText) {
  TempDir dir;
  NumberList list;
  list.Append("kept");
  NullProgress progress;
  std::string contents = std::string("  13800000000\r\n\r\nabc\n\t \n") + std::string("x\0y\n", 4) + "last";
  ASSERT_TRUE(AppendListFile(list, dir.Write("in.txt", contents), progress).ok());
  // A zero byte never hides the rest of its line.
  EXPECT_EQ(EntriesOf(list), (Entries{"kept", "13800000000", "abc", "xy", "last"}));
}

TEST(AppendListFile, BinaryFilesAndLongLinesKeepWhatTheListHeld) {
  TempDir dir;
  std::string binary;
  for (int i = 0; i < 4096; ++i) binary += static_cast<char>((i * 7919) % 256);
  std::string long_line(100000, '5');
  NumberList list;
  list.Append("13800000000");
  NullProgress progress;
  ASSERT_TRUE(AppendListFile(list, dir.Write("binary.dat", binary), progress).ok());
  ASSERT_TRUE(AppendListFile(list, dir.Write("long.txt", "a\r\n" + long_line), progress).ok());
  EXPECT_EQ(list.EntryAt(0), "13800000000");
  EXPECT_EQ(list.EntryAt(list.Size() - 1), long_line);
  EXPECT_EQ(list.EntryAt(list.Size() - 2), "a");
  for (int i = 0; i < list.Size(); ++i) {
    std::string entry = list.EntryAt(i);
    EXPECT_FALSE(entry.empty());
    EXPECT_EQ(entry.find('\0'), std::string::npos);  // lines end, for the list, at a zero byte
  }
  EXPECT_TRUE(list.CountsMatchEntries());
  list.RebuildFromCounts(progress);
  EXPECT_TRUE(list.CountsMatchEntries());
}

// The filter swept over a fault at each of its file-system calls: the list ends filtered by the whole
// file or as it was, never by a part of it, and a failure names the filter file.
TEST(FilterListAgainstFile, EveryFaultLeavesTheListWholeOrFiltered) {
  TempDir dir;
  Entries before;
  for (int i = 0; i < 3000; ++i) before.push_back(i % 300 == 1 ? "号码" : std::to_string(13800000000LL + i % 2500));
  // Several read blocks of lines, most of which remove an entry.
  std::string contents;
  for (int i = 0; i < 120000; ++i) contents += std::to_string(13800000000LL + i % 5000) + "\r\n";
  const std::string path = dir.Write("filter.txt", contents);
  Entries filtered;
  {
    NumberList list = ListOf(before);
    NullProgress progress;
    ASSERT_TRUE(FilterListAgainstFile(list, path, progress).ok());
    filtered = EntriesOf(list);
    ASSERT_NE(filtered, before);
  }
  struct Result {
    Status status;
    Entries entries;
    bool counts_match = false;
  };
  FaultInjectingFileSystem fs;
  SweepFaults<Result>(
      fs, AllFaults(), [] {},
      [&] {
        NumberList list = ListOf(before);
        NullProgress progress;
        Result result{FilterListAgainstFile(list, path, progress), EntriesOf(list)};
        result.counts_match = list.CountsMatchEntries();
        return result;
      },
      [&](const Result& result, const FaultPoint&) {
        EXPECT_TRUE(result.counts_match);
        EXPECT_EQ(TempDir::Read(path), contents);
        if (result.status.ok()) {
          EXPECT_TRUE(result.entries == filtered) << "filtered by a part of the file";
        } else {
          EXPECT_TRUE(result.entries == before) << result.status.ToString();
          EXPECT_EQ(result.status.path(), path);
        }
      });
}
