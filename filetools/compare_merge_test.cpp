// The comparisons and merges on the inputs users really hand them: earlier results among the inputs,
// files that fail part-way, entries that are not digit texts, and large mixed files checked against a
// plain model of the rules.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <set>

#include "filetools/compare_files.h"
#include "filetools/merge_files.h"
#include "filetools/tool_files.h"
#include "filetools/testing/tool_test_fixture.h"
#include "framework/testing/full_disk.h"
#include "framework/testing/recording_progress.h"

namespace {

namespace fs = std::filesystem;

// Every file under `folder` with its bytes.
std::map<std::string, std::string> Snapshot(const std::string& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(NativePath(folder))) {
    if (entry.is_regular_file()) files[entry.path().string()] = TempDir::Read(entry.path().string());
  }
  return files;
}

// A regular file whose every read fails (EIO at address 0 of the process's own memory): a read error
// after a successful open, as a failing disk gives.
constexpr const char* kUnreadable = "/proc/self/mem";

}  // namespace

TEST_F(FileToolsTest, NoOutputIsEverAnInput) {
  const Lines numbers = Numbers(1, 12);
  for (const char* name :
       {"a.txt", "c.txt", "m.txt", "x.txt", "文件交集.txt", "a去除交集.txt", "a对比后结果.txt",
        "a剩余的数据.txt", "m重复数据.txt", "m其它数据.txt", "只出现过一次数据.txt", "重复3次数据.txt",
        "非规则数据.txt", "文件首尾各5个.txt"}) {
    Write(name, numbers);
  }
  ASSERT_TRUE(CreateFolder(dir_ / "out"));
  Write("out/a对比结果.txt", numbers);
  fs::create_hard_link(NativePath(dir_ / "非规则数据.txt"), NativePath(dir_ / "link.txt"));
  fs::create_symlink(NativePath(dir_ / "文件首尾各5个.txt"), NativePath(dir_ / "sym.txt"));
  const std::string f = folder();
  const std::string out = f + "out/";
  struct Case {
    const char* what;
    std::function<ToolOutcome()> run;
    std::string clash;
  };
  const Case cases[] = {
      {"B is an earlier intersection",
       [&] { return CompareIntoThreeFiles(f + "c.txt", f + "文件交集.txt", f, progress_); },
       f + "文件交集.txt"},
      {"B is A's own remainder",
       [&] { return CompareIntoThreeFiles(f + "a.txt", f + "a去除交集.txt", f, progress_); },
       f + "a去除交集.txt"},
      {"B is A's earlier result",
       [&] { return CompareIntoTwoFiles(f + "a.txt", f + "a对比后结果.txt", f, false, progress_); },
       f + "a对比后结果.txt"},
      {"B in the output folder",
       [&] { return CompareIntoTwoFiles(f + "a.txt", out + "a对比结果.txt", out, true, progress_); },
       out + "a对比结果.txt"},
      {"B spelled another way",
       [&] { return CompareIntoTwoFiles(f + "a.txt", f + "./out/../a剩余的数据.txt", f, false, progress_); },
       f + "a剩余的数据.txt"},
      {"merge with its repeats",
       [&] {
         return MergeIntoTwoFiles({f + "m.txt", f + "m重复数据.txt"}, f, progress_);
       },
       f + "m重复数据.txt"},
      {"merge with its others",
       [&] {
         return MergeIntoTwoFiles({f + "m.txt", f + "x.txt", f + "m其它数据.txt"}, f, progress_);
       },
       f + "m其它数据.txt"},
      {"merge with a missing input named like an output",
       [&] {
         return MergeIntoTwoFiles({f + "n.txt", f + "n其它数据.txt"}, f, progress_);
       },
       f + "n其它数据.txt"},
      {"merge with its numbers seen once",
       [&] {
         return MergeIntoManyFiles({f + "x.txt", f + "只出现过一次数据.txt"}, f, nullptr, progress_);
       },
       f + "只出现过一次数据.txt"},
      {"merge with a repeat-count file created late",
       [&] {
         return MergeIntoManyFiles({f + "x.txt", f + "重复3次数据.txt"}, f, nullptr, progress_);
       },
       f + "重复3次数据.txt"},
      {"merge with a hard link to an output",
       [&] { return MergeIntoManyFiles({f + "link.txt"}, f, nullptr, progress_); }, f + "非规则数据.txt"},
      {"merge with a symbolic link to an output",
       [&] {
         return MergeIntoManyFiles({f + "x.txt", f + "sym.txt"}, f, nullptr, progress_);
       },
       f + "文件首尾各5个.txt"},
  };
  const auto before = Snapshot(dir_.path());
  for (const Case& c : cases) {
    ToolOutcome outcome = c.run();
    EXPECT_EQ(outcome.status, ToolOutcome::kOutputIsInput) << c.what;
    EXPECT_EQ(outcome.failed_path, c.clash) << c.what;
    EXPECT_TRUE(outcome.listed.empty()) << c.what;
    EXPECT_EQ(Snapshot(dir_.path()), before) << c.what << ": a file was created or changed";
  }
}

