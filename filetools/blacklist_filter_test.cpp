#include "filetools/blacklist_filter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>
#include <unordered_set>

#include "filetools/output_folder.h"
#include "filetools/testing/tool_test_fixture.h"
#include "framework/crt_random.h"
#include "framework/files.h"
#include "framework/testing/hostile_files.h"
#include "framework/testing/time_limit.h"

namespace {

namespace fs = std::filesystem;

BlacklistOptions Unordered(int export_mode) {
  BlacklistOptions options;
  options.order = 0;
  options.export_mode = export_mode;
  return options;
}

class FilterTest : public FileToolsTest {
 protected:
  // The identities of the files of a run, as the tool's handler gathers them.
  static std::vector<FileIdentity> RunFiles(const std::vector<std::string>& paths) {
    std::vector<FileIdentity> identities;
    EXPECT_TRUE(IdentifyFiles(paths, identities).ok());
    return identities;
  }
  RegionTable table_;
  const Blacklist none_;
};

}  // namespace

// The names a run of the tool gives its outputs: "%s_%d条.txt" beside the input, never a file of the run,
// never a file that is there already. Each case writes its files, then filters its inputs from the last
// to the first, as the handler does, with every file of the run as the files no output may be.
TEST_F(FilterTest, OutputsAreNeverFilesOfTheRun) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, Lines>> files;        // written first, beside "black.txt"
    std::vector<std::pair<std::string, std::string>> links;  // symbolic links made then: name, target
    std::string blacklist;                                   // a file of the run too
    Lines inputs;
    Lines listed;                                      // by the whole run, in the order the names were given
    std::vector<std::pair<std::string, Lines>> after;  // every file but "black.txt" and its lines afterwards
  };
  const Lines two = {"13800000001", "13800000002"};
  const Case cases[] = {
      {"an input named like the other's working file: both filtered, neither touched",
       {{"a", {"13900000009", "13800000003"}}, {"a.txt", {"13800000001", "13900000009"}}},
       {},
       "black.txt",
       {"a", "a.txt"},
       {"a_1条.txt", "a(2)"},
       {{"a", {"13900000009", "13800000003"}},
        {"a.txt", {"13800000001", "13900000009"}},
        {"a_1条.txt", {"13800000001"}},
        {"a(2)", {"13800000003"}}}},
      {"the blacklist file beside the input, named like its working file",
       {{"lst", {"13800000002"}}, {"lst.txt", two}},
       {},
       "lst",
       {"lst.txt"},
       {"lst_1条.txt"},
       {{"lst", {"13800000002"}}, {"lst.txt", two}, {"lst_1条.txt", {"13800000001"}}}},
      {"a final name that is there already: the working name",
       {{"list.txt", two}, {"list_2条.txt", {"earlier"}}},
       {},
       "black.txt",
       {"list.txt"},
       {"list"},
       {{"list.txt", two}, {"list_2条.txt", {"earlier"}}, {"list", two}}},
      {"the final name is an input that comes later, the working name a missing input",
       {{"b.txt", two}, {"b_2条.txt", {"13800000005"}}},
       {},
       "black.txt",
       {"b", "b_2条.txt", "b.txt"},
       {"b(2)", "b_2条_1条.txt"},
       {{"b.txt", two}, {"b_2条.txt", {"13800000005"}}, {"b(2)", two}, {"b_2条_1条.txt", {"13800000005"}}}},
      {"the final name a symbolic link to the input",
       {{"numbers.txt", two}},
       {{"numbers_2条.txt", "numbers.txt"}},
       "black.txt",
       {"numbers.txt"},
       {"numbers"},
       {{"numbers.txt", two}, {"numbers_2条.txt", two}, {"numbers", two}}},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const std::string f = dir.path() + "/";
    for (const auto& [name, lines] : c.files) WriteBytes(f + name, Text(lines));
    for (const auto& [name, target] : c.links) fs::create_symlink(NativePath(target), NativePath(f + name));
    WriteBytes(f + "black.txt", Text({"13900000009"}));
    Blacklist blacklist;
    ASSERT_TRUE(blacklist.Load(f + c.blacklist).ok()) << c.what;
    std::vector<std::string> run_paths = {f + c.blacklist};
    for (const std::string& input : c.inputs) run_paths.push_back(f + input);
    const std::vector<FileIdentity> run_files = RunFiles(run_paths);
    BlacklistFilter filter(Unordered(3), {}, blacklist, table_, rules_);
    Lines listed;
    for (auto input = c.inputs.rbegin(); input != c.inputs.rend(); ++input) {
      FilterFileOutcome outcome =
          FilterAndExportFile(f + *input, f + NameWithoutExtension(*input), filter, run_files, progress_);
      EXPECT_TRUE(outcome.status.ok() || outcome.status.code() == Status::Code::kOpenFailed)
          << c.what << ": " << outcome.status.ToString();
      for (const std::string& path : outcome.listed) listed.push_back(path.substr(f.size()));
    }
    EXPECT_EQ(listed, c.listed) << c.what;
    for (const auto& [name, lines] : c.after) EXPECT_EQ(Read(f + name), lines) << c.what << ": " << name;
    EXPECT_EQ(FolderContents(dir.path()).size(), c.after.size() + 1) << c.what << ": files nobody listed";
  }
}

