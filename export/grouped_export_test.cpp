#include "export/grouped_export.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "export/group_labels.h"
#include "export/testing/export_sweep.h"
#include "framework/files.h"
#include "framework/testing/temp_dir.h"
#include "lists/testing/list_helpers.h"
#include "regions/region_table.h"

namespace {

std::vector<std::string> FilesIn(const TempDir& dir) { return NamesIn(dir.path()); }

// A labeler that gives entry i the label labels[i] ("-" leaves it out).
EntryLabeler Labels(std::vector<std::string> labels) {
  return [labels = std::move(labels)](std::string_view, int index) -> std::optional<std::string_view> {
    const std::string& label = labels[static_cast<size_t>(index)];
    if (label == "-") return std::nullopt;
    return label;
  };
}

}  // namespace

TEST(GroupedExportPass, GroupsScatteredOrContiguousLeftoversAndSkips) {
  TempDir dir;
  dir.Write("out-138", "old\r\n");      // left by an interrupted export: taken in, not counted
  dir.Write("out-139", "13900000009");  // killed in mid-line: the next entry gets a line of its own
  NumberList list = ListOf({"13800000001", "13900000002", "13800000003", "12", "13800000001", "x"});
  NullProgress progress;
  ASSERT_TRUE(GroupedExportPass(list, dir / "out-", Labels({"138", "139", "138", "12", "138", "-"}), progress).ok());
  EXPECT_EQ(list.Size(), 0);
  EXPECT_EQ(list.KeyCount(), 0);
  EXPECT_EQ(FilesIn(dir), (std::vector<std::string>{"out-12_1条.txt", "out-138_3条.txt", "out-139_1条.txt"}));
  EXPECT_EQ(ReadGbkPath(dir / "out-138_3条.txt"), "old\r\n13800000001\r\n13800000003\r\n13800000001\r\n");
  EXPECT_EQ(ReadGbkPath(dir / "out-139_1条.txt"), "13900000009\r\n13900000002\r\n");
}

// However many groups there are, one file is open at a time: counted from the calls the file system sees.
TEST(GroupedExportPass, OneFileOpenAtATime) {
  TempDir dir;
  NumberList list;
  constexpr int kGroups = 300;
  for (int i = 0; i < 30 * kGroups; ++i) list.Append(std::to_string(1000 + i % kGroups) + "-" + std::to_string(i));
  NullProgress progress;
  FaultInjectingFileSystem fs;
  {
    ScopedFileSystem installed(fs);
    ASSERT_TRUE(GroupedExportPass(list, dir / "g-", PrefixLabeler(4), progress).ok());
  }
  int open = 0, most = 0;
  for (const std::string& call : fs.log()) {
    if (call.starts_with("create ") || call.starts_with("append ") || call.starts_with("open ")) most = std::max(most, ++open);
    if (call.starts_with("close ")) --open;
  }
  EXPECT_EQ(most, 1);
  EXPECT_EQ(FilesIn(dir).size(), static_cast<size_t>(kGroups));
  std::string expected;
  for (int i = 7; i < 30 * kGroups; i += kGroups) expected += "1007-" + std::to_string(i) + "\r\n";
  EXPECT_EQ(ReadGbkPath(dir / "g-1007_30条.txt"), expected);
}

TEST(GroupedExportPass, LabelsThatNameAFileOfTheFolder) {
  struct Case {
    std::string label;
    bool names_a_file;
  };
  const Case cases[] = {
      {"孿", true},    // 8C 5C: a character whose second byte is "\"
      {"a\\b", true},  // "\" separates nothing here
      {"...", true},
      {"", true},
      {"a/b", false},
      {"/", false},
      {".", false},
      {"..", false},
      {"\x81/", false},  // a lone first byte does not hide the "/" after it
      {std::string("a\0b", 3), false},
  };
  for (const Case& c : cases) {
    TempDir dir;
    CreateFolders(dir / "sub");
    NumberList list = ListOf({"1", "2"});
    NullProgress progress;
    const Status status = GroupedExportPass(list, dir / "sub/out-", Labels({"a", c.label}), progress);
    EXPECT_EQ(status.ok(), c.names_a_file) << c.label;
    if (c.names_a_file) {
      EXPECT_EQ(ReadGbkPath(FinalName(dir / "sub/out-" + c.label, 1)), "2\r\n") << c.label;
      continue;
    }
    // Refused before anything is written, naming the label: the list stays, nothing escapes.
    EXPECT_EQ(status.code(), Status::Code::kBadFileName);
    EXPECT_EQ(status.detail(), c.label);
    EXPECT_EQ(status.path(), dir / "sub/out-" + c.label);
    EXPECT_EQ(list.Size(), 2);
    EXPECT_TRUE(NamesIn(dir / "sub").empty());
    EXPECT_TRUE(FilesIn(dir).empty());
  }
}

