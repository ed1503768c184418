#include "framework/profile_store.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "framework/testing/fault_injecting_file_system.h"
#include "framework/testing/hostile_files.h"
#include "framework/testing/temp_dir.h"
#include "framework/testing/time_limit.h"

TEST(ProfileStore, MissingKeysGiveTheDefault) {
  TempDir dir;
  ProfileStore store(dir / "absent.ini");
  EXPECT_EQ(store.GetProfileInt("Settings", "nlineNum", 5), 5);
  EXPECT_EQ(store.GetProfileString("Setting", "NumberStr1", "13;14;15;18"), "13;14;15;18");
}

TEST(ProfileStore, ValuesRoundTripAndNamesIgnoreCase) {
  TempDir dir;
  ProfileStore store(dir / "a.ini");
  ASSERT_TRUE(store.WriteProfileString("Setting", "NumberStr1", "13;14").ok());
  ASSERT_TRUE(store.WriteProfileInt("Settings", "nlineNum", -7).ok());
  ASSERT_TRUE(store.WriteProfileString("Settings", "splitStr", " ").ok());
  ASSERT_TRUE(store.WriteProfileString("Settings", "empty", "").ok());
  ASSERT_TRUE(store.WriteProfileString("Settings", "cn", "中国移动").ok());
  EXPECT_EQ(store.GetProfileString("SETTING", "numberstr1", ""), "13;14");
  EXPECT_EQ(store.GetProfileInt("settings", "NLINENUM", 0), -7);
  EXPECT_EQ(store.GetProfileString("Settings", "splitStr", ","), " ");
  EXPECT_EQ(store.GetProfileString("Settings", "empty", "d"), "");
  EXPECT_EQ(store.GetProfileString("Settings", "cn", ""), "中国移动");
  // "Setting" and "Settings" are different sections.
  EXPECT_EQ(store.GetProfileString("Settings", "NumberStr1", "none"), "none");

  ASSERT_TRUE(store.WriteProfileString("setting", "NUMBERSTR1", "").ok());
  EXPECT_EQ(store.GetProfileString("Setting", "NumberStr1", "default"), "");
}

TEST(ProfileStore, KeepsLinesItDoesNotKnow) {
  TempDir dir;
  std::string path =
      dir.Write("k.ini", "; comment\r\n[Other]\r\nx = 1\r\n\r\n[Settings]\r\nnlineNum=abc\r\n");
  ProfileStore store(path);
  EXPECT_EQ(store.GetProfileInt("Other", "X", 9), 1);
  EXPECT_EQ(store.GetProfileInt("Settings", "nlineNum", 9), 0);  // a value that is no number reads as 0
  ASSERT_TRUE(store.WriteProfileInt("Other", "y", 2).ok());
  std::string text = TempDir::Read(path);
  EXPECT_NE(text.find("; comment"), std::string::npos);
  EXPECT_LT(text.find("y=2"), text.find("[Settings]"));
  EXPECT_EQ(store.GetProfileInt("Other", "y", 0), 2);
}

TEST(ProfileStore, CreatesItsFolder) {
  TempDir dir;
  ProfileStore store(dir / "config/sub/t.ini");
  EXPECT_TRUE(store.WriteProfileInt("S", "k", 3).ok());
  EXPECT_EQ(store.GetProfileInt("S", "k", 0), 3);
}

// A settings path naming a FIFO, a socket or a device neither hangs nor grows; it reads as empty and
// takes no writes (the device or pipe is never replaced by a regular file).
TEST(ProfileStore, OnlyARegularFileIsASettingsFile) {
  TimeLimit limit(10);
  HostileFiles hostile;
  for (const std::string& path : hostile.All()) {
    ProfileStore store(path);
    EXPECT_EQ(store.GetProfileInt("Settings", "nlineNum", 5), 5) << path;
    EXPECT_FALSE(store.WriteProfileInt("Settings", "nlineNum", 1).ok()) << path;
    EXPECT_FALSE(std::filesystem::is_regular_file(path)) << path;
  }
}

