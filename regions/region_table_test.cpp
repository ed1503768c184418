#include "regions/region_table.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <set>
#include <vector>

#include "framework/files.h"
#include "framework/testing/temp_dir.h"
#include "regions/region_list_file.h"
#include "regions/region_loader.h"

namespace {

// A folder of region data files with the given contents (GBK text), named in the order given.
std::string RegionFolder(const TempDir& dir, const std::vector<std::pair<std::string, std::string>>& files) {
  std::string folder = dir / "addrdat/";
  CreateFolders(folder);
  for (const auto& [name, contents] : files) dir.Write("addrdat/" + name, contents);
  return folder;
}

std::string TextOf(const RegionTable& table, std::string_view segment) {
  const Region* region = table.Lookup(segment);
  return region ? region->text() : "<none>";
}

std::vector<std::pair<std::string, std::string>> PairsOf(const RegionTable& table) {
  std::vector<std::pair<std::string, std::string>> pairs;
  table.ForEach([&](std::string_view segment, const Region& region) {
    pairs.emplace_back(std::string(segment), region.text());
  });
  return pairs;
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
                         {"B.DLL", "7 1390000 江苏 南京\n"},  // the extension in any case
                         {"notes.txt", "8 1390001 x y\n"}});
  RegionTable table;
  ASSERT_TRUE(LoadRegionFiles(folder, table));
  EXPECT_EQ(table.size(), 4u);
  EXPECT_EQ(TextOf(table, "1380000"), "北京::北京");
  EXPECT_EQ(TextOf(table, "1380001"), "浙江::杭州");
  EXPECT_EQ(TextOf(table, "1380003"), "上海::上海");
  EXPECT_EQ(TextOf(table, "1390000"), "江苏::南京");
  EXPECT_EQ(TextOf(table, "1390001"), "<none>");  // only *.dll files are read
  EXPECT_EQ(TextOf(table, "138"), "<none>");
  EXPECT_EQ(TextOf(table, "13800001234"), "<none>");  // callers cut an entry to its segment
}

TEST(RegionTable, TheRecordReadLastWinsAcrossFiles) {
  TempDir dir;
  std::string folder =
      RegionFolder(dir, {{"a.dll", "1 1380000 浙江 杭州\n1 1380000 浙江 宁波\n1 13a0000 x y\n"}});
  dir.Write("addrdat/b.dll", "1 13a0000 z w\n");
  RegionTable table;
  LoadRegionFiles(folder, table);
  EXPECT_EQ(table.size(), 2u);
  EXPECT_EQ(TextOf(table, "1380000"), "浙江::宁波");
  // Which file the folder lists first decides; either way one pair, of one of the two.
  EXPECT_NE(TextOf(table, "13a0000"), "<none>");
}

TEST(RegionTable, PartsOfARegion) {
  struct Case {
    const char* text;
    bool has_parts;
    const char* province;
    const char* city;
  };
  const Case cases[] = {
      {"浙江::杭州", true, "浙江", "杭州"},
      {"a::b::c", true, "a", "b::c"},  // the first "::" divides
      {"无分隔", false, "无分隔", ""},
  };
  for (const Case& c : cases) {
    Region region(c.text);
    EXPECT_EQ(region.has_parts(), c.has_parts) << c.text;
    EXPECT_EQ(region.province(), c.province) << c.text;
    EXPECT_EQ(region.city(), c.city) << c.text;
  }
}

TEST(RegionTable, SegmentsOfAnyBytesInByteOrder) {
  RegionTable table;
  // Segments that are not "1" and six digits sit beside the digit ones, in one byte order.
  for (const char* segment : {"1999999", "1a00000", "1380000", "1-00000", "1380001",
                              "1\xb1\xb1"
                              "0000",
                              "1000000"}) {
    table.Store(segment, std::string("r") + segment);
  }
  table.Store("1380000", "again");
  EXPECT_EQ(table.size(), 7u);
  std::vector<std::string> order;
  for (const auto& [segment, region] : PairsOf(table)) order.push_back(segment);
  EXPECT_EQ(order, (std::vector<std::string>{"1-00000", "1000000", "1380000", "1380001", "1999999", "1a00000",
                                             "1\xb1\xb1"
                                             "0000"}));
  EXPECT_EQ(TextOf(table, "1380000"), "again");
  EXPECT_EQ(TextOf(table, "1a00000"), "r1a00000");
  EXPECT_EQ(TextOf(table, "1a00001"), "<none>");
  table.Clear();
  EXPECT_EQ(table.size(), 0u);
  EXPECT_TRUE(PairsOf(table).empty());
  EXPECT_EQ(TextOf(table, "1380001"), "<none>");
}

TEST(RegionTable, MissingFolderGivesAnEmptyTable) {
  TempDir dir;
  RegionTable table;
  EXPECT_TRUE(LoadRegionFiles(dir / "none/", table));
  EXPECT_EQ(table.size(), 0u);
}

