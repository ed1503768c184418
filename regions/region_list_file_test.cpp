/*
 * Checks the parsing of single lines, with lists that end early and lines that are refused, and
 * then the reading of a file from a temporary folder.
 */
#include "regions/region_list_file.h"

#include <gtest/gtest.h>

#include "framework/testing/temp_dir.h"

TEST(RegionListFile, LinesProvincesAndCities) {
  struct Case {
    const char* line;
    bool parsed;
    const char* province;
    std::vector<std::string> cities;
  };
  const Case cases[] = {
      {"浙江*杭州#宁波#", true, "浙江", {"杭州", "宁波"}},
      {"浙江*杭州#宁波", true, "浙江", {"杭州"}},  // text after the last "#" is ignored
      {"浙江*##宁波#", true, "浙江", {}},          // an empty city ends the list
      {"浙江*杭州##宁波#", true, "浙江", {"杭州"}},
      {"*杭州#", false, "", {}},
      {"浙江杭州#", false, "", {}},
  };
  for (const Case& c : cases) {
    ProvinceCities region;
    ASSERT_EQ(ParseRegionLine(c.line, region), c.parsed) << c.line;
    // For a refused line only the return value is checked.
    if (!c.parsed) continue;
    EXPECT_EQ(region.province, c.province);
    EXPECT_EQ(region.cities, c.cities) << c.line;
  }
}

TEST(RegionListFile, ShortLinesAreDropped) {
  TempDir dir;
  std::vector<std::string> lines;
  // Length alone decides here: "a*b#" is well formed but has 4 bytes and goes, while "12345" has
  // no "*" but 5 bytes and stays.
  ASSERT_TRUE(ReadRegionListFile(dir.Write("add.dat", "a*b#\r\n浙江*杭州#\r\n\r\n12345\n"), lines).ok());
  EXPECT_EQ(lines, (std::vector<std::string>{"浙江*杭州#", "12345"}));
  EXPECT_EQ(ReadRegionListFile(dir / "missing.dat", lines).code(), Status::Code::kOpenFailed);
}
