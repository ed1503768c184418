#include <gtest/gtest.h>

#include <algorithm>
#include <map>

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
  EXPECT_TRUE(CreateFolders(dir / "x/y/z/").ok());
  EXPECT_TRUE(IsFolder(dir / "x/y/z"));
}

TEST_F(FileToolsTest, TwoFileComparisonMarkersAndSets) {
  struct Case {
    Lines a;
    Lines b;
    bool short_file;  // A ends inside its head: only output 1 is named
    Lines common;
    Lines rest;
  };
  const Case cases[] = {
      // Twelve lines: 1-5 and 8-12 are markers, 6 and 7 the middle.
      {Numbers(1, 12), {}, false, Join({Numbers(1, 5), Numbers(8, 12)}), Numbers(6, 7)},
      {Numbers(1, 5), {}, false, Numbers(1, 5), {}},
      {Numbers(1, 7), {}, false, Numbers(1, 7), {}},
      {Numbers(1, 3), Numbers(1, 3), true, Numbers(1, 3), {}},
      {{}, Numbers(1, 3), false, {}, {}},
      // A middle entry with blanks matches B; a head line keeps its blanks; repeats collapse.
      {Join({{" 13800000001"},
             Numbers(2, 5),
             {" 13900000000 ", "13900000000", "13900000000", "13900000001", "abc"},
             Numbers(10, 14)}),
       {"13900000000"},
       false,
       Join({{" 13800000001"}, Numbers(2, 5), {"13900000000"}, Numbers(10, 14)}),
       {"13900000001"}},
  };
  for (const Case& c : cases) {
    std::string a = Write("a.txt", c.a), b = Write("b.txt", c.b);
    ToolOutcome outcome = CompareIntoTwoFiles(a, b, folder(), false, rules_, progress_);
    ASSERT_TRUE(outcome.status.ok()) << outcome.status.ToString();
    EXPECT_EQ(Read(folder() + "a对比后结果.txt"), c.common);
    EXPECT_EQ(Read(folder() + "a剩余的数据.txt"), c.rest);
    if (c.short_file) {
      EXPECT_TRUE(outcome.listed.empty());
      EXPECT_EQ(outcome.only_output, folder() + "a对比后结果.txt");
    } else {
      EXPECT_EQ(outcome.listed, (Lines{folder() + "a剩余的数据.txt", folder() + "a对比后结果.txt"}));
      EXPECT_EQ(outcome.only_output, "");
    }
  }
}

TEST_F(FileToolsTest, TwoFileComparisonNamesAndFailures) {
  std::string a = Write("a.txt", Numbers(1, 12)), b = Write("b.txt", {});
  TempDir other;
  ToolOutcome changed = CompareIntoTwoFiles(a, b, other.path() + "/", true, rules_, progress_);
  ASSERT_TRUE(changed.status.ok());
  EXPECT_EQ(changed.listed, (Lines{other.path() + "/a剩余数据.txt", other.path() + "/a对比结果.txt"}));
  ToolOutcome missing = CompareIntoTwoFiles(dir_ / "missing.txt", b, folder(), false, rules_, progress_);
  EXPECT_EQ(missing.status.code(), Status::Code::kOpenFailed);
  EXPECT_EQ(missing.status.path(), dir_ / "missing.txt");
  ToolOutcome no_folder = CompareIntoTwoFiles(a, b, dir_ / "no/such/", false, rules_, progress_);
  EXPECT_EQ(no_folder.status.code(), Status::Code::kCreateFailed);
  EXPECT_TRUE(no_folder.listed.empty());
}

TEST_F(FileToolsTest, ThreeFileComparison) {
  TempDir other;
  std::string a =
      Write("a.txt", {"13800000001", "13800000001", "13800000002", "abc", "138000000011", "12000000000"});
  std::string b_path = other.path() + "/b.txt";
  WriteBytes(b_path, "13800000001\r\n 13800000001\r\n13800000001\r\n13800000003\r\n");
  ToolOutcome outcome = CompareIntoThreeFiles(a, b_path, folder(), rules_, progress_);
  ASSERT_TRUE(outcome.status.ok());
  // Every output goes to A's folder, B's own entries too.
  EXPECT_EQ(Read(folder() + "文件交集.txt"), (Lines{"13800000001"}));
  EXPECT_EQ(Read(folder() + "a去除交集.txt"), (Lines{"13800000002"}));
  EXPECT_EQ(Read(folder() + "b去除交集.txt"), (Lines{"13800000003"}));
  EXPECT_EQ(outcome.listed,
            (Lines{folder() + "文件交集.txt", folder() + "a去除交集.txt", folder() + "b去除交集.txt"}));
  // Files of the same name would write their own entries into one file.
  std::string same = other.path() + "/a.txt";
  WriteBytes(same, "");
  ToolOutcome refused = CompareIntoThreeFiles(a, same, folder(), rules_, progress_);
  EXPECT_TRUE(refused.same_names);
  EXPECT_TRUE(refused.listed.empty());
}

