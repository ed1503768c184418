/*
 * Checks the province and city labels of entries against a small table.
 */
#include "export/region_label.h"

#include <gtest/gtest.h>

TEST(RegionLabel, ProvinceCityOrOther) {
  RegionTable table;
  table.Store("1380000", "浙江::杭州");
  table.Store("1380001", "浙江::宁波");
  // Known segment without "::": both labels become "其它".
  table.Store("1390000", "无分隔");
  struct Case {
    const char* entry;
    const char* province;
    const char* city;
  };
  // "1380000" is just a segment and is found; "138000", one byte short, is not.
  const Case cases[] = {
      {"13800001234", "浙江", "杭州"}, {"13800011234", "浙江", "宁波"}, {"1380000", "浙江", "杭州"},
      {"13700001234", "其它", "其它"}, {"138000", "其它", "其它"},      {"13900001234", "其它", "其它"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RegionLabel(table, c.entry, false), c.province) << c.entry;
    EXPECT_EQ(RegionLabel(table, c.entry, true), c.city) << c.entry;
  }
}
