#include "framework/profile_store.h"

#include <gtest/gtest.h>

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
  ASSERT_TRUE(store.WriteProfileString("Setting", "NumberStr1", "13;14"));
  ASSERT_TRUE(store.WriteProfileInt("Settings", "nlineNum", -7));
  ASSERT_TRUE(store.WriteProfileString("Settings", "splitStr", " "));
  ASSERT_TRUE(store.WriteProfileString("Settings", "empty", ""));
  ASSERT_TRUE(store.WriteProfileString("Settings", "cn", "中国移动"));
  EXPECT_EQ(store.GetProfileString("SETTING", "numberstr1", ""), "13;14");
  EXPECT_EQ(store.GetProfileInt("settings", "NLINENUM", 0), -7);
  EXPECT_EQ(store.GetProfileString("Settings", "splitStr", ","), " ");
  EXPECT_EQ(store.GetProfileString("Settings", "empty", "d"), "");
  EXPECT_EQ(store.GetProfileString("Settings", "cn", ""), "中国移动");
  // "Setting" and "Settings" are different sections.
  EXPECT_EQ(store.GetProfileString("Settings", "NumberStr1", "none"), "none");

  ASSERT_TRUE(store.WriteProfileString("setting", "NUMBERSTR1", ""));
  EXPECT_EQ(store.GetProfileString("Setting", "NumberStr1", "default"), "");
}

TEST(ProfileStore, KeepsLinesItDoesNotKnow) {
  TempDir dir;
  std::string path =
      dir.Write("k.ini", "; comment\r\n[Other]\r\nx = 1\r\n\r\n[Settings]\r\nnlineNum=abc\r\n");
  ProfileStore store(path);
  EXPECT_EQ(store.GetProfileInt("Other", "X", 9), 1);
  EXPECT_EQ(store.GetProfileInt("Settings", "nlineNum", 9), 0);  // a value that is no number reads as 0
  ASSERT_TRUE(store.WriteProfileInt("Other", "y", 2));
  std::string text = TempDir::Read(path);
  EXPECT_NE(text.find("; comment"), std::string::npos);
  EXPECT_LT(text.find("y=2"), text.find("[Settings]"));
  EXPECT_EQ(store.GetProfileInt("Other", "y", 0), 2);
}

TEST(ProfileStore, CreatesItsFolder) {
  TempDir dir;
  ProfileStore store(dir / "config/sub/t.ini");
  EXPECT_TRUE(store.WriteProfileInt("S", "k", 3));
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
    EXPECT_FALSE(store.WriteProfileInt("Settings", "nlineNum", 1)) << path;
    EXPECT_FALSE(std::filesystem::is_regular_file(path)) << path;
  }
}

TEST(ProfileStore, ValuesThatCannotStandOnOneLineAreRefused) {
  TempDir dir;
  ProfileStore store(dir / "p.ini");
  ASSERT_TRUE(store.WriteProfileString("Settings", "StrPath", "/home/a"));
  const std::string before = TempDir::Read(dir / "p.ini");
  const std::string refused[] = {
      "/tmp/x\n[Setting]\nNumberStr1=99",  // a folder name that would add a section and a key
      "/tmp/x\r\nbDeleteFlag=1",
      "a\rb",
      std::string("a\0b", 3),
  };
  for (const std::string& value : refused) {
    EXPECT_FALSE(store.WriteProfileString("Settings", "StrPath", value)) << value;
    EXPECT_FALSE(store.WriteProfileString("Settings", value, "1")) << "a key: " << value;
  }
  EXPECT_EQ(TempDir::Read(dir / "p.ini"), before);
  EXPECT_EQ(store.GetProfileString("Settings", "StrPath", ""), "/home/a");
  EXPECT_EQ(store.GetProfileString("Setting", "NumberStr1", "none"), "none");
}