TEST_F(FilterTest, GroupsScatteredAndRepeatsAcrossTheFile) {
  table_.Store("1380000", "广东::广州");
  table_.Store("1390000", "北京::北京");
  const std::string input = Write(
      "list.txt", {"13800000001", "13900000001", "13800000002", "13900000001", "13800000001", "13800000003"});
  BlacklistOptions options = Unordered(1);
  options.remove_repeats = 1;
  FilterFileOutcome outcome = FilterAndExportFile(
      input, folder() + "list", BlacklistFilter(options, {}, none_, table_, rules_), {}, progress_);
  EXPECT_EQ(outcome.listed, (Lines{folder() + "list_北京_1条.txt", folder() + "list_广东_3条.txt"}));
  EXPECT_EQ(Read(folder() + "list_广东_3条.txt"), (Lines{"13800000001", "13800000002", "13800000003"}));
  EXPECT_EQ(Read(folder() + "list_北京_1条.txt"), (Lines{"13900000001"}));
}

// The re-shuffle draws from the C runtime's generator file by file, in the order of the final names.
TEST_F(FilterTest, ReshuffleDrawsInNameOrder) {
  table_.Store("1380000", "广东::广州");
  table_.Store("1390000", "北京::北京");
  Lines all, guangdong, beijing;
  for (int i = 0; i < 40; ++i) {
    all.push_back(std::to_string((i % 3 ? 13800000000LL : 13900000000LL) + i));
    (i % 3 ? guangdong : beijing).push_back(all.back());
  }
  const std::string input = Write("list.txt", all);
  BlacklistOptions options = Unordered(1);
  options.order = 2;
  CrtSeed(1);
  FilterFileOutcome outcome = FilterAndExportFile(
      input, folder() + "list", BlacklistFilter(options, {}, none_, table_, rules_), {}, progress_);
  ASSERT_EQ(outcome.listed, (Lines{folder() + "list_北京_14条.txt", folder() + "list_广东_26条.txt"}));
  // The same shuffles by hand, 北京 before 广东 in GBK order: i from 1, swapped with a draw from 0 to i.
  CrtSeed(1);
  for (Lines* lines : {&beijing, &guangdong}) {
    for (size_t i = 1; i < lines->size(); ++i) std::swap((*lines)[i], (*lines)[CrtUniform(i)]);
  }
  EXPECT_EQ(Read(outcome.listed[0]), beijing);
  EXPECT_EQ(Read(outcome.listed[1]), guangdong);
}

