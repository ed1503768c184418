// The comparisons and merges on the inputs users really hand them: earlier results among the inputs,
// files that cannot be read whole, entries that are not digit texts, and large mixed files checked
// against a plain model of the rules. Faults of the disk at every call are in tool_fault_sweep_test.cpp.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <set>

#include "filetools/compare_files.h"
#include "filetools/merge_files.h"
#include "filetools/tool_files.h"
#include "filetools/testing/tool_test_fixture.h"
#include "framework/testing/hostile_files.h"
#include "framework/testing/recording_progress.h"
#include "framework/testing/time_limit.h"

namespace {

namespace fs = std::filesystem;

// A file of 200 GB that holds no block on the disk: its length claims more than any machine can hold.
std::string SparseFile(const std::string& path) {
  WriteBytes(path, "");
  fs::resize_file(NativePath(path), uint64_t{200} << 30);
  return path;
}

}  // namespace

TEST_F(FileToolsTest, NoOutputIsEverAnInput) {
  const Lines numbers = Numbers(1, 12);
  for (const char* name :
       {"a.txt", "c.txt", "m.txt", "x.txt", "文件交集.txt", "a去除交集.txt", "a对比后结果.txt",
        "a剩余的数据.txt", "m重复数据.txt", "m其它数据.txt", "只出现过一次数据.txt", "重复3次数据.txt",
        "非规则数据.txt", "文件首尾各5个.txt"}) {
    Write(name, numbers);
  }
  fs::create_directory(NativePath(folder() + "out"));
  Write("out/a对比结果.txt", numbers);
  fs::create_hard_link(NativePath(folder() + "非规则数据.txt"), NativePath(folder() + "link.txt"));
  fs::create_symlink(NativePath(folder() + "文件首尾各5个.txt"), NativePath(folder() + "sym.txt"));
  fs::create_directory(NativePath(folder() + "linked"));
  fs::create_symlink(NativePath(folder() + "c.txt"), NativePath(folder() + "linked/文件交集.txt"));
  const std::string f = folder();
  const std::string out = f + "out/";
  struct Case {
    const char* what;
    std::function<ToolOutcome()> run;
    std::string clash;
  };
  const Case cases[] = {
      {"B is an earlier intersection",
       [&] { return CompareIntoThreeFiles(f + "c.txt", f + "文件交集.txt", f, rules_, progress_); },
       f + "文件交集.txt"},
      {"an output a symbolic link to B",
       [&] { return CompareIntoThreeFiles(f + "a.txt", f + "c.txt", f + "linked/", rules_, progress_); },
       f + "linked/文件交集.txt"},
      {"B is A's own remainder",
       [&] { return CompareIntoThreeFiles(f + "a.txt", f + "a去除交集.txt", f, rules_, progress_); },
       f + "a去除交集.txt"},
      {"B is A's earlier result",
       [&] { return CompareIntoTwoFiles(f + "a.txt", f + "a对比后结果.txt", f, false, rules_, progress_); },
       f + "a对比后结果.txt"},
      {"B in the output folder",
       [&] { return CompareIntoTwoFiles(f + "a.txt", out + "a对比结果.txt", out, true, rules_, progress_); },
       out + "a对比结果.txt"},
      {"B spelled another way",
       [&] {
         return CompareIntoTwoFiles(f + "a.txt", f + "./out/../a剩余的数据.txt", f, false, rules_, progress_);
       },
       f + "a剩余的数据.txt"},
      {"merge with its repeats",
       [&] {
         return MergeIntoTwoFiles({f + "m.txt", f + "m重复数据.txt"}, f, rules_, progress_);
       },
       f + "m重复数据.txt"},
      {"merge with its others",
       [&] {
         return MergeIntoTwoFiles({f + "m.txt", f + "x.txt", f + "m其它数据.txt"}, f, rules_, progress_);
       },
       f + "m其它数据.txt"},
      {"merge with a missing input named like an output",
       [&] {
         return MergeIntoTwoFiles({f + "n.txt", f + "n其它数据.txt"}, f, rules_, progress_);
       },
       f + "n其它数据.txt"},
      {"merge with its numbers seen once",
       [&] {
         return MergeIntoManyFiles({f + "x.txt", f + "只出现过一次数据.txt"}, f, rules_, nullptr, progress_);
       },
       f + "只出现过一次数据.txt"},
      {"merge with a repeat-count file it would withdraw",
       [&] {
         return MergeIntoManyFiles({f + "x.txt", f + "重复3次数据.txt"}, f, rules_, nullptr, progress_);
       },
       f + "重复3次数据.txt"},
      {"merge with a hard link to an output",
       [&] { return MergeIntoManyFiles({f + "link.txt"}, f, rules_, nullptr, progress_); },
       f + "非规则数据.txt"},
      {"merge with a symbolic link to an output",
       [&] {
         return MergeIntoManyFiles({f + "x.txt", f + "sym.txt"}, f, rules_, nullptr, progress_);
       },
       f + "文件首尾各5个.txt"},
  };
  const auto before = FolderContents(folder());
  for (const Case& c : cases) {
    ToolOutcome outcome = c.run();
    EXPECT_EQ(outcome.status.code(), Status::Code::kOutputIsInput) << c.what;
    EXPECT_EQ(outcome.status.path(), c.clash) << c.what;
    EXPECT_TRUE(outcome.listed.empty()) << c.what;
    EXPECT_EQ(FolderContents(folder()), before) << c.what << ": a file was created or changed";
  }
}

