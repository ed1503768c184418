// Every engine of the file tools against a fault at each of its file-system calls, the way an embedded
// database tests its I/O: the run is made once to count its calls, then once per call and kind of fault
// (an error, a short read, a full disk, a crash after which every call fails), and each time the same
// invariants are checked:
//  - no input is changed, renamed or emptied, and nothing is made before every input has been read;
//  - a run that succeeds made exactly what the run without a fault made (a file it could not start is
//    named as such, and only that is missing), and lists exactly that;
//  - a run that fails lists nothing, and leaves the folder byte for byte as it was, the results of an
//    earlier run of the same names included; after a crash, every file is whole: an earlier result under
//    its name or moved aside beside it, a new one complete, or a temporary file beside its name.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>

#include "filetools/blacklist_filter.h"
#include "filetools/compare_files.h"
#include "filetools/merge_files.h"
#include "filetools/output_folder.h"
#include "filetools/testing/tool_test_fixture.h"
#include "framework/crt_random.h"
#include "framework/testing/fault_injecting_file_system.h"

namespace {

namespace fs = std::filesystem;
using Fault = FaultInjectingFileSystem::Fault;
using Contents = std::map<std::string, std::string>;  // name in the folder -> bytes

// What a run of a tool says, with names relative to the folder.
struct ToolRun {
  Status status;
  Lines listed;
  Lines uncreatable;
};

// A scenario of a sweep: the folder before each run and the run.
struct SweepCase {
  const char* what;
  std::map<std::string, Lines> files;                      // inputs and earlier results
  std::vector<std::pair<std::string, std::string>> links;  // hard links made then: name, existing name
  Lines inputs;                                            // names no run may change
  std::function<ToolRun(const std::string& folder)> run;
  Lines listed;  // what the run without a fault lists
  // Looks at what the run without a fault made, when there is more to see than that it succeeded.
  std::function<void(const std::string& folder)> check_made = [](const std::string&) {};
};

// Whether `name` is the name of a temporary file beside `of`.
bool IsTemporaryBeside(const std::string& name, const std::string& of) {
  return name.size() == of.size() + 7 && name.compare(0, of.size(), of) == 0 && name[of.size()] == '.';
}

// Whether a temporary file beside one of `names` holds `bytes`.
bool SomeFileAsideHolds(const Contents& after, const std::string& name, const std::string& bytes) {
  for (const auto& [other, other_bytes] : after) {
    if (IsTemporaryBeside(other, name) && other_bytes == bytes) return true;
  }
  return false;
}

bool Contains(const Lines& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

Lines Relative(const std::vector<std::string>& paths, const std::string& folder) {
  Lines names;
  for (const std::string& path : paths) names.push_back(path.substr(folder.size()));
  return names;
}

ToolRun FromOutcome(const ToolOutcome& outcome, const std::string& folder,
                    const std::vector<std::string>& uncreatable = {}) {
  return {outcome.status, Relative(outcome.listed, folder), Relative(uncreatable, folder)};
}

class ToolSweepTest : public testing::Test {
 protected:
  std::string folder() const { return dir_.path() + "/"; }

  void Prepare(const SweepCase& c) const {
    for (const auto& entry : fs::directory_iterator(dir_.path())) fs::remove_all(entry.path());
    for (const auto& [name, lines] : c.files) {
      fs::create_directories(fs::path(NativePath(folder() + name)).parent_path());
      WriteBytes(folder() + name, Text(lines));
    }
    for (const auto& [name, existing] : c.links) {
      fs::create_hard_link(NativePath(folder() + existing), NativePath(folder() + name));
    }
  }

  // Outputs are made only after every input has been read: in the calls of a run, nothing is created,
  // renamed or removed before the last open or read of an input.
  void CheckInputsAreReadFirst(const SweepCase& c, FaultInjectingFileSystem& faulty) {
    Prepare(c);
    {
      ScopedFileSystem installed(faulty);
      faulty.FailCall(0, Fault::kError);
      c.run(folder());
    }
    const std::vector<std::string> log = faulty.log();
    std::optional<size_t> last_read;
    size_t first_made = log.size();
    for (size_t i = 0; i < log.size(); ++i) {
      const std::string verb = log[i].substr(0, log[i].find(' '));
      const std::string path = log[i].substr(verb.size() + 1);
      if ((verb == "open" || verb == "read") &&
          Contains(c.inputs, path.substr(std::min(path.size(), folder().size()))))
        last_read = i;
      if ((verb == "temp" || verb == "create" || verb == "append" || verb == "rename" || verb == "remove" ||
           verb == "mkdir") &&
          first_made == log.size())
        first_made = i;
    }
    ASSERT_TRUE(last_read) << "no input was read";
    EXPECT_LT(*last_read, first_made) << log[first_made] << " before " << log[*last_read];
  }

  // Runs the sweep of one scenario; returns the calls of its run without a fault.
  int64_t Sweep(const SweepCase& c) {
    SCOPED_TRACE(c.what);
    FaultInjectingFileSystem faulty;
    CheckInputsAreReadFirst(c, faulty);
    Prepare(c);
    const Contents before = FolderContents(folder());
    ToolRun clean;
    Contents made;  // the folder after the run without a fault
    return SweepFaults<ToolRun>(
        faulty, AllFaults(), [&] { Prepare(c); }, [&] { return c.run(folder()); },
        [&](const ToolRun& run, const FaultPoint& point) {
          const Contents after = FolderContents(folder());
          if (point.call == 0) {
            ASSERT_TRUE(run.status.ok()) << run.status.ToString();
            ASSERT_EQ(run.listed, c.listed);
            c.check_made(folder());
            clean = run;
            made = after;
          }
          for (const std::string& input : c.inputs) {
            ASSERT_EQ(after.count(input), 1u) << input << " is gone";
            EXPECT_EQ(after.at(input), before.at(input)) << input << " was changed";
          }
          if (run.status.ok()) {
            CheckSucceeded(before, clean, made, run, after);
          } else {
            EXPECT_TRUE(run.listed.empty());
            CheckFailed(before, made, after, point.fault == Fault::kCrash);
          }
        });
  }

  static void CheckSucceeded(const Contents& before, const ToolRun& clean, const Contents& made,
                             const ToolRun& run, const Contents& after) {
    Lines listed;
    for (const std::string& name : clean.listed) {
      if (!Contains(run.uncreatable, name)) listed.push_back(name);
    }
    EXPECT_EQ(run.listed, listed);
    for (const auto& [name, bytes] : made) {
      if (Contains(run.uncreatable, name)) {
        // Not made: an earlier file of its name stays as it was.
        EXPECT_EQ(after.count(name) ? after.at(name) : "<none>",
                  before.count(name) ? before.at(name) : "<none>")
            << name;
      } else {
        EXPECT_EQ(after.count(name) ? after.at(name) : "<none>", bytes)
            << name << " is not what it should be";
      }
    }
    // Nothing else but an earlier result moved aside that could not be removed afterwards.
    for (const auto& [name, bytes] : after) {
      if (made.count(name)) continue;
      bool aside = false;
      for (const auto& [earlier, earlier_bytes] : before)
        aside |= IsTemporaryBeside(name, earlier) && bytes == earlier_bytes;
      EXPECT_TRUE(aside) << name << " was left behind";
    }
  }

  static void CheckFailed(const Contents& before, const Contents& made, const Contents& after, bool crashed) {
    if (!crashed) {
      EXPECT_EQ(after, before) << "a failed run changed the folder";
      return;
    }
    for (const auto& [name, bytes] : after) {
      const bool earlier = before.count(name) && before.at(name) == bytes;
      const bool complete = made.count(name) && made.at(name) == bytes;
      bool temporary = false;
      for (const Contents* names : {&before, &made}) {
        for (const auto& [other, unused] : *names) temporary |= IsTemporaryBeside(name, other);
      }
      EXPECT_TRUE(earlier || complete || temporary) << name << " is neither whole nor temporary";
    }
    for (const auto& [name, bytes] : before) {
      if (after.count(name) && after.at(name) == bytes) continue;
      EXPECT_TRUE(SomeFileAsideHolds(after, name, bytes)) << "the earlier " << name << " is lost";
    }
  }

  TempDir dir_;
  const CarrierRules rules_;
  NullProgress progress_;
};

// Twenty lines: a head and a tail of five mobile numbers around ten others, three of them no numbers.
Lines FileOf(int first) {
  return Join({Numbers(first, first + 4),
               {"text", " " + std::to_string(13800000000LL + first + 5) + " "},
               Numbers(first + 6, first + 12),
               {"", "12345"},
               Numbers(first + 13, first + 17)});
}

}  // namespace

TEST_F(ToolSweepTest, CompareIntoTwoFiles) {
  const SweepCase cases[] = {
      {"earlier results of the same names",
       {{"a.txt", FileOf(0)},
        {"b.txt", FileOf(8)},
        {"a对比后结果.txt", {"earlier"}},
        {"a剩余的数据.txt", {"rest"}}},
       {},
       {"a.txt", "b.txt"},
       [&](const std::string& f) {
         return FromOutcome(CompareIntoTwoFiles(f + "a.txt", f + "b.txt", f, false, rules_, progress_), f);
       },
       {"a剩余的数据.txt", "a对比后结果.txt"}},
      {"outputs that are hard links of each other",
       {{"a.txt", FileOf(0)}, {"b.txt", FileOf(8)}, {"a对比后结果.txt", {"earlier"}}},
       {{"a剩余的数据.txt", "a对比后结果.txt"}},
       {"a.txt", "b.txt"},
       [&](const std::string& f) {
         return FromOutcome(CompareIntoTwoFiles(f + "a.txt", f + "b.txt", f, false, rules_, progress_), f);
       },
       {"a剩余的数据.txt", "a对比后结果.txt"},
       [](const std::string& f) {
         EXPECT_EQ(ReadLines(f + "a对比后结果.txt"), Join({Numbers(0, 4), Numbers(8, 12), Numbers(13, 17)}));
         EXPECT_EQ(ReadLines(f + "a剩余的数据.txt"), Numbers(5, 7));
       }},
      {"A ends inside its head: only the first output",
       {{"a.txt", Numbers(1, 3)}, {"b.txt", Numbers(1, 3)}, {"a对比后结果.txt", {"earlier"}}},
       {},
       {"a.txt", "b.txt"},
       [&](const std::string& f) {
         return FromOutcome(CompareIntoTwoFiles(f + "a.txt", f + "b.txt", f, false, rules_, progress_), f);
       },
       {},
       [](const std::string& f) { EXPECT_EQ(ReadLines(f + "a对比后结果.txt"), Numbers(1, 3)); }},
  };
  for (const SweepCase& c : cases) Sweep(c);
}

TEST_F(ToolSweepTest, CompareIntoThreeFiles) {
  const SweepCase cases[] = {
      {"the intersection a hard link of the A-only list of an earlier run",
       {{"a.txt", FileOf(0)},
        {"sub/b.txt", FileOf(8)},
        {"文件交集.txt", {"earlier"}},
        {"b去除交集.txt", {"b"}}},
       {{"a去除交集.txt", "文件交集.txt"}},
       {"a.txt", "sub/b.txt"},
       [&](const std::string& f) {
         return FromOutcome(CompareIntoThreeFiles(f + "a.txt", f + "sub/b.txt", f, rules_, progress_), f);
       },
       {"文件交集.txt", "a去除交集.txt", "b去除交集.txt"},
       [](const std::string& f) {
         // Each output holds its own list.
         EXPECT_EQ(ReadLines(f + "文件交集.txt"), Numbers(8, 17));
         EXPECT_EQ(ReadLines(f + "a去除交集.txt"), Numbers(0, 7));
         EXPECT_EQ(ReadLines(f + "b去除交集.txt"), Numbers(18, 25));
       }},
  };
  for (const SweepCase& c : cases) Sweep(c);
}

TEST_F(ToolSweepTest, MergeIntoTwoFiles) {
  const SweepCase cases[] = {
      {"three inputs and earlier results of the same names",
       {{"one.txt", FileOf(0)},
        {"two.txt", FileOf(4)},
        {"three.txt", FileOf(100)},
        {"one重复数据.txt", {"earlier"}},
        {"one其它数据.txt", {"others"}}},
       {},
       {"one.txt", "two.txt", "three.txt"},
       [&](const std::string& f) {
         return FromOutcome(
             MergeIntoTwoFiles({f + "one.txt", f + "two.txt", f + "three.txt"}, f, rules_, progress_), f);
       },
       {"one重复数据.txt", "one其它数据.txt"}},
  };
  for (const SweepCase& c : cases) Sweep(c);
}

TEST_F(ToolSweepTest, MergeIntoManyFiles) {
  auto merge = [&](const std::string& f) {
    std::vector<std::string> uncreatable;
    ToolOutcome outcome = MergeIntoManyFiles({f + "one.txt", f + "two.txt", f + "three.txt"}, f, rules_,
                                             &uncreatable, progress_);
    return FromOutcome(outcome, f, uncreatable);
  };
  const SweepCase cases[] = {
      {"numbers seen once, twice and three times; earlier results, one of a count this merge has not",
       {{"one.txt", FileOf(0)},
        {"two.txt", FileOf(4)},
        {"three.txt", FileOf(6)},
        {"重复2次数据.txt", {"earlier twos"}},
        {"重复5次数据.txt", {"earlier fives"}},
        {"非规则数据.txt", {"earlier irregular"}}},
       {},
       {"one.txt", "two.txt", "three.txt"},
       merge,
       {"重复3次数据.txt", "重复2次数据.txt", "文件首尾各5个.txt", "文件首尾各5个(无重复).txt",
        "只出现过一次数据.txt", "非规则数据.txt"},
       [](const std::string& f) {
         EXPECT_EQ(ReadLines(f + "重复3次数据.txt"), Numbers(11, 12));
         EXPECT_EQ(ReadLines(f + "重复2次数据.txt"), Join({Numbers(9, 10), Numbers(13, 16)}));
         EXPECT_FALSE(fs::exists(NativePath(f + "重复5次数据.txt")));
       }},
  };
  for (const SweepCase& c : cases) Sweep(c);
}

TEST_F(ToolSweepTest, FilterAndExportFile) {
  RegionTable table;
  table.Store("1380000", "广东::广州");
  table.Store("1390000", "北京::北京");
  const Lines input = {"13800000003", "13900000001", "13300000001", "13800000001", "13800000002",
                       "13800000001", "13100000001", "13912345678", "123",         "13800000009"};
  const std::string blacklist_file = folder() + "black.txt";
  WriteBytes(blacklist_file, Text({"13800000009", "13912345678"}));
  Blacklist blacklist;
  ASSERT_TRUE(blacklist.Load(blacklist_file).ok());
  auto filter = [&](int order, int export_mode) {
    return [&, order, export_mode](const std::string& f) {
      BlacklistOptions options;
      options.order = order;
      options.export_mode = export_mode;
      options.remove_repeats = 1;
      const BlacklistFilter filter(options, {}, blacklist, table, rules_);
      std::vector<FileIdentity> run_files;
      if (Status identified = IdentifyFiles({f + "black.txt", f + "list.txt"}, run_files); !identified.ok())
        return ToolRun{identified, {}, {}};
      CrtSeed(1);  // the same shuffle every run
      FilterFileOutcome outcome =
          FilterAndExportFile(f + "list.txt", f + "list", filter, run_files, progress_);
      return ToolRun{outcome.status, Relative(outcome.listed, f), {}};
    };
  };
  const SweepCase cases[] = {
      {"sorted, by region and carrier; one final name taken by an earlier result",
       {{"list.txt", input},
        {"black.txt", {"13800000009", "13912345678"}},
        {"list_广东_移动_3条.txt", {"earlier"}}},
       {},
       {"list.txt", "black.txt"},
       filter(1, 0),
       // In GBK order: 北 before 广 before 其, 电 before 联 before 移.
       {"list_北京_移动_1条.txt", "list_广东_移动", "list_其它_电信_1条.txt", "list_其它_联通_1条.txt"},
       [](const std::string& f) {
         EXPECT_EQ(ReadLines(f + "list_广东_移动"), Numbers(1, 3));
         EXPECT_EQ(ReadLines(f + "list_广东_移动_3条.txt"), Lines{"earlier"});
       }},
      {"shuffled, by carrier",
       {{"list.txt", input}, {"black.txt", {"13800000009", "13912345678"}}},
       {},
       {"list.txt", "black.txt"},
       filter(2, 2),
       {"list_电信_1条.txt", "list_联通_1条.txt", "list_移动_4条.txt"},
       [](const std::string& f) {
         Lines mobile = ReadLines(f + "list_移动_4条.txt");
         std::sort(mobile.begin(), mobile.end());
         EXPECT_EQ(mobile, (Lines{"13800000001", "13800000002", "13800000003", "13900000001"}));
       }},
  };
  for (const SweepCase& c : cases) Sweep(c);
}

// Loading the blacklist: the whole file or a failure naming it, never a part of it.
TEST_F(ToolSweepTest, BlacklistLoad) {
  struct Loaded {
    Status status;
    size_t size = 0;
    bool holds_every_line = false;
  };
  const Lines lines = {"13800000001", "13800000002 ", "abc", "", "12345678901234567890", "13800000001"};
  const std::string path = folder() + "black.txt";
  FaultInjectingFileSystem faulty;
  SweepFaults<Loaded>(
      faulty, AllFaults(), [&] { WriteBytes(path, Text(lines)); },
      [&] {
        Blacklist blacklist;
        Loaded loaded{blacklist.Load(path)};
        loaded.size = blacklist.size();
        loaded.holds_every_line = true;
        for (const std::string& line : lines) loaded.holds_every_line &= blacklist.Contains(line);
        return loaded;
      },
      [&](const Loaded& loaded, const FaultPoint&) {
        EXPECT_EQ(ReadBytes(path), Text(lines));
        if (loaded.status.ok()) {
          EXPECT_EQ(loaded.size, 5u);
          EXPECT_TRUE(loaded.holds_every_line);
        } else {
          EXPECT_EQ(loaded.status.path(), path);
          EXPECT_EQ(loaded.size, 0u);
        }
      });
}
