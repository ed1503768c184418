#include "regions/region_table.h"

#include <gtest/gtest.h>

#include "framework/files.h"
#include "framework/testing/temp_dir.h"

namespace {

// A folder of region data files with the given contents (GBK text), named in the order given.
std::string RegionFolder(const TempDir& dir, const std::vector<std::pair<std::string, std::string>>& files) {
  std::string folder = dir / "addrdat/";
  CreateFolder(folder);
  for (const auto& [name, contents] : files) dir.Write("addrdat/" + name, contents);
  return folder;
}

}  // namespace

TEST(RegionTable, RecordsAndLinesThatAreNot) {
  TempDir dir;
  std::string long_field(256, 'x');
  std::string folder =
      RegionFolder(dir, {{"a.dll",
                          "x 1380000 北京 北京\r\n"
                          "1 1380001 浙江 杭州 中国移动 more fields\n"
                          "2 1380002 浙江\n"       // three fields
                          "3 138000 浙江 杭州\n"   // six-digit segment
                          "4 2380000 浙江 杭州\n"  // does not begin with 1
                          "\n# comment\n"
                          "\t5\t1380003\t\t上海  上海\n"  // tabs and runs of blanks separate too
                          "6 1380004 " +
                              long_field + " 杭州\n"},
                         {"notes.txt", "7 1390000 x y\n"}});
  RegionTable table;
  LoadRegionFiles(folder, table);
  EXPECT_EQ(table.pairs().size(), 3u);
  ASSERT_NE(table.Lookup("1380000"), nullptr);
  EXPECT_EQ(*table.Lookup("1380000"), "北京::北京");
  EXPECT_EQ(*table.Lookup("1380001"), "浙江::杭州");
  EXPECT_EQ(*table.Lookup("1380003"), "上海::上海");
  EXPECT_EQ(table.Lookup("1390000"), nullptr);  // only *.dll files are read
  EXPECT_EQ(table.Lookup("138"), nullptr);
}

TEST(RegionTable, TheRecordReadLastWins) {
  TempDir dir;
  std::string folder = RegionFolder(dir, {{"a.dll", "1 1380000 浙江 杭州\n1 1380000 浙江 宁波\n"}});
  RegionTable table;
  LoadRegionFiles(folder, table);
  EXPECT_EQ(*table.Lookup("1380000"), "浙江::宁波");
}

TEST(RegionTable, MissingFolderGivesAnEmptyTable) {
  TempDir dir;
  RegionTable table;
  LoadRegionFiles(dir / "none/", table);
  EXPECT_TRUE(table.pairs().empty());
}

TEST(RegionTable, TheLoaderThreadPublishesTheFlagLast) {
  TempDir dir;
  std::string data;
  for (int i = 0; i < 20000; ++i) data += "1 " + std::to_string(1300000 + i) + " 省 市\n";
  RegionFolder(dir, {{"big.dll", data}});
  SetProgramFolder(dir.path());
  StartRegionLoader();
  RegionTable::Instance().WaitUntilLoaded();
  EXPECT_EQ(RegionTable::Instance().pairs().size(), 20000u);
  RegionTable::Instance().Clear();
  SetProgramFolder("");
}

TEST(RegionTable, TheShippedDataIsComplete) {
  // The build places the region data beside the program.
  const char* build = std::getenv("TALLYVANE_BUILD_DIR");
  ASSERT_NE(build, nullptr);
  RegionTable table;
  LoadRegionFiles(std::string(build) + "/addrdat/", table);
  EXPECT_EQ(table.pairs().size(), 317822u);
  ASSERT_NE(table.Lookup("1380000"), nullptr);
  EXPECT_EQ(*table.Lookup("1380000"), "北京::北京");
}