TEST_F(FileToolsTest, MergeIntoTwoFiles) {
  std::string one = Write("one.txt", Numbers(1, 12));
  // Text before the first mobile number is skipped; the head is the five lines from it on.
  std::string two =
      Write("two.txt", Join({{"x", "y", "z"}, Numbers(20, 24), Numbers(6, 6), Numbers(30, 34)}));
  ToolOutcome outcome = MergeIntoTwoFiles({one, two}, folder(), rules_, progress_);
  ASSERT_TRUE(outcome.status.ok());
  // The last listed file first: two's head and tail, then one's, then the repeats.
  EXPECT_EQ(Read(folder() + "one重复数据.txt"),
            Join({Numbers(20, 24), Numbers(30, 34), Numbers(1, 5), Numbers(8, 12), Numbers(6, 6)}));
  EXPECT_EQ(Read(folder() + "one其它数据.txt"), Numbers(7, 7));
  EXPECT_EQ(outcome.listed, (Lines{folder() + "one重复数据.txt", folder() + "one其它数据.txt"}));
}

// Every input is read before any output is made: a merge stopped by an input leaves the results of an
// earlier merge of the same names as they were.
TEST_F(FileToolsTest, MergeStopsAtAFileThatCannotBeOpened) {
  std::string one = Write("one.txt", Numbers(1, 12));
  std::string three = Write("three.txt", Numbers(40, 52));
  Write("one重复数据.txt", {"earlier"});
  ToolOutcome outcome = MergeIntoTwoFiles({one, dir_ / "missing.txt", three}, folder(), rules_, progress_);
  EXPECT_EQ(outcome.status.code(), Status::Code::kOpenFailed);
  EXPECT_EQ(outcome.status.path(), dir_ / "missing.txt");
  EXPECT_TRUE(outcome.listed.empty());
  EXPECT_EQ(Read(folder() + "one重复数据.txt"), Lines{"earlier"});
  EXPECT_EQ(Read(folder() + "one其它数据.txt"), Lines{"<missing>"});
}

TEST_F(FileToolsTest, MergeIntoManyFiles) {
  // Twenty lines each; lines 6 to 15 are the same ten numbers in both.
  std::string first = Write("first.txt", Join({Numbers(100, 104), Numbers(1, 10), Numbers(105, 109)}));
  std::string second =
      Write("second.txt", Join({{"text"}, Numbers(201, 204), Numbers(1, 10), {""}, Numbers(205, 208)}));
  std::vector<std::string> uncreatable;
  ToolOutcome outcome = MergeIntoManyFiles({first, second}, folder(), rules_, &uncreatable, progress_);
  ASSERT_TRUE(outcome.status.ok());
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
  ToolOutcome outcome = MergeIntoManyFiles(inputs, folder(), rules_, nullptr, progress_);
  ASSERT_TRUE(outcome.status.ok());
  EXPECT_EQ(Read(folder() + "重复最少9次数据.txt"), (Lines{"13912345678"}));
  EXPECT_EQ(outcome.listed.front(), folder() + "重复最少9次数据.txt");
}

class BlacklistToolTest : public FileToolsTest {
 protected:
  // A blacklist of these lines, read from a file as the tool reads it.
  Blacklist BlacklistOf(const Lines& lines) {
    Blacklist blacklist;
    EXPECT_TRUE(blacklist.Load(Write("black.txt", lines)).ok());
    return blacklist;
  }
  // Filters `input` into `out` / its name, and gives the files listed (their names in `out`) with their
  // lines.
  std::map<std::string, Lines> Filter(const std::string& input, const TempDir& out,
                                      const BlacklistFilter& filter, Lines* names = nullptr) {
    FilterFileOutcome outcome =
        FilterAndExportFile(input, out / NameWithoutExtension(input), filter, {}, progress_);
    EXPECT_TRUE(outcome.status.ok()) << outcome.status.ToString();
    std::map<std::string, Lines> files;
    for (const std::string& path : outcome.listed) {
      const std::string name = path.substr(out.path().size() + 1);
      if (names) names->push_back(name);
      files[name] = Read(path);
    }
    return files;
  }
  RegionTable table_;
};

