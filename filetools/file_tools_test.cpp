#include <gtest/gtest.h>

#include <algorithm>

#include "filetools/blacklist_filter.h"
#include "filetools/compare_files.h"
#include "filetools/merge_files.h"
#include "filetools/output_folder.h"
#include "filetools/testing/tool_test_fixture.h"
#include "framework/files.h"

TEST(OutputFolder, RuleAndNames) {
  EXPECT_EQ(OutputFolder(true, "/out", "/in/a.txt"), "/out/");
  EXPECT_EQ(OutputFolder(true, "/out/", "/in/a.txt"), "/out/");
  EXPECT_EQ(OutputFolder(false, "/out", "/in/a.txt"), "/in/");
  EXPECT_EQ(NameWithoutExtension("/in/a.b.txt"), "a.b");
  EXPECT_EQ(NameWithoutExtension("/in.d/name"), "name");
  TempDir dir;
  EnsureFolder(dir / "x/y/z/");
  EXPECT_TRUE(IsFolder(dir / "x/y/z"));
}

TEST_F(FileToolsTest, TwoFileComparisonMarkersAndSets) {
  struct Case {
    Lines a;
    Lines b;
    ToolOutcome::Status status;
    Lines common;
    Lines rest;
  };
  const Case cases[] = {
      // Twelve lines: 1-5 and 8-12 are markers, 6 and 7 the middle.
      {Numbers(1, 12), {}, ToolOutcome::kDone, Join({Numbers(1, 5), Numbers(8, 12)}), Numbers(6, 7)},
      {Numbers(1, 5), {}, ToolOutcome::kDone, Numbers(1, 5), {}},
      {Numbers(1, 7), {}, ToolOutcome::kDone, Numbers(1, 7), {}},
      {Numbers(1, 3), Numbers(1, 3), ToolOutcome::kShortFile, Numbers(1, 3), {}},
      {{}, Numbers(1, 3), ToolOutcome::kDone, {}, {}},
      // A middle entry with blanks matches B; a head line keeps its blanks; repeats collapse.
      {Join({{" 13800000001"},
             Numbers(2, 5),
             {" 13900000000 ", "13900000000", "13900000000", "13900000001", "abc"},
             Numbers(10, 14)}),
       {"13900000000"},
       ToolOutcome::kDone,
       Join({{" 13800000001"}, Numbers(2, 5), {"13900000000"}, Numbers(10, 14)}),
       {"13900000001"}},
  };
  for (const Case& c : cases) {
    std::string a = Write("a.txt", c.a), b = Write("b.txt", c.b);
    ToolOutcome outcome = CompareIntoTwoFiles(a, b, folder(), false, progress_);
    EXPECT_EQ(outcome.status, c.status);
    EXPECT_EQ(Read(folder() + "a对比后结果.txt"), c.common);
    EXPECT_EQ(Read(folder() + "a剩余的数据.txt"), c.rest);
    if (c.status == ToolOutcome::kDone) {
      EXPECT_EQ(outcome.listed, (Lines{folder() + "a剩余的数据.txt", folder() + "a对比后结果.txt"}));
    } else {
      EXPECT_TRUE(outcome.listed.empty());
      EXPECT_EQ(outcome.failed_path, folder() + "a对比后结果.txt");
    }
  }
}

TEST_F(FileToolsTest, TwoFileComparisonNamesAndFailures) {
  std::string a = Write("a.txt", Numbers(1, 12)), b = Write("b.txt", {});
  TempDir other;
  ToolOutcome changed = CompareIntoTwoFiles(a, b, other.path() + "/", true, progress_);
  ASSERT_EQ(changed.status, ToolOutcome::kDone);
  EXPECT_EQ(changed.listed, (Lines{other.path() + "/a剩余数据.txt", other.path() + "/a对比结果.txt"}));
  EXPECT_EQ(CompareIntoTwoFiles(dir_ / "missing.txt", b, folder(), false, progress_).status,
            ToolOutcome::kOpenFailed);
  EXPECT_EQ(CompareIntoTwoFiles(a, b, dir_ / "no/such/", false, progress_).status,
            ToolOutcome::kCreateFailed);
}

TEST_F(FileToolsTest, ThreeFileComparison) {
  TempDir other;
  std::string a =
      Write("a.txt", {"13800000001", "13800000001", "13800000002", "abc", "138000000011", "12000000000"});
  std::string b_path = other.path() + "/b.txt";
  FileWriter b;
  ASSERT_TRUE(b.Create(b_path));
  b.Write("13800000001\r\n 13800000001\r\n13800000001\r\n13800000003\r\n");
  b.Close();
  ToolOutcome outcome = CompareIntoThreeFiles(a, b_path, folder(), progress_);
  ASSERT_EQ(outcome.status, ToolOutcome::kDone);
  // Every output goes to A's folder, B's own entries too.
  EXPECT_EQ(Read(folder() + "文件交集.txt"), (Lines{"13800000001"}));
  EXPECT_EQ(Read(folder() + "a去除交集.txt"), (Lines{"13800000002"}));
  EXPECT_EQ(Read(folder() + "b去除交集.txt"), (Lines{"13800000003"}));
  EXPECT_EQ(outcome.listed,
            (Lines{folder() + "文件交集.txt", folder() + "a去除交集.txt", folder() + "b去除交集.txt"}));
  // Files of the same name would write their own entries into one file.
  std::string same = other.path() + "/a.txt";
  FileWriter copy;
  ASSERT_TRUE(copy.Create(same));
  copy.Close();
  EXPECT_EQ(CompareIntoThreeFiles(a, same, folder(), progress_).status, ToolOutcome::kSameNames);
}