TEST_F(FileToolsTest, ReadErrorsStopTheToolAndNameTheFile) {
  const std::string good = Write("good.txt", Numbers(1, 12));
  ASSERT_TRUE(CreateFolder(dir_ / "out"));
  const std::string out = dir_ / "out/";
  struct Case {
    const char* what;
    std::function<ToolOutcome()> run;
  };
  const Case cases[] = {
      {"two files, A", [&] { return CompareIntoTwoFiles(kUnreadable, good, out, false, progress_); }},
      {"two files, B", [&] { return CompareIntoTwoFiles(good, kUnreadable, out, false, progress_); }},
      {"three files, B", [&] { return CompareIntoThreeFiles(good, kUnreadable, out, progress_); }},
      {"merge into two, read first",
       [&] {
         return MergeIntoTwoFiles({good, kUnreadable}, out, progress_);
       }},
      {"merge into many, read last",
       [&] {
         return MergeIntoManyFiles({kUnreadable, good}, out, nullptr, progress_);
       }},
  };
  for (const Case& c : cases) {
    ToolOutcome outcome = c.run();
    EXPECT_EQ(outcome.status, ToolOutcome::kReadFailed) << c.what;
    EXPECT_EQ(outcome.failed_path, kUnreadable) << c.what;
    EXPECT_TRUE(outcome.listed.empty()) << c.what;
  }
  // The comparisons read before they create; the merges stop before any set or count file is written.
  for (const std::string& name : ListFiles(out, "")) {
    EXPECT_TRUE(name == "good重复数据.txt" || name == "good其它数据.txt" || name == "文件首尾各5个.txt" ||
                name == "文件首尾各5个(无重复).txt" || name == "只出现过一次数据.txt" ||
                name == "非规则数据.txt")
        << name;
  }
  EXPECT_EQ(Read(out + "只出现过一次数据.txt"), Lines{});
  EXPECT_EQ(Read(out + "文件首尾各5个.txt"), Join({Numbers(1, 5), Numbers(8, 12)}));
}

TEST_F(FileToolsTest, ProgressFollowsTheBytesReadOverAllInputs) {
  const std::string one = Write("one.txt", Numbers(1, 12));
  const std::string two = Write("two.txt", Numbers(21, 32));
  for (bool merge : {false, true}) {
    RecordingProgress progress;
    ToolOutcome outcome = merge ? MergeIntoTwoFiles({one, two}, folder(), progress)
                                : CompareIntoThreeFiles(one, two, folder(), progress);
    ASSERT_EQ(outcome.status, ToolOutcome::kDone);
    ASSERT_FALSE(progress.positions.empty());
    EXPECT_TRUE(std::is_sorted(progress.positions.begin(), progress.positions.end()));
    EXPECT_EQ(std::adjacent_find(progress.positions.begin(), progress.positions.end()),
              progress.positions.end())
        << "a position is set again only when it changes";
    // Two files of equal size: the first one read takes the bar half way through the reading's share;
    // the sort and the writing take it on from there.
    EXPECT_NE(std::find(progress.positions.begin(), progress.positions.end(), kReadShare / 2),
              progress.positions.end());
    EXPECT_NE(std::find(progress.positions.begin(), progress.positions.end(), kReadShare),
              progress.positions.end());
    EXPECT_EQ(progress.positions.back(), 100);
  }
}