TEST_F(BlacklistToolTest, FilterNamesAndTests) {
  table_.Store("1380000", "广东::广州");
  table_.Store("1300000", "广东::深圳");
  table_.Store("1390000", "北京::北京");
  const Lines input = {"13800000001", "13000000001", "13900000001", "13700000001",
                       "123456",      "1380000000 ", "13800000001"};
  const std::string list = Write("list.txt", input);
  const Blacklist none;
  BlacklistOptions all;
  all.order = 0;
  {
    TempDir out;
    Lines names;
    auto files = Filter(list, out, BlacklistFilter(all, {}, none, table_, rules_), &names);
    EXPECT_EQ(names, (Lines{"list_6条.txt"}));  // only the six-byte line is dropped
    EXPECT_EQ(files["list_6条.txt"], (Lines{"13800000001", "13000000001", "13900000001", "13700000001",
                                            "1380000000 ", "13800000001"}));
  }
  {
    BlacklistOptions split = all;
    split.export_mode = 0;
    split.remove_repeats = 1;
    const Blacklist black = BlacklistOf({"13000000001 ", "13900000001"});  // a trailing blank blocks nothing
    TempDir out;
    Lines names;
    auto files = Filter(list, out, BlacklistFilter(split, {}, black, table_, rules_), &names);
    // Listed in ascending order of the names: each is inserted at the top of the result list in turn.
    Lines expected = {"list_广东_移动_2条.txt", "list_广东_联通_1条.txt", "list_其它_移动_1条.txt"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);
    EXPECT_EQ(files["list_广东_移动_2条.txt"], (Lines{"13800000001", "1380000000 "}));
  }
  BlacklistOptions chosen = all;
  chosen.all_regions = 0;
  chosen.all_carriers = 0;
  chosen.mobile = 0;
  chosen.unicom = 1;
  chosen.telecom = 0;
  chosen.export_unrecognised = 1;
  {
    // 130: Guangdong and China Unicom; 137: not in the table, passes whatever its carrier.
    TempDir out;
    auto files = Filter(list, out, BlacklistFilter(chosen, {"广东"}, none, table_, rules_));
    EXPECT_EQ(files["list_2条.txt"], (Lines{"13000000001", "13700000001"}));
  }
  {
    chosen.export_unrecognised = 0;
    TempDir out;
    auto files = Filter(list, out, BlacklistFilter(chosen, {"广东"}, none, table_, rules_));
    EXPECT_EQ(files["list_1条.txt"], (Lines{"13000000001"}));
  }
}

TEST_F(BlacklistToolTest, ReorderingKeepsNamesAndLines) {
  const std::string list =
      Write("list.txt", {"13800000003", "13300000001", "13800000001", "13800000002", "13800000001"});
  const Blacklist none;
  BlacklistOptions options;
  options.export_mode = 2;
  options.order = 1;
  {
    TempDir out;
    auto files = Filter(list, out, BlacklistFilter(options, {}, none, table_, rules_));
    EXPECT_EQ(files["list_移动_4条.txt"],
              (Lines{"13800000001", "13800000001", "13800000002", "13800000003"}));
    EXPECT_EQ(files["list_电信_1条.txt"], (Lines{"13300000001"}));
  }
  options.order = 2;
  options.export_mode = 3;
  TempDir out;
  auto files = Filter(list, out, BlacklistFilter(options, {}, none, table_, rules_));
  Lines lines = files["list_5条.txt"];
  std::sort(lines.begin(), lines.end());
  EXPECT_EQ(lines, (Lines{"13300000001", "13800000001", "13800000001", "13800000002", "13800000003"}));
}

TEST_F(BlacklistToolTest, RegionLabelsCannotLeadOutOfTheFolder) {
  table_.Store("1380000", "../../evil::x");
  const std::string list = Write("list.txt", {"13800000001"});
  BlacklistOptions options;
  options.export_mode = 1;
  const Blacklist none;
  TempDir out;
  FilterFileOutcome outcome = FilterAndExportFile(
      list, out / "list", BlacklistFilter(options, {}, none, table_, rules_), {}, progress_);
  EXPECT_EQ(outcome.status.code(), Status::Code::kBadFileName);
  EXPECT_EQ(outcome.status.detail(), "_../../evil");
  EXPECT_TRUE(outcome.listed.empty());
  EXPECT_TRUE(FolderContents(out.path()).empty());
}