TEST_F(FileToolsTest, MergeIntoTwoFiles) {
  std::string one = Write("one.txt", Numbers(1, 12));
  // Text before the first mobile number is skipped; the head is the five lines from it on.
  std::string two =
      Write("two.txt", Join({{"x", "y", "z"}, Numbers(20, 24), Numbers(6, 6), Numbers(30, 34)}));
  ToolOutcome outcome = MergeIntoTwoFiles({one, two}, folder(), progress_);
  ASSERT_EQ(outcome.status, ToolOutcome::kDone);
  // The last listed file first: two's head and tail, then one's, then the repeats.
  EXPECT_EQ(Read(folder() + "one重复数据.txt"),
            Join({Numbers(20, 24), Numbers(30, 34), Numbers(1, 5), Numbers(8, 12), Numbers(6, 6)}));
  EXPECT_EQ(Read(folder() + "one其它数据.txt"), Numbers(7, 7));
  EXPECT_EQ(outcome.listed, (Lines{folder() + "one重复数据.txt", folder() + "one其它数据.txt"}));
}

TEST_F(FileToolsTest, MergeStopsAtAFileThatCannotBeOpened) {
  std::string one = Write("one.txt", Numbers(1, 12));
  std::string three = Write("three.txt", Numbers(40, 52));
  ToolOutcome outcome = MergeIntoTwoFiles({one, dir_ / "missing.txt", three}, folder(), progress_);
  EXPECT_EQ(outcome.status, ToolOutcome::kOpenFailed);
  EXPECT_TRUE(outcome.listed.empty());
  // three.txt, read first, left its markers; no set was written.
  EXPECT_EQ(Read(folder() + "one重复数据.txt"), Join({Numbers(40, 44), Numbers(48, 52)}));
  EXPECT_EQ(Read(folder() + "one其它数据.txt"), Lines{});
}

TEST_F(FileToolsTest, MergeIntoManyFiles) {
  // Twenty lines each; lines 6 to 15 are the same ten numbers in both.
  std::string first = Write("first.txt", Join({Numbers(100, 104), Numbers(1, 10), Numbers(105, 109)}));
  std::string second =
      Write("second.txt", Join({{"text"}, Numbers(201, 204), Numbers(1, 10), {""}, Numbers(205, 208)}));
  std::vector<std::string> uncreatable;
  ToolOutcome outcome = MergeIntoManyFiles({first, second}, folder(), &uncreatable, progress_);
  ASSERT_EQ(outcome.status, ToolOutcome::kDone);
  EXPECT_TRUE(uncreatable.empty());
  EXPECT_EQ(Read(folder() + "重复2次数据.txt"), Numbers(1, 10));
  EXPECT_EQ(Read(folder() + "只出现过一次数据.txt"), Lines{});
  EXPECT_EQ(Read(folder() + "非规则数据.txt"), (Lines{"", "text"}));  // one copy of each text
  EXPECT_EQ(Read(folder() + "文件首尾各5个.txt"),
            Join({Numbers(201, 204), Numbers(205, 208), Numbers(100, 104), Numbers(105, 109)}));
  EXPECT_FALSE(PathExists(folder() + "重复3次数据.txt"));
  EXPECT_EQ(outcome.listed, (Lines{folder() + "重复2次数据.txt", folder() + "文件首尾各5个.txt",
                                   folder() + "文件首尾各5个(无重复).txt", folder() + "只出现过一次数据.txt",
                                   folder() + "非规则数据.txt"}));
}

TEST_F(FileToolsTest, MergeCountsNineAndMoreTogether) {
  std::vector<std::string> inputs;
  for (int i = 0; i < 12; ++i) {
    inputs.push_back(Write(
        "f" + std::to_string(i) + ".txt",
        Join({Numbers(10 * i + 100, 10 * i + 104), {"13912345678"}, Numbers(10 * i + 200, 10 * i + 204)})));
  }
  // A number in the head of one file and the middle of another counts only for the middle.
  inputs.push_back(Write("g.txt", Join({{"13912345678"}, Numbers(500, 503), Numbers(600, 605)})));
  ToolOutcome outcome = MergeIntoManyFiles(inputs, folder(), nullptr, progress_);
  ASSERT_EQ(outcome.status, ToolOutcome::kDone);
  EXPECT_EQ(Read(folder() + "重复最少9次数据.txt"), (Lines{"13912345678"}));
  EXPECT_EQ(outcome.listed.front(), folder() + "重复最少9次数据.txt");
}

