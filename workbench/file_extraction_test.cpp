#include "workbench/file_extraction.h"

#include <gtest/gtest.h>

#include "framework/testing/fault_injecting_file_system.h"
#include "framework/testing/temp_dir.h"
#include "lists/testing/list_helpers.h"
#include "workbench/testing/cutting_file_system.h"

namespace {

using Entries = std::vector<std::string>;

}  // namespace

// "提取号码" from a file swept over a fault at each of its file-system calls, with both kinds asked for
// (one pass over the file each): the list ends holding everything found in the whole file or as it
// was, never what one pass found before the other failed; a failure names the file.
TEST(ExtractFromFile, EveryFaultLeavesTheListWholeOrComplete) {
  struct Case {
    const char* name;
    std::string contents;
  };
  std::string text;  // over two read blocks
  for (int i = 0; i < 90000; ++i) text += "电话" + std::to_string(13800000000LL + i) + (i % 7 ? "，" : " a@b.com ");
  std::string csv;
  for (int i = 0; i < 2000; ++i) csv += std::to_string(15900000000LL + i) + ",x" + std::to_string(i) + "@c.cn\r\n";
  const Case cases[] = {{"text.txt", text}, {"cells.csv", csv}};
  const std::vector<ItemKind> kinds = {ItemKind::kMobileNumber, ItemKind::kEmailAddress};
  TempDir dir;
  const Entries before = {"13900000000", "号码", "13900000000"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.Write(c.name, c.contents);
    Entries complete;
    {
      NumberList list = ListOf(before);
      NullProgress progress;
      const FileExtraction clean = ExtractFromFile(list, path, kinds, MobileBeginnings(CarrierRules()), progress);
      ASSERT_TRUE(clean.status.ok()) << clean.status.ToString();
      complete = EntriesOf(list);
      ASSERT_GT(complete.size(), before.size() + 1000);
    }
    struct Result {
      FileExtraction extraction;
      Entries entries;
    };
    FaultInjectingFileSystem fs;
    SweepFaults<Result>(
        fs, AllFaults(), [] {},
        [&] {
          NumberList list = ListOf(before);
          NullProgress progress;
          Result result{ExtractFromFile(list, path, kinds, MobileBeginnings(CarrierRules()), progress), EntriesOf(list)};
          EXPECT_TRUE(list.CountsMatchEntries());
          return result;
        },
        [&](const Result& result, const FaultPoint&) {
          EXPECT_EQ(TempDir::Read(path), c.contents);
          const Status& status = result.extraction.status;
          if (status.ok()) {
            EXPECT_TRUE(result.extraction.had_text);
            EXPECT_TRUE(result.entries == complete) << "what a part of the file holds, reported as the whole";
          } else {
            EXPECT_TRUE(result.entries == before) << status.ToString();
            EXPECT_EQ(status.path(), path);
          }
        });
  }
}

// With both kinds asked for, the file is read twice: one cut short between the two passes is a read
// error naming it, and the list keeps nothing of the first pass. (Cut while a pass reads it, it is the
// reader's own error.)
TEST(ExtractFromFile, AFileThatChangesBetweenThePassesIsAReadError) {
  TempDir dir;
  std::string text;
  for (int i = 0; i < 1000; ++i) text += std::to_string(13800000000LL + i) + " a" + std::to_string(i) + "@b.com\n";
  const std::string path = dir / "text.txt";
  // The first open tells which reader the file needs, the second is the numbers' pass.
  for (auto when : {CuttingFileSystem::When::kBeforeTheOpen, CuttingFileSystem::When::kAfterTheOpen}) {
    dir.Write("text.txt", text);
    CuttingFileSystem fs(path, 3, when);
    ScopedFileSystem installed(fs);
    NumberList list = ListOf({"139"});
    NullProgress progress;
    const FileExtraction extraction =
        ExtractFromFile(list, path, {ItemKind::kMobileNumber, ItemKind::kEmailAddress},
                        MobileBeginnings(CarrierRules()), progress);
    ASSERT_TRUE(fs.cut());
    EXPECT_EQ(extraction.status.code(), Status::Code::kReadFailed) << extraction.status.ToString();
    EXPECT_EQ(extraction.status.path(), path);
    EXPECT_EQ(EntriesOf(list), Entries{"139"});
  }
}
