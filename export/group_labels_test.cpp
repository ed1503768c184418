/*
 * Checks the labels at their edges: cuts inside double-byte characters, entries shorter than a
 * segment, and regions without a separator. The repeat test runs its labeler through GroupEntries,
 * so it also covers group order and entries left out.
 */
#include "export/group_labels.h"

#include <gtest/gtest.h>

#include "lists/testing/list_helpers.h"

TEST(GroupLabels, PrefixNeverEndsInsideACharacter) {
  struct Case {
    const char* entry;
    size_t length;
    const char* label;
  };
  // Lengths count bytes, and the expected labels need two bytes per Chinese character; in UTF-8,
  // where 中 takes three, the cuts would fall elsewhere.
  const Case cases[] = {
      {"13800001234", 3, "138"},  {"13800001234", 11, "13800001234"},
      {"1380000", 11, "1380000"},  // shorter than N: the whole entry
      {"138中国", 4, "138"},       // the cut would split 中
      {"138中国", 5, "138中"},    {"中国", 1, ""},
      {"孿a", 2, "孿"},  // 8C 5C: the second byte is "\" and still part of the character
  };
  for (const Case& c : cases)
    EXPECT_EQ(PrefixLabel(c.entry, c.length), c.label) << c.entry << " " << c.length;
}

TEST(GroupLabels, ProvinceCityOrOther) {
  RegionTable table;
  table.Store("1380000", "浙江::杭州");
  table.Store("1380001", "浙江::宁波");
  table.Store("1390000", "无分隔");
  struct Case {
    const char* entry;
    const char* province;
    const char* city;
  };
  // "138000" is one digit short of a stored segment, and the region of 1390000 has no "::", so
  // both give the fallback label.
  const Case cases[] = {
      {"13800001234", "浙江", "杭州"}, {"13800011234", "浙江", "宁波"}, {"1380000", "浙江", "杭州"},
      {"13700001234", "其它", "其它"}, {"138000", "其它", "其它"},      {"13900001234", "其它", "其它"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RegionLabel(table, c.entry, false), c.province) << c.entry;
    EXPECT_EQ(RegionLabel(table, c.entry, true), c.city) << c.entry;
  }
}

TEST(GroupLabels, RepeatCountLabelsEachTextOnceAtItsFirstCopy) {
  NumberList list = ListOf({"A", "B", "A", "C", "A", "B"});
  EntryGroups groups = GroupEntries(list, RepeatCountLabeler(list));
  std::vector<std::string> labels;
  for (uint32_t g = 0; g < groups.group_count(); ++g) {
    labels.push_back(groups.Label(g));
    // Holds because A, B and C have different counts; texts with equal counts would share a group.
    EXPECT_EQ(groups.Size(g), 1u);
  }
  EXPECT_EQ(labels, (std::vector<std::string>{"重复3次", "重复2次", "重复1次"}));
  std::vector<uint32_t> group_of;
  for (size_t i = 0; i < groups.entry_count(); ++i) group_of.push_back(groups.GroupOf(i));
  const uint32_t none = EntryGroups::kNoGroup;
  // Indexes 2, 4 and 5 are later copies of A and B.
  EXPECT_EQ(group_of, (std::vector<uint32_t>{0, 1, none, 2, none, none}));
}