// One region label that cannot name a file: the export by city fails naming it, and the list is whole.
TEST(GroupedExportPass, ACityThatCannotNameAFile) {
  RegionTable table;
  table.Store("1380000", "浙江::杭州");
  table.Store("1390000", "某省::甲/乙");
  TempDir dir;
  NumberList list = ListOf({"13800001111", "13900002222", "13800003333"});
  NullProgress progress;
  const Status status = GroupedExportPass(list, dir / "out-", RegionLabeler(table, true), progress);
  EXPECT_EQ(status.code(), Status::Code::kBadFileName);
  EXPECT_EQ(status.detail(), "甲/乙");
  EXPECT_NE(StatusMessage(status).find("甲/乙"), std::string::npos) << StatusMessage(status);
  EXPECT_EQ(EntriesOf(list), (std::vector<std::string>{"13800001111", "13900002222", "13800003333"}));
  EXPECT_TRUE(FilesIn(dir).empty());
  // By province the same entries name files well.
  ASSERT_TRUE(GroupedExportPass(list, dir / "out-", RegionLabeler(table, false), progress).ok());
  EXPECT_EQ(FilesIn(dir), (std::vector<std::string>{"out-某省_1条.txt", "out-浙江_2条.txt"}));
}

TEST(GroupedExportPass, AWorkingFileThatCannotBeCreatedTakesBackTheOthers) {
  TempDir dir;
  dir.Write("out-a", "old\r\n");
  // A name that is taken but cannot be created under: a link into a folder that does not exist.
  std::filesystem::create_symlink(dir / "missing/x", dir / "out-b");
  NumberList list = ListOf({"1", "2", "3"});
  NullProgress progress;
  const Status status = GroupedExportPass(list, dir / "out-", Labels({"a", "b", "a"}), progress);
  EXPECT_EQ(status.code(), Status::Code::kCreateFailed);
  EXPECT_EQ(status.path(), dir / "out-b");
  EXPECT_EQ(EntriesOf(list), (std::vector<std::string>{"1", "2", "3"}));
  // The leftover is as it was, and the group written before the failure is no longer in any file.
  EXPECT_EQ(FilesIn(dir), (std::vector<std::string>{"out-a"}));
  EXPECT_EQ(ReadGbkPath(dir / "out-a"), "old\r\n");
}

// However little may be held in memory, each file receives its group's entries in list order: groups
// gathered many to a batch, one to a batch, or too large for one and written straight from the list.
TEST(WriteGroupFiles, TheSameFilesWhateverTheBatchSize) {
  NumberList list;
  std::vector<std::string> labels;
  for (int i = 0; i < 400; ++i) {
    list.Append(std::to_string(13800000000LL + i));
    labels.push_back(i % 3 == 0 ? "big" : std::to_string(i % 7));
  }
  EntryGroups groups = GroupEntries(list, Labels(labels));
  std::map<std::string, std::string> expected;
  for (int i = 0; i < 400; ++i) expected[labels[i]] += std::to_string(13800000000LL + i) + "\r\n";
  for (size_t batch_bytes : {size_t{1}, size_t{40}, size_t{700}, size_t{1} << 20}) {
    TempDir dir;
    NullProgress progress;
    GroupFileOptions options{dir / "out-", {}, batch_bytes};
    std::vector<std::string> working;
    ASSERT_TRUE(WriteGroupFiles(list, groups, options, progress, working).ok()) << batch_bytes;
    ASSERT_EQ(working.size(), expected.size());
    for (uint32_t g = 0; g < groups.group_count(); ++g) {
      EXPECT_EQ(working[g], dir / "out-" + groups.Label(g));
      EXPECT_EQ(ReadGbkPath(working[g]), expected[groups.Label(g)]) << batch_bytes << " " << groups.Label(g);
    }
  }
}