TEST(RegionLoader, HandsTheTableOutOnlyOnceLoadedAndStopsOnRequest) {
  TempDir dir;
  std::string data;
  for (int i = 0; i < 200000; ++i) data += "1 " + std::to_string(1300000 + i) + " 省 市\n";
  RegionFolder(dir, {{"big.dll", data}});
  SetProgramFolder(dir.path());

  // However soon it is asked for, the table comes complete.
  for (int round = 0; round < 3; ++round) {
    StartRegionLoader();
    EXPECT_EQ(LoadedRegionTable().size(), 200000u);
  }

  // Started again and stopped at once (a script that ends right away): the loader has ended, the table
  // is empty and a reader does not wait.
  for (int round = 0; round < 20; ++round) {
    StartRegionLoader();
    StopRegionLoader();
    EXPECT_EQ(LoadedRegionTable().size(), 0u);
  }
  StopRegionLoader();  // none runs: nothing to wait for
  EXPECT_EQ(LoadedRegionTable().size(), 0u);
  SetProgramFolder("");
}

// A region file that is no region file (a 200 GB sparse file under a .dll name, a FIFO) is passed over at
// once; the other files are read.
TEST(RegionLoader, PassesOverFilesThatAreNoRegionData) {
  TempDir dir;
  std::string folder = RegionFolder(dir, {{"a.dll", "1 1380000 浙江 杭州\n"}, {"huge.dll", ""}});
  std::filesystem::resize_file(dir / "addrdat/huge.dll", uintmax_t{200} << 30);
  mkfifo((dir / "addrdat/fifo.dll").c_str(), 0600);
  RegionTable table;
  EXPECT_TRUE(LoadRegionFiles(folder, table));
  EXPECT_EQ(TextOf(table, "1380000"), "浙江::杭州");
  EXPECT_EQ(table.size(), 1u);
}

TEST(RegionLoader, StopsAtTheNextLine) {
  TempDir dir;
  std::string folder = RegionFolder(dir, {{"a.dll", "1 1380000 浙江 杭州\n1 1380001 浙江 杭州\n"}});
  std::stop_source stop;
  stop.request_stop();
  RegionTable table;
  EXPECT_FALSE(LoadRegionFiles(folder, table, stop.get_token()));
  EXPECT_EQ(table.size(), 0u);
}

// The region data built beside the program from the shipped segment table.
class ShippedRegionData : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    const char* build = std::getenv("TALLYVANE_BUILD_DIR");
    ASSERT_NE(build, nullptr);
    folder_ = std::string(build) + "/";
    table_ = new RegionTable;
    LoadRegionFiles(folder_ + "addrdat/", *table_);
  }
  static void TearDownTestSuite() { delete table_; }
  static std::string folder_;
  static RegionTable* table_;
};
std::string ShippedRegionData::folder_;
RegionTable* ShippedRegionData::table_ = nullptr;

TEST_F(ShippedRegionData, IsComplete) {
  EXPECT_EQ(table_->size(), 317822u);
  EXPECT_EQ(TextOf(*table_, "1380000"), "北京::北京");
}

TEST_F(ShippedRegionData, NamesNameFilesAndOnlyTheirOwnSegments) {
  std::set<std::string> texts;
  table_->ForEach([&](std::string_view, const Region& region) { texts.insert(region.text()); });
  for (const std::string& text : texts) {
    // Every name can be part of a file name: the export by region and the blacklist tool write them.
    EXPECT_EQ(text.find('/'), std::string::npos) << text;
    EXPECT_NE(text.find("::"), std::string::npos) << text;
  }
  EXPECT_TRUE(texts.count("湖北::江汉（天门、仙桃、潜江）区"));
  EXPECT_TRUE(texts.count("青海::海南藏族自治州"));

  // The picker collects a city's segments by looking for its name inside "province::city". A city name
  // found inside another region's text would collect that region's segments too. Only the combined
  // district of three cities holds the names of two of them: its segments may be theirs.
  std::vector<std::string> lines;
  ASSERT_TRUE(ReadRegionListFile(folder_ + "add.dat", lines).ok());
  std::map<std::string, std::set<std::string>> foreign;  // city -> other region texts holding its name
  size_t cities = 0;
  for (const std::string& line : lines) {
    ProvinceCities entry;
    ASSERT_TRUE(ParseRegionLine(line, entry)) << line;
    for (const std::string& city : entry.cities) {
      ++cities;
      const std::string own = entry.province + "::" + city;
      EXPECT_TRUE(texts.count(own)) << own << " is listed in add.dat but holds no segment";
      for (const std::string& text : texts) {
        if (text != own && text.find(city) != std::string::npos) foreign[city].insert(text);
      }
    }
  }
  EXPECT_EQ(cities, texts.size());
  const std::set<std::string> combined = {"湖北::江汉（天门、仙桃、潜江）区"};
  EXPECT_EQ(foreign, (std::map<std::string, std::set<std::string>>{{"仙桃", combined}, {"潜江", combined}}));
}
