#include "filetools/blacklist_filter.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "framework/crt_random.h"
#include "framework/files.h"
#include "framework/testing/full_disk.h"
#include "framework/testing/temp_dir.h"

namespace {

using Lines = std::vector<std::string>;

std::string Read(const std::string& gbk_path) { return TempDir::Read(NativePath(gbk_path)); }

std::string Text(const Lines& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

Lines Sorted(Lines lines) {
  std::sort(lines.begin(), lines.end());
  return lines;
}

Lines LinesOf(const std::string& text) {
  Lines lines;
  size_t start = 0;
  for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(text.substr(start, end - start));
  }
  return lines;
}

// Ends the test program with a failure if it is still running after `seconds`, so that a reader that
// blocks on a FIFO cannot hang the test suite.
class TimeLimit {
 public:
  explicit TimeLimit(unsigned seconds) { alarm(seconds); }
  ~TimeLimit() { alarm(0); }
};

BlacklistOptions Unordered(int export_mode) {
  BlacklistOptions options;
  options.order = 0;
  options.export_mode = export_mode;
  return options;
}

}  // namespace

// An input whose name is, or leads to, the working file of its own output: it is read, never written.
TEST(FilterAndExportFile, NeverWritesItsInput) {
  struct Case {
    const char* what;
    const char* input;  // created with two numbers
    const char* link;   // a link to the input at this name, when not empty
    const char* base;   // the outputs' base name
  };
  const Case cases[] = {
      {"no extension", "list", "", "list"},
      {"a link to it where the output goes", "numbers.txt", "out/numbers", "out/numbers"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    CreateFolder(dir / "out");
    const std::string contents = Text({"13800000001", "13800000002"});
    const std::string input = dir.Write(c.input, contents);
    if (*c.link) std::filesystem::create_symlink(input, dir / c.link);
    RegionTable table;
    NullProgress progress;
    FilterFileOutcome outcome =
        FilterAndExportFile(input, dir / c.base, BlacklistFilter(Unordered(3), {}, {}, table), progress);
    EXPECT_EQ(Read(input), contents) << c.what;
    ASSERT_EQ(outcome.listed, (Lines{dir / c.base + "(2)_2条.txt"})) << c.what;
    EXPECT_EQ(Read(outcome.listed[0]), contents) << c.what;
  }
}

TEST(FilterAndExportFile, GroupsScatteredAndRepeatsAcrossTheFile) {
  RegionTable table;
  table.Store("1380000", "广东::广州");
  table.Store("1390000", "北京::北京");
  TempDir dir;
  const std::string input = dir.Write("list.txt", Text({"13800000001", "13900000001", "13800000002",
                                                        "13900000001", "13800000001", "13800000003"}));
  BlacklistOptions options = Unordered(1);
  options.remove_repeats = 1;
  NullProgress progress;
  FilterFileOutcome outcome =
      FilterAndExportFile(input, dir / "list", BlacklistFilter(options, {}, {}, table), progress);
  EXPECT_EQ(outcome.listed, (Lines{dir / "list_北京_1条.txt", dir / "list_广东_3条.txt"}));
  EXPECT_EQ(Read(dir / "list_广东_3条.txt"), Text({"13800000001", "13800000002", "13800000003"}));
  EXPECT_EQ(Read(dir / "list_北京_1条.txt"), Text({"13900000001"}));
}

// The re-shuffle draws from the C runtime's generator file by file, in the order of the final names.
TEST(FilterAndExportFile, ReshuffleDrawsInNameOrder) {
  RegionTable table;
  table.Store("1380000", "广东::广州");
  table.Store("1390000", "北京::北京");
  TempDir dir;
  Lines all, guangdong, beijing;
  for (int i = 0; i < 40; ++i) {
    all.push_back(std::to_string((i % 3 ? 13800000000LL : 13900000000LL) + i));
    (i % 3 ? guangdong : beijing).push_back(all.back());
  }
  const std::string input = dir.Write("list.txt", Text(all));
  BlacklistOptions options = Unordered(1);
  options.order = 2;
  NullProgress progress;
  CrtSeed(1);
  FilterFileOutcome outcome =
      FilterAndExportFile(input, dir / "list", BlacklistFilter(options, {}, {}, table), progress);
  ASSERT_EQ(outcome.listed, (Lines{dir / "list_北京_14条.txt", dir / "list_广东_26条.txt"}));
  // The same shuffles by hand, 北京 before 广东 in GBK order: i from 1, swapped with a draw from 0 to i.
  CrtSeed(1);
  for (Lines* lines : {&beijing, &guangdong}) {
    for (size_t i = 1; i < lines->size(); ++i) std::swap((*lines)[i], (*lines)[CrtUniform(i)]);
  }
  EXPECT_EQ(Read(outcome.listed[0]), Text(beijing));
  EXPECT_EQ(Read(outcome.listed[1]), Text(guangdong));
}

TEST(ReorderFile, KeepsTheFileWhenTheNewOneCannotBeWritten) {
  TempDir dir;
  Lines lines;
  for (int i = 0; i < 20000; ++i) lines.push_back(std::to_string(13900000000LL - 7 * i));
  lines.insert(lines.begin() + 5, {"", " 139", "abc"});  // a leftover's lines may be anything
  const std::string path = dir.Write("list.txt", Text(lines));
  NullProgress progress;
  {
    FullDiskAfter disk_full(64 * 1024);
    EXPECT_FALSE(ReorderFile(path, 1, progress));
  }
  EXPECT_TRUE(Read(path) == Text(lines));
  EXPECT_EQ(ListFiles(dir.path(), ""), (Lines{"list.txt"}));  // the part written is gone
  EXPECT_TRUE(ReorderFile(path, 1, progress));
  EXPECT_TRUE(Read(path) == Text(Sorted(lines)));
  EXPECT_EQ(ListFiles(dir.path(), ""), (Lines{"list.txt"}));
}

// Killed while it reorders, the file is the whole old one or the whole new one, never a part.
TEST(ReorderFile, AKillLeavesAWholeFile) {
  TempDir dir;
  Lines lines;
  for (int i = 0; i < 400000; ++i) lines.push_back(std::to_string(13900000000LL - 7 * i));
  const std::string path = dir.Write("list.txt", Text(lines));
  const Lines sorted = Sorted(lines);
  for (int delay_ms : {0, 5, 20, 60}) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      NullProgress progress;
      ReorderFile(path, delay_ms % 2 ? 1 : 2, progress);
      _exit(0);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms));
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    EXPECT_TRUE(Sorted(LinesOf(Read(path))) == sorted) << delay_ms;
  }
}