TEST_F(FileToolsTest, BlacklistFilterNamesAndTests) {
  RegionTable table;
  table.Store("1380000", "广东::广州");
  table.Store("1300000", "广东::深圳");
  table.Store("1390000", "北京::北京");
  const Lines input = {"13800000001", "13000000001", "13900000001", "13700000001",
                       "123456",      "1380000000 ", "13800000001"};
  std::string list = Write("list.txt", input);
  NullProgress progress;
  auto run = [&](BlacklistOptions options, std::set<std::string> provinces,
                 std::unordered_set<std::string> black) {
    BlacklistFilter filter(options, std::move(provinces), std::move(black), table);
    TempDir out;
    FilterFileOutcome outcome = FilterAndExportFile(list, out / "list", filter, progress);
    std::vector<std::string> names;
    for (const std::string& path : outcome.listed) names.push_back(path.substr(out.path().size() + 1));
    std::map<std::string, Lines> files;
    for (const std::string& path : outcome.listed) files[path.substr(out.path().size() + 1)] = Read(path);
    return std::make_pair(names, files);
  };
  BlacklistOptions all;
  all.order = 0;
  auto [names, files] = run(all, {}, {});
  EXPECT_EQ(names, (Lines{"list_6条.txt"}));  // only the six-byte line is dropped
  EXPECT_EQ(files["list_6条.txt"], (Lines{"13800000001", "13000000001", "13900000001", "13700000001",
                                          "1380000000 ", "13800000001"}));

  BlacklistOptions split = all;
  split.export_mode = 0;
  split.remove_repeats = 1;
  std::tie(names, files) =
      run(split, {}, {"13000000001 ", "13900000001"});  // a trailing blank blocks nothing
  std::vector<std::string> expected = {"list_广东_移动_2条.txt", "list_广东_联通_1条.txt",
                                       "list_其它_移动_1条.txt"};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(names, expected);
  EXPECT_EQ(files["list_广东_移动_2条.txt"], (Lines{"13800000001", "1380000000 "}));

  BlacklistOptions chosen = all;
  chosen.all_regions = 0;
  chosen.all_carriers = 0;
  chosen.mobile = 0;
  chosen.unicom = 1;
  chosen.telecom = 0;
  chosen.export_unrecognised = 1;
  std::tie(names, files) = run(chosen, {"广东"}, {});
  // 130: Guangdong and China Unicom; 137: not in the table, passes whatever its carrier.
  EXPECT_EQ(files["list_2条.txt"], (Lines{"13000000001", "13700000001"}));
  chosen.export_unrecognised = 0;
  std::tie(names, files) = run(chosen, {"广东"}, {});
  EXPECT_EQ(files["list_1条.txt"], (Lines{"13000000001"}));
}

TEST_F(FileToolsTest, BlacklistReorderingKeepsNamesAndLines) {
  RegionTable table;
  std::string list =
      Write("list.txt", {"13800000003", "13300000001", "13800000001", "13800000002", "13800000001"});
  NullProgress progress;
  BlacklistOptions options;
  options.export_mode = 2;
  options.order = 1;
  TempDir out;
  FilterAndExportFile(list, out / "list", BlacklistFilter(options, {}, {}, table), progress);
  EXPECT_EQ(Read(out / "list_移动_4条.txt"),
            (Lines{"13800000001", "13800000001", "13800000002", "13800000003"}));
  EXPECT_EQ(Read(out / "list_电信_1条.txt"), (Lines{"13300000001"}));

  options.order = 2;
  options.export_mode = 3;
  TempDir shuffled;
  FilterAndExportFile(list, shuffled / "list", BlacklistFilter(options, {}, {}, table), progress);
  Lines lines = Read(shuffled / "list_5条.txt");
  std::sort(lines.begin(), lines.end());
  EXPECT_EQ(lines, (Lines{"13300000001", "13800000001", "13800000001", "13800000002", "13800000003"}));
}

TEST_F(FileToolsTest, RegionLabelsCannotLeadOutOfTheFolder) {
  RegionTable table;
  table.Store("1380000", "../../evil::x");
  std::string list = Write("list.txt", {"13800000001"});
  BlacklistOptions options;
  options.export_mode = 1;
  NullProgress progress;
  TempDir out;
  FilterFileOutcome outcome =
      FilterAndExportFile(list, out / "list", BlacklistFilter(options, {}, {}, table), progress);
  EXPECT_TRUE(outcome.create_failed);
  EXPECT_TRUE(outcome.listed.empty());
  EXPECT_TRUE(ListFiles(out.path(), "").empty());
}