// Inputs that are no file to read, or that cannot be read whole: the tool stops with a message naming
// the file, before it makes anything, and at once (nothing waits on a FIFO or reads /dev/zero, nothing
// reserves memory for 200 GB).
TEST_F(FileToolsTest, InputsThatCannotBeReadStopTheToolAndNameTheFile) {
  const HostileFiles hostile;
  const std::string good = Write("good.txt", Numbers(1, 12));
  const std::string sparse = SparseFile(folder() + "sparse.txt");
  const std::string out = folder() + "out/";
  fs::create_directory(NativePath(out));
  struct Input {
    std::string path;
    Status::Code code;
  };
  std::vector<Input> inputs = {{HostileFiles::kUnreadable, Status::Code::kReadFailed},
                               {sparse, Status::Code::kTooLarge},
                               {folder() + "missing.txt", Status::Code::kOpenFailed}};
  for (const std::string& path : hostile.All()) inputs.push_back({path, Status::Code::kOpenFailed});
  struct Tool {
    const char* what;
    std::function<ToolOutcome(const std::string&)> run;
  };
  const Tool tools[] = {
      {"two files, A",
       [&](const std::string& bad) { return CompareIntoTwoFiles(bad, good, out, false, rules_, progress_); }},
      {"two files, B",
       [&](const std::string& bad) { return CompareIntoTwoFiles(good, bad, out, false, rules_, progress_); }},
      {"three files, A",
       [&](const std::string& bad) { return CompareIntoThreeFiles(bad, good, out, rules_, progress_); }},
      {"three files, B",
       [&](const std::string& bad) { return CompareIntoThreeFiles(good, bad, out, rules_, progress_); }},
      {"merge into two, read first",
       [&](const std::string& bad) {
         return MergeIntoTwoFiles({good, bad}, out, rules_, progress_);
       }},
      {"merge into many, read last",
       [&](const std::string& bad) {
         return MergeIntoManyFiles({bad, good}, out, rules_, nullptr, progress_);
       }},
  };
  TimeLimit limit(60);
  for (const Tool& tool : tools) {
    for (const Input& input : inputs) {
      const auto started = std::chrono::steady_clock::now();
      ToolOutcome outcome = tool.run(input.path);
      EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10))
          << tool.what << " " << input.path;
      EXPECT_EQ(outcome.status.code(), input.code) << tool.what << " " << input.path;
      EXPECT_EQ(outcome.status.path(), input.path) << tool.what;
      EXPECT_TRUE(outcome.listed.empty()) << tool.what;
      EXPECT_EQ(FolderContents(out), (std::map<std::string, std::string>{}))
          << tool.what << " " << input.path;
    }
  }
}