// Inputs the tool cannot read whole: a message naming the file (none for one that cannot be opened, as
// ever), nothing written, and at once.
TEST_F(FilterTest, InputsThatCannotBeReadLeaveNothing) {
  const HostileFiles hostile;
  const std::string sparse = folder() + "sparse.txt";
  WriteBytes(sparse, "");
  fs::resize_file(NativePath(sparse), uint64_t{200} << 30);
  struct Input {
    std::string path;
    Status::Code code;
  };
  std::vector<Input> inputs = {{HostileFiles::kUnreadable, Status::Code::kReadFailed},
                               {sparse, Status::Code::kTooLarge}};
  for (const std::string& path : hostile.All()) inputs.push_back({path, Status::Code::kOpenFailed});
  const std::string out = folder() + "out/";
  fs::create_directory(NativePath(out));
  BlacklistFilter filter(Unordered(3), {}, none_, table_, rules_);
  TimeLimit limit(60);
  for (const Input& input : inputs) {
    const auto started = std::chrono::steady_clock::now();
    FilterFileOutcome outcome = FilterAndExportFile(input.path, out + "x", filter, {}, progress_);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10)) << input.path;
    EXPECT_EQ(outcome.status.code(), input.code) << input.path;
    EXPECT_EQ(outcome.status.path(), input.path);
    EXPECT_TRUE(outcome.listed.empty()) << input.path;
  }
  EXPECT_TRUE(FolderContents(out).empty());
}

TEST(Blacklist, FilesThatAreNoBlacklistAndFilesThatCannotBeRead) {
  const HostileFiles hostile;
  TempDir dir;
  const std::string sparse = dir / "sparse.txt";
  WriteBytes(sparse, "");
  fs::resize_file(sparse, uint64_t{200} << 30);
  TimeLimit limit(60);
  // No blacklist chosen, none at that name, or nothing a blacklist could be read from: an empty one.
  Lines empty = {"", dir / "missing.txt"};
  for (const std::string& path : hostile.All()) empty.push_back(path);
  for (const std::string& path : empty) {
    Blacklist blacklist;
    EXPECT_TRUE(blacklist.Load(path).ok()) << path;
    EXPECT_EQ(blacklist.size(), 0u) << path;
  }
  // A blacklist that is there but cannot be read whole is refused, not taken in part.
  const std::pair<std::string, Status::Code> refused[] = {
      {HostileFiles::kUnreadable, Status::Code::kReadFailed}, {sparse, Status::Code::kTooLarge}};
  for (const auto& [path, code] : refused) {
    Blacklist blacklist;
    const auto started = std::chrono::steady_clock::now();
    Status loaded = blacklist.Load(path);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10)) << path;
    EXPECT_EQ(loaded.code(), code) << path;
    EXPECT_EQ(loaded.path(), path);
    EXPECT_EQ(blacklist.size(), 0u);
  }
}

// Blacklist lines of every kind: digit texts of every length a key holds and longer ones, blanks, CR,
// empty lines, texts, control bytes, repeats.
const std::vector<std::string> kBlacklistLines = {
    "13800000001",
    " 13800000002",
    "13800000003 ",
    "13800000004\t",
    "",
    "abc",
    "138 0000 0005",
    "12345678901234567890",  // 20 digits: more than a key holds
    "123456789012345",       // 15 digits: the most a key holds
    "1234567890123456",      // 16
    "0013800000006",
    "0",
    "00",
    "号码13800000007",
    "13800000008 ",  // a line is read as it stands, blanks and all (a CR would end it)
    "\t",
    "1380000000\x01",
    "13800000001",  // again
};

// Lines to ask for: the blacklist's own and near misses.
std::vector<std::string> Probes() {
  std::vector<std::string> probes = kBlacklistLines;
  for (const char* probe : {"13800000002", "13800000003", "1380000000", "138000000011",
                            "12345678901234567891", "1234567890123456789", "12345678901234", "013800000006",
                            "000", " ", "号码", "13800000008", "13800000008  ", "1"}) {
    probes.push_back(probe);
  }
  return probes;
}