// Entries that are not digit texts but pass the mobile-number rule (eleven bytes, "13" first) go through
// the same sets, ordered byte-wise among the digit texts (digits before letters before GBK bytes).
TEST_F(FileToolsTest, TextEntriesTakeTheSamePathsAsNumbers) {
  const std::string gbk = "13号码号码x";  // eleven bytes in GBK
  ASSERT_EQ(gbk.size(), 11u);
  std::string a = Write("a.txt", {"13abcdefghi", "13800000001", gbk, " 1380000000a", "hello", ""});
  std::string b = Write("b.txt", {"13abcdefghi ", gbk, "13900000000", "1380000000a"});
  ToolOutcome three = CompareIntoThreeFiles(a, b, folder(), progress_);
  ASSERT_EQ(three.status, ToolOutcome::kDone);
  EXPECT_EQ(Read(folder() + "文件交集.txt"), (Lines{"1380000000a", "13abcdefghi", gbk}));
  EXPECT_EQ(Read(folder() + "a去除交集.txt"), (Lines{"13800000001"}));
  EXPECT_EQ(Read(folder() + "b去除交集.txt"), (Lines{"13900000000"}));

  // The two-file comparison keys its middle lines whatever their text; only mobile ones are written.
  std::string c = Write(
      "c.txt", Join({Numbers(1, 5), {gbk, "hello", " 13abcdefghi", "", "13800000099"}, Numbers(6, 10)}));
  std::string d = Write("d.txt", {"hello", "13abcdefghi", "", gbk});
  ASSERT_EQ(CompareIntoTwoFiles(c, d, folder(), false, progress_).status, ToolOutcome::kDone);
  EXPECT_EQ(Read(folder() + "c对比后结果.txt"), Join({Numbers(1, 5), {"13abcdefghi", gbk}, Numbers(6, 10)}));
  EXPECT_EQ(Read(folder() + "c剩余的数据.txt"), (Lines{"13800000099"}));

  // The merge counts them, keeps irregular lines as read and sorts every set byte-wise.
  Lines middle = {gbk, "13abcdefghi", " 13abcdefghi", "12000000000", "zz", "  ", "13abcdefghi", gbk};
  std::string m = Write("m.txt", Join({Numbers(1, 5), middle, Numbers(6, 10)}));
  ASSERT_EQ(MergeIntoManyFiles({m}, folder(), nullptr, progress_).status, ToolOutcome::kDone);
  EXPECT_EQ(Read(folder() + "重复3次数据.txt"), (Lines{"13abcdefghi"}));
  EXPECT_EQ(Read(folder() + "重复2次数据.txt"), (Lines{gbk}));
  EXPECT_EQ(Read(folder() + "非规则数据.txt"), (Lines{"  ", "12000000000", "zz"}));
}