TEST_F(FileToolsTest, ProgressFollowsTheBytesReadOverAllInputs) {
  const std::string one = Write("one.txt", Numbers(1, 12));
  const std::string two = Write("two.txt", Numbers(21, 32));
  for (bool merge : {false, true}) {
    RecordingProgress progress;
    ToolOutcome outcome = merge ? MergeIntoTwoFiles({one, two}, folder(), rules_, progress)
                                : CompareIntoThreeFiles(one, two, folder(), rules_, progress);
    ASSERT_TRUE(outcome.status.ok());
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
  ToolOutcome three = CompareIntoThreeFiles(a, b, folder(), rules_, progress_);
  ASSERT_TRUE(three.status.ok());
  EXPECT_EQ(Read(folder() + "文件交集.txt"), (Lines{"1380000000a", "13abcdefghi", gbk}));
  EXPECT_EQ(Read(folder() + "a去除交集.txt"), (Lines{"13800000001"}));
  EXPECT_EQ(Read(folder() + "b去除交集.txt"), (Lines{"13900000000"}));

  // The two-file comparison keys its middle lines whatever their text; only mobile ones are written.
  std::string c = Write(
      "c.txt", Join({Numbers(1, 5), {gbk, "hello", " 13abcdefghi", "", "13800000099"}, Numbers(6, 10)}));
  std::string d = Write("d.txt", {"hello", "13abcdefghi", "", gbk});
  ASSERT_TRUE(CompareIntoTwoFiles(c, d, folder(), false, rules_, progress_).status.ok());
  EXPECT_EQ(Read(folder() + "c对比后结果.txt"), Join({Numbers(1, 5), {"13abcdefghi", gbk}, Numbers(6, 10)}));
  EXPECT_EQ(Read(folder() + "c剩余的数据.txt"), (Lines{"13800000099"}));

  // The merge counts them, keeps irregular lines as read and sorts every set byte-wise.
  Lines middle = {gbk, "13abcdefghi", " 13abcdefghi", "12000000000", "zz", "  ", "13abcdefghi", gbk};
  std::string m = Write("m.txt", Join({Numbers(1, 5), middle, Numbers(6, 10)}));
  ASSERT_TRUE(MergeIntoManyFiles({m}, folder(), rules_, nullptr, progress_).status.ok());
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
      bool is_mobile = rules_.IsMobileNumber(line);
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
  ToolOutcome outcome = MergeIntoManyFiles(inputs, folder(), rules_, nullptr, progress_);
  ASSERT_TRUE(outcome.status.ok());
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
      if (rules_.IsMobileNumber(line)) sets[file].insert(std::string(TrimListLine(line)));
    }
  }
  Lines both, only_a, only_b;
  std::set_intersection(sets[0].begin(), sets[0].end(), sets[1].begin(), sets[1].end(),
                        std::back_inserter(both));
  std::set_difference(sets[0].begin(), sets[0].end(), sets[1].begin(), sets[1].end(),
                      std::back_inserter(only_a));
  std::set_difference(sets[1].begin(), sets[1].end(), sets[0].begin(), sets[0].end(),
                      std::back_inserter(only_b));
  ASSERT_TRUE(CompareIntoThreeFiles(inputs[0], inputs[1], folder(), rules_, progress_).status.ok());
  EXPECT_EQ(Read(folder() + "文件交集.txt"), both);
  EXPECT_EQ(Read(folder() + "in0去除交集.txt"), only_a);
  EXPECT_EQ(Read(folder() + "in1去除交集.txt"), only_b);
}