// The blacklist holds the lines of its file as they were read, whatever they are: it answers as a set of
// those strings would.
TEST(Blacklist, AnswersAsASetOfItsLines) {
  const std::vector<std::string>& lines = kBlacklistLines;
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  TempDir dir;
  const std::string path = dir.Write("black.txt", text);
  Blacklist blacklist;
  ASSERT_TRUE(blacklist.Load(path).ok());
  const std::unordered_set<std::string> model(lines.begin(), lines.end());
  EXPECT_EQ(blacklist.size(), model.size());
  std::vector<std::string> probes = Probes();
  probes.push_back("\n");
  for (const std::string& probe : probes) {
    EXPECT_EQ(blacklist.Contains(probe), model.count(probe) > 0) << testing::PrintToString(probe);
  }
}

// Random digit texts of 1 to 18 digits: every length a key holds and some longer.
std::vector<std::string> RandomDigitTexts(std::mt19937_64& random, int count) {
  std::vector<std::string> texts;
  for (int i = 0; i < count; ++i) texts.push_back(std::to_string(random()).substr(0, 1 + random() % 18));
  return texts;
}

// The whole tool, all regions and carriers: what passes is what a set of the blacklist's strings lets
// through, every line of 7 bytes or more that is not on it, in the input's order. The large input mixes
// texts among many numbers, so that its lines are asked about in both halves of the work and texts
// stand between numbers in each.
TEST_F(FilterTest, FiltersAsASetOfStringsWould) {
  std::mt19937_64 random(11);
  std::vector<std::string> large_black = RandomDigitTexts(random, 20000);
  large_black.insert(large_black.end(), kBlacklistLines.begin(), kBlacklistLines.end());
  std::vector<std::string> large_input = RandomDigitTexts(random, 20000);
  for (int i = 0; i < 20000; i += 3) large_input[static_cast<size_t>(i)] = large_black[random() % large_black.size()];
  for (const std::string& probe : Probes()) large_input[random() % large_input.size()] = probe;
  const struct {
    const char* name;
    std::vector<std::string> black, input;
  } cases[] = {{"small", kBlacklistLines, Probes()}, {"large", large_black, large_input}};
  for (const auto& c : cases) {
    Blacklist blacklist;
    ASSERT_TRUE(blacklist.Load(Write(std::string(c.name) + "-black.txt", c.black)).ok());
    const std::unordered_set<std::string> model(c.black.begin(), c.black.end());
    Lines passed;
    for (const std::string& line : c.input) {
      if (line.size() >= 7 && !model.count(line)) passed.push_back(line);
    }
    FilterFileOutcome outcome =
        FilterAndExportFile(Write(std::string(c.name) + ".txt", c.input), folder() + c.name,
                            BlacklistFilter(Unordered(3), {}, blacklist, table_, rules_), {}, progress_);
    ASSERT_TRUE(outcome.status.ok()) << c.name;
    ASSERT_EQ(outcome.listed, Lines{folder() + c.name + "_" + std::to_string(passed.size()) + "条.txt"});
    EXPECT_EQ(Read(outcome.listed[0]), passed) << c.name;
  }
}

// Many numbers of every length a key holds and some longer, asked for together with as many that are
// not on the list: the same answers as a set of strings.
TEST(Blacklist, AnswersAsASetOfItsLinesWhenLarge) {
  std::mt19937_64 random(7);
  const std::vector<std::string> listed = RandomDigitTexts(random, 20000);
  const std::vector<std::string> others = RandomDigitTexts(random, 20000);
  TempDir dir;
  Blacklist blacklist;
  ASSERT_TRUE(blacklist.Load(dir.Write("black.txt", Text(listed))).ok());
  const std::unordered_set<std::string> model(listed.begin(), listed.end());
  EXPECT_EQ(blacklist.size(), model.size());
  size_t wrong = 0;
  for (const std::vector<std::string>* probes : {&listed, &others}) {
    for (const std::string& probe : *probes) wrong += blacklist.Contains(probe) != (model.count(probe) > 0);
  }
  EXPECT_EQ(wrong, 0u);
}