TEST(WriteGroupFiles, NeverWritesTheFileItMustNot) {
  TempDir dir;
  const std::string input = dir.Write("list", "13800000001\r\n");
  NumberList list = ListOf({"13800000001"});
  EntryGroups groups = GroupEntries(list, Labels({""}));
  NullProgress progress;
  std::vector<FileIdentity> inputs;
  ASSERT_TRUE(IdentifyFiles({input}, inputs).ok());
  std::vector<std::string> working;
  ASSERT_TRUE(WriteGroupFiles(list, groups, {dir / "list", inputs}, progress, working).ok());
  EXPECT_EQ(working, (std::vector<std::string>{dir / "list(2)"}));
  EXPECT_EQ(ReadGbkPath(input), "13800000001\r\n");
  EXPECT_EQ(ReadGbkPath(dir / "list(2)"), "13800000001\r\n");
}

// Every call of the pass failed in turn, by each kind of fault (TextExportSweep says what holds): all
// or nothing, leftovers taken in only by a pass that succeeds.
TEST(GroupedExportPass, FaultSweep) {
  NullProgress progress;
  const std::vector<std::string> scattered = {"13800000001", "13900000002", "13800000003", "12", "13800000001"};
  const TextExportCase cases[] = {
      {"by prefix, beside leftovers",
       {{"out-138", "old\r\n"}, {"out-139", "13900000009"}, {"out-138_3条.txt", "a\r\nb\r\nc\r\n"}},
       scattered,
       [&](NumberList& list, const std::string& dir) {
         return GroupedExportPass(list, dir + "/out-", PrefixLabeler(3), progress);
       },
       {"out-138", "out-139"}},
      {"by repeat count",
       {},
       scattered,
       [&](NumberList& list, const std::string& dir) {
         return GroupedExportPass(list, dir + "/out-", RepeatCountLabeler(list), progress);
       }},
      {"the groups of a tool beside its input, a batch at a time",
       {{"in-138", "13800000001\r\n"}, {"in-139", "x\r\n"}},
       scattered,
       [&](NumberList& list, const std::string& dir) {
         std::vector<FileIdentity> inputs;
         TV_RETURN_IF_ERROR(IdentifyFiles({dir + "/in-138"}, inputs));
         const EntryGroups groups = GroupEntries(list, PrefixLabeler(3));
         std::vector<std::string> working;
         TV_RETURN_IF_ERROR(WriteGroupFiles(list, groups, {dir + "/in-", inputs, 1}, progress, working));
         list.Clear();
         return Status::Ok();
       },
       {"in-139"}},
  };
  for (const TextExportCase& c : cases) SweepTextExport(c);
}

// A file of a group's name larger than this machine's memory is no leftover of ours (a 200 GB sparse
// file): refused at once, naming it, rather than copied until the disk is full.
TEST(GroupedExportPass, ALeftoverLargerThanMemoryIsRefused) {
  TempDir dir;
  const std::string leftover = dir.Write("out-138", "");
  std::filesystem::resize_file(leftover, uintmax_t{200} << 30);
  NumberList list = ListOf({"13800000001", "13900000002"});
  NullProgress progress;
  const Status status = GroupedExportPass(list, dir / "out-", PrefixLabeler(3), progress);
  EXPECT_EQ(status.code(), Status::Code::kTooLarge);
  EXPECT_EQ(status.path(), leftover);
  EXPECT_EQ(list.Size(), 2);
  // Only the leftover is there, as it was (its bytes are not read here: there are too many).
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()), 1);
  EXPECT_EQ(std::filesystem::file_size(leftover), uintmax_t{200} << 30);
}