// A few thousand lines of every kind over three files, against a plain model: sets of strings, the
// head as lines 1 to 5, the tail as the last five lines (all mobile here), counts in a map.
TEST_F(FileToolsTest, ManyFilesAgreeWithAPlainModel) {
  std::mt19937 random(2024);
  const Lines odd = {"",     " ", "abc", "12000000000", "1380000000a", "13号码号码x", "138000000011",
                     "号码", "0"};
  auto mobile = [&random] { return std::to_string(13800000000LL + random() % 400); };
  auto any_line = [&]() -> std::string {
    switch (random() % 6) {
      case 0:
        return odd[random() % odd.size()];
      case 1:
        return " " + mobile() + "\t";
      default:
        return mobile();
    }
  };
  std::vector<std::string> inputs;
  std::set<std::string> irregular, markers_once, model_once;
  std::map<std::string, int> counts;
  Lines markers;
  for (int file = 0; file < 3; ++file) {
    Lines lines;
    for (int i = 0; i < 1500; ++i) lines.push_back(i >= 1495 ? mobile() : any_line());
    inputs.push_back(Write("in" + std::to_string(file) + ".txt", lines));
  }
  // The model reads the files last listed first, as the merge does.
  for (auto input = inputs.rbegin(); input != inputs.rend(); ++input) {
    Lines lines = Read(*input);
    for (size_t i = 0; i < lines.size(); ++i) {
      const std::string& line = lines[i];
      bool is_mobile = IsMobileNumber(line);
      if (i >= 5 && i + 5 < lines.size() && is_mobile) {
        ++counts[std::string(TrimListLine(line))];
      } else if (is_mobile) {
        markers.push_back(line);
        markers_once.insert(line);
      } else {
        irregular.insert(line);
      }
    }
  }
  std::map<int, Lines> by_count;
  for (const auto& [entry, count] : counts) by_count[std::min(count, 9)].push_back(entry);
  ToolOutcome outcome = MergeIntoManyFiles(inputs, folder(), nullptr, progress_);
  ASSERT_EQ(outcome.status, ToolOutcome::kDone);
  EXPECT_EQ(Read(folder() + "文件首尾各5个.txt"), markers);
  EXPECT_EQ(Read(folder() + "文件首尾各5个(无重复).txt"), Lines(markers_once.begin(), markers_once.end()));
  EXPECT_EQ(Read(folder() + "非规则数据.txt"), Lines(irregular.begin(), irregular.end()));
  EXPECT_EQ(Read(folder() + "只出现过一次数据.txt"), by_count[1]);
  for (int count = 2; count <= 9; ++count) {
    std::string path =
        folder() + (count == 9 ? "重复最少9次数据.txt" : "重复" + std::to_string(count) + "次数据.txt");
    EXPECT_EQ(Read(path), by_count[count].empty() ? Lines{"<missing>"} : by_count[count]) << count;
  }

  // The three-file comparison of the first two files.
  std::set<std::string> sets[2];
  for (int file = 0; file < 2; ++file) {
    for (const std::string& line : Read(inputs[static_cast<size_t>(file)])) {
      if (IsMobileNumber(line)) sets[file].insert(std::string(TrimListLine(line)));
    }
  }
  Lines both, only_a, only_b;
  std::set_intersection(sets[0].begin(), sets[0].end(), sets[1].begin(), sets[1].end(),
                        std::back_inserter(both));
  std::set_difference(sets[0].begin(), sets[0].end(), sets[1].begin(), sets[1].end(),
                      std::back_inserter(only_a));
  std::set_difference(sets[1].begin(), sets[1].end(), sets[0].begin(), sets[0].end(),
                      std::back_inserter(only_b));
  ASSERT_EQ(CompareIntoThreeFiles(inputs[0], inputs[1], folder(), progress_).status, ToolOutcome::kDone);
  EXPECT_EQ(Read(folder() + "文件交集.txt"), both);
  EXPECT_EQ(Read(folder() + "in0去除交集.txt"), only_a);
  EXPECT_EQ(Read(folder() + "in1去除交集.txt"), only_b);
}

TEST_F(FileToolsTest, AFullDiskIsReportedAndNothingListed) {
  const std::string a = Write("a.txt", Numbers(1, 40)), b = Write("b.txt", Numbers(1, 40));
  struct Case {
    const char* what;
    std::function<ToolOutcome()> run;
    std::string failed;
  };
  const std::string f = folder();
  const Case cases[] = {
      {"two files", [&] { return CompareIntoTwoFiles(a, b, f, false, progress_); }, f + "a对比后结果.txt"},
      {"three files", [&] { return CompareIntoThreeFiles(a, b, f, progress_); }, f + "文件交集.txt"},
      {"merge into two",
       [&] {
         return MergeIntoTwoFiles({a, b}, f, progress_);
       },
       f + "a重复数据.txt"},
      {"merge into many",
       [&] {
         return MergeIntoManyFiles({a, b}, f, nullptr, progress_);
       },
       f + "文件首尾各5个.txt"},
  };
  for (const Case& c : cases) {
    FullDiskAfter full(100);
    ToolOutcome outcome = c.run();
    EXPECT_EQ(outcome.status, ToolOutcome::kWriteFailed) << c.what;
    EXPECT_EQ(outcome.failed_path, c.failed) << c.what;
    EXPECT_TRUE(outcome.listed.empty()) << c.what;
  }
}