TEST(ProfileStore, ValuesThatCannotStandOnOneLineAreRefused) {
  TempDir dir;
  ProfileStore store(dir / "p.ini");
  ASSERT_TRUE(store.WriteProfileString("Settings", "StrPath", "/home/a").ok());
  const std::string before = TempDir::Read(dir / "p.ini");
  const std::string refused[] = {
      "/tmp/x\n[Setting]\nNumberStr1=99",  // a folder name that would add a section and a key
      "/tmp/x\r\nbDeleteFlag=1",
      "a\rb",
      std::string("a\0b", 3),
  };
  for (const std::string& value : refused) {
    EXPECT_FALSE(store.WriteProfileString("Settings", "StrPath", value).ok()) << value;
    EXPECT_FALSE(store.WriteProfileString("Settings", value, "1").ok()) << "a key: " << value;
  }
  EXPECT_EQ(TempDir::Read(dir / "p.ini"), before);
  EXPECT_EQ(store.GetProfileString("Settings", "StrPath", ""), "/home/a");
  EXPECT_EQ(store.GetProfileString("Setting", "NumberStr1", "none"), "none");
}

// A settings file that exists but cannot be read is never rewritten: the new file would hold the one key
// being saved and every other setting would be gone. The write fails, naming the file.
TEST(ProfileStore, AFileThatCannotBeReadIsNeverRewritten) {
  TempDir dir;
  const std::string path = dir.Write("t.ini", "[Setting]\r\nNumberStr1=13;15\r\n[Settings]\r\nnlineNum=4\r\n");
  const std::string before = TempDir::Read(path);
  ProfileStore store(path);
  FaultInjectingFileSystem fs;
  ScopedFileSystem installed(fs);
  for (int64_t call : {2, 3}) {  // the open of the file, its first read (its kind is looked at first)
    fs.FailCall(call, FaultInjectingFileSystem::Fault::kError);
    Status saved = store.WriteProfileInt("Settings", "nlineNum", 9);
    EXPECT_FALSE(saved.ok()) << call;
    EXPECT_EQ(saved.path(), path);
    EXPECT_EQ(TempDir::Read(path), before) << call;
  }
  fs.FailCall(0, FaultInjectingFileSystem::Fault::kError);
  EXPECT_EQ(store.GetProfileString("Setting", "NumberStr1", ""), "13;15");
}

// Whatever call of a save fails, the settings file holds the old settings or the new ones, whole.
TEST(ProfileStore, ASaveIsAllOrNothing) {
  TempDir dir;
  const std::string old_text = "[Setting]\r\nNumberStr1=13;15\r\n";
  FaultInjectingFileSystem fs;
  SweepFaults<Status>(
      fs, AllFaults(), [&] { dir.Write("s.ini", old_text); },
      [&] { return ProfileStore(dir / "s.ini").WriteProfileInt("Settings", "nlineNum", 9); },
      [&](const Status& saved, const FaultPoint&) {
        const std::string now = TempDir::Read(dir / "s.ini");
        EXPECT_EQ(now, saved.ok() ? old_text + "[Settings]\r\nnlineNum=9\r\n" : old_text);
      });
}

// A file far larger than any settings file (a 200 GB sparse file under its name) is refused at once.
TEST(ProfileStore, AHugeFileIsNoSettingsFile) {
  TimeLimit limit(10);
  TempDir dir;
  const std::string path = dir / "huge.ini";
  std::ofstream(path).close();
  std::filesystem::resize_file(path, uintmax_t{200} << 30);
  ProfileStore store(path);
  EXPECT_EQ(store.GetProfileInt("Settings", "nlineNum", 5), 5);
  EXPECT_EQ(store.WriteProfileInt("Settings", "nlineNum", 1).code(), Status::Code::kTooLarge);
  EXPECT_EQ(std::filesystem::file_size(path), uintmax_t{200} << 30);
}