TEST(Blacklist, FifosDevicesAndReadErrors) {
  TempDir dir;
  const std::string fifo = dir / "fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  TimeLimit limit(20);
  std::unordered_set<std::string> blacklist{"stale"};
  // Not regular files: "cannot be opened", an empty blacklist, nothing read.
  for (const std::string& path : {fifo, std::string("/dev/zero"), dir.path()}) {
    EXPECT_TRUE(LoadBlacklist(path, blacklist)) << path;
    EXPECT_TRUE(blacklist.empty()) << path;
  }
  // A file that opens but cannot be read: the blacklist is refused rather than taken in part.
  EXPECT_FALSE(LoadBlacklist("/proc/self/mem", blacklist));

  RegionTable table;
  BlacklistFilter filter(Unordered(3), {}, {}, table);
  NullProgress progress;
  for (const std::string& path : {fifo, std::string("/dev/zero")}) {
    FilterFileOutcome outcome = FilterAndExportFile(path, dir / "out", filter, progress);
    EXPECT_FALSE(outcome.read_failed || outcome.create_failed || outcome.write_failed) << path;
    EXPECT_TRUE(outcome.listed.empty()) << path;
  }
  FilterFileOutcome outcome = FilterAndExportFile("/proc/self/mem", dir / "mem", filter, progress);
  EXPECT_TRUE(outcome.read_failed);
  EXPECT_EQ(outcome.failed_path, "/proc/self/mem");
  EXPECT_TRUE(outcome.listed.empty());
  EXPECT_EQ(ListFiles(dir.path(), ""), Lines{});
}
