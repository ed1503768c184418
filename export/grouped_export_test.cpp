#include "export/grouped_export.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "export/group_labels.h"
#include "framework/files.h"
#include "framework/testing/full_disk.h"
#include "framework/testing/temp_dir.h"
#include "lists/testing/list_helpers.h"

namespace {

std::vector<std::string> FilesIn(const TempDir& dir) {
  std::vector<std::string> names = ListFiles(dir.path(), "");
  std::sort(names.begin(), names.end());
  return names;
}

std::string Read(const std::string& gbk_path) { return TempDir::Read(NativePath(gbk_path)); }

// A labeler that gives entry i the label labels[i] ("-" leaves it out).
EntryLabeler Labels(std::vector<std::string> labels) {
  return [labels = std::move(labels)](std::string_view, int index) -> std::optional<std::string_view> {
    const std::string& label = labels[static_cast<size_t>(index)];
    if (label == "-") return std::nullopt;
    return label;
  };
}

// At most `count` files open in this process while it lives (standard streams and the test's own
// included), as a process with a low limit would have.
class OpenFilesAtMost {
 public:
  explicit OpenFilesAtMost(rlim_t count) {
    getrlimit(RLIMIT_NOFILE, &saved_);
    rlimit limit = saved_;
    limit.rlim_cur = count;
    setrlimit(RLIMIT_NOFILE, &limit);
  }
  ~OpenFilesAtMost() { setrlimit(RLIMIT_NOFILE, &saved_); }

 private:
  rlimit saved_{};
};

}  // namespace

TEST(GroupedExportPass, GroupsScatteredOrContiguousLeftoversAndSkips) {
  TempDir dir;
  dir.Write("out-138", "old\r\n");      // left by an interrupted export: appended to, not counted
  dir.Write("out-139", "13900000009");  // killed in mid-line: the next entry gets a line of its own
  NumberList list = ListOf({"13800000001", "13900000002", "13800000003", "12", "13800000001", "x"});
  NullProgress progress;
  ASSERT_EQ(GroupedExportPass(list, dir / "out-", Labels({"138", "139", "138", "12", "138", "-"}), progress,
                              nullptr),
            ExportResult::kDone);
  EXPECT_EQ(list.Size(), 0);
  EXPECT_EQ(list.KeyCount(), 0);
  EXPECT_EQ(FilesIn(dir), (std::vector<std::string>{"out-12_1条.txt", "out-138_3条.txt", "out-139_1条.txt"}));
  EXPECT_EQ(Read(dir / "out-138_3条.txt"), "old\r\n13800000001\r\n13800000003\r\n13800000001\r\n");
  EXPECT_EQ(Read(dir / "out-139_1条.txt"), "13900000009\r\n13900000002\r\n");
}

TEST(GroupedExportPass, MoreGroupsThanOpenFilesAllowed) {
  TempDir dir;
  NumberList list;
  constexpr int kGroups = 300;
  for (int i = 0; i < 30 * kGroups; ++i)
    list.Append(std::to_string(1000 + i % kGroups) + "-" + std::to_string(i));
  NullProgress progress;
  ExportResult result;
  {
    OpenFilesAtMost limit(32);
    result = GroupedExportPass(list, dir / "g-", PrefixLabeler(4), progress, nullptr);
  }
  ASSERT_EQ(result, ExportResult::kDone);
  EXPECT_EQ(FilesIn(dir).size(), static_cast<size_t>(kGroups));
  std::string expected;
  for (int i = 7; i < 30 * kGroups; i += kGroups) expected += "1007-" + std::to_string(i) + "\r\n";
  EXPECT_EQ(Read(dir / "g-1007_30条.txt"), expected);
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
    CreateFolder(dir / "sub");
    NumberList list = ListOf({"1", "2"});
    NullProgress progress;
    std::string failed;
    ExportResult result =
        GroupedExportPass(list, dir / "sub/out-", Labels({"a", c.label}), progress, &failed);
    EXPECT_EQ(result == ExportResult::kDone, c.names_a_file) << c.label;
    if (c.names_a_file) {
      EXPECT_EQ(Read(FinalName(dir / "sub/out-" + c.label, 1)), "2\r\n") << c.label;
      continue;
    }
    // Refused like a file that cannot be created: the list stays, nothing is renamed, nothing escapes.
    EXPECT_EQ(failed, dir / "sub/out-" + c.label);
    EXPECT_EQ(list.Size(), 2);
    EXPECT_EQ(Read(dir / "sub/out-a"), "1\r\n");
    EXPECT_EQ(ListFiles(dir / "sub", ""), (std::vector<std::string>{"out-a"}));
    EXPECT_TRUE(FilesIn(dir).empty());
  }
}

TEST(GroupedExportPass, FailuresLeaveTheListAndNameNothing) {
  NullProgress progress;
  {
    TempDir dir;
    NumberList list = ListOf({"1", "2", "3"});
    std::string failed;
    EXPECT_EQ(GroupedExportPass(list, dir / "out-", Labels({"a", "missing/b", "a"}), progress, &failed),
              ExportResult::kCreateFailed);
    EXPECT_EQ(failed, dir / "out-missing/b");
    EXPECT_EQ(EntriesOf(list), (std::vector<std::string>{"1", "2", "3"}));
    // The groups before the one that failed are complete in their working files.
    EXPECT_EQ(Read(dir / "out-a"), "1\r\n3\r\n");
  }
  {
    TempDir dir;
    NumberList list;
    for (int i = 0; i < 100000; ++i) list.Append(std::to_string(13800000000LL + i));
    std::string failed;
    ExportResult result;
    {
      FullDiskAfter disk_full(64 * 1024);
      result = GroupedExportPass(list, dir / "out-", PrefixLabeler(3), progress, &failed);
    }
    EXPECT_EQ(result, ExportResult::kWriteFailed);
    EXPECT_EQ(failed, dir / "out-138");
    EXPECT_EQ(list.Size(), 100000);
    EXPECT_EQ(FilesIn(dir), (std::vector<std::string>{"out-138"}));
  }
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
    GroupFileOptions options{dir / "out-", "", batch_bytes};
    GroupFilesWritten written = WriteGroupFiles(list, groups, options, progress);
    ASSERT_EQ(written.result, ExportResult::kDone) << batch_bytes;
    ASSERT_EQ(written.working.size(), expected.size());
    for (uint32_t g = 0; g < groups.group_count(); ++g) {
      EXPECT_EQ(written.working[g], dir / "out-" + groups.Label(g));
      EXPECT_EQ(Read(written.working[g]), expected[groups.Label(g)]) << batch_bytes << " " << groups.Label(g);
    }
  }
}

TEST(WriteGroupFiles, NeverWritesTheFileItMustNot) {
  TempDir dir;
  const std::string input = dir.Write("list", "13800000001\r\n");
  NumberList list = ListOf({"13800000001"});
  EntryGroups groups = GroupEntries(list, Labels({""}));
  NullProgress progress;
  GroupFilesWritten written = WriteGroupFiles(list, groups, {dir / "list", input}, progress);
  ASSERT_EQ(written.result, ExportResult::kDone);
  EXPECT_EQ(written.working, (std::vector<std::string>{dir / "list(2)"}));
  EXPECT_EQ(Read(input), "13800000001\r\n");
  EXPECT_EQ(Read(dir / "list(2)"), "13800000001\r\n");
}
