/*
 * Checks FolderMemory against real directories and a real settings file. Each test gets its own
 * temporary directory and profile store, makes folders there, passes them through Remember and
 * compares what Recall gives back. Some tests go round Remember and use the store directly, to
 * plant a value or to see what was written.
 */
#include "framework/folder_memory.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "framework/testing/temp_dir.h"

namespace {

constexpr FolderPurpose kEveryPurpose[] = {
    FolderPurpose::kImport,          FolderPurpose::kExtraction,   FolderPurpose::kExport,
    FolderPurpose::kFileToolsInputs, FolderPurpose::kOutputFolder, FolderPurpose::kBlacklistFile,
};

class FolderMemoryTest : public testing::Test {
 protected:
  std::string Folder(const std::string& name) {
    std::filesystem::create_directories(dir_ / name);
    return dir_ / name;
  }
  // Must stay above store_: members are built in declaration order, and the store's path is taken
  // from this directory.
  TempDir dir_;
  ProfileStore store_{dir_ / "profile.ini"};
};

}  // namespace

TEST_F(FolderMemoryTest, EachPurposeKeepsItsOwnFolderAcrossRestarts) {
  FolderMemory memory(store_);
  for (FolderPurpose purpose : kEveryPurpose) EXPECT_EQ(memory.Recall(purpose), std::nullopt);
  int n = 0;
  for (FolderPurpose purpose : kEveryPurpose) {
    // The purposes get f0 to f5 in array order, so two purposes sharing a key would show up as a
    // wrong folder below.
    ASSERT_TRUE(memory.Remember(purpose, Folder("f" + std::to_string(n++))));
  }
  // A later run reads the same file afresh.
  ProfileStore reopened(store_.path());
  // store_ is still alive here, so the values must have reached the file by the time Remember
  // returned.
  FolderMemory later(reopened);
  n = 0;
  for (FolderPurpose purpose : kEveryPurpose) {
    EXPECT_EQ(later.Recall(purpose), dir_ / ("f" + std::to_string(n))) << FolderKey(purpose);
    EXPECT_EQ(reopened.GetProfileString(kFoldersSection, FolderKey(purpose), ""),
              dir_ / ("f" + std::to_string(n)));
    ++n;
  }
}

TEST_F(FolderMemoryTest, AFolderThatIsNoLongerThereIsForgotten) {
  FolderMemory memory(store_);
  std::string gone = Folder("gone");
  ASSERT_TRUE(memory.Remember(FolderPurpose::kExport, gone));
  std::filesystem::remove(gone);
  EXPECT_EQ(memory.Recall(FolderPurpose::kExport), std::nullopt);

  // Replaced by a file of the same name, it is no folder either.
  dir_.Write("gone", "13800000000\r\n");
  EXPECT_EQ(memory.Recall(FolderPurpose::kExport), std::nullopt);
}

TEST_F(FolderMemoryTest, OnlyAbsoluteFoldersAreRecalled) {
  FolderMemory memory(store_);
  // "." does name a folder, so it is the leading-slash check in Recall that turns it away.
  for (const char* stored : {"", ".", "relative", " "}) {
    ASSERT_TRUE(store_.WriteProfileString(kFoldersSection, FolderKey(FolderPurpose::kImport), stored).ok());
    EXPECT_EQ(memory.Recall(FolderPurpose::kImport), std::nullopt) << '"' << stored << '"';
  }
}

TEST_F(FolderMemoryTest, ChineseFolderNamesRoundTrip) {
  FolderMemory memory(store_);
  std::string native = Folder("\xe5\x8f\xb7\xe7\xa0\x81");  // 号码 in UTF-8, the file system's name
  std::string gbk = dir_.path() + "/号码";                  // the same folder as the program names it
  // The directory exists under its UTF-8 name, so recalling the GBK path shows that the folder
  // check converts names.
  ASSERT_TRUE(std::filesystem::is_directory(native));
  ASSERT_TRUE(memory.Remember(FolderPurpose::kBlacklistFile, gbk));
  EXPECT_EQ(memory.Recall(FolderPurpose::kBlacklistFile), gbk);
}

TEST_F(FolderMemoryTest, AFolderNameWithLineBreaksIsNotWrittenIntoTheSettings) {
  FolderMemory memory(store_);
  // Written as it is, this name would end the value at "x" and add a section [Setting] with
  // NumberStr1=99, which the last check would then read.
  std::string crafted = Folder("x\n[Setting]\nNumberStr1=99");
  EXPECT_FALSE(memory.Remember(FolderPurpose::kImport, crafted));
  EXPECT_FALSE(memory.Remember(FolderPurpose::kImport, Folder("y\rz")));
  EXPECT_EQ(memory.Recall(FolderPurpose::kImport), std::nullopt);
  EXPECT_EQ(store_.GetProfileString("Setting", "NumberStr1", "absent"), "absent");
}

TEST_F(FolderMemoryTest, AnUnwritableStoreIsReportedAndChangesNothing) {
  // The parent of profile.ini is a regular file, so the settings file cannot be created.
  ProfileStore unwritable(dir_.Write("not_a_folder", "") + "/profile.ini");
  FolderMemory memory(unwritable);
  EXPECT_FALSE(memory.Remember(FolderPurpose::kImport, Folder("a")));
  // The folder does exist, so a value left in the store's memory by the failed write would be
  // recalled here.
  EXPECT_EQ(memory.Recall(FolderPurpose::kImport), std::nullopt);
}
