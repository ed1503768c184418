#include "lists/entry_groups.h"

#include <gtest/gtest.h>

#include "lists/testing/list_helpers.h"

namespace {

using Indices = std::vector<uint32_t>;

// The indices of the entries of `group`, ascending.
Indices MembersOf(const EntryGroups& groups, uint32_t group) {
  Indices members;
  for (size_t i = 0; i < groups.entry_count(); ++i) {
    if (groups.GroupOf(i) == group) members.push_back(static_cast<uint32_t>(i));
  }
  return members;
}

}  // namespace

TEST(EntryGroups, ScatteredAndContiguousGroupsKeepTheirOrder) {
  // Labels per entry; "-" leaves the entry out.
  struct Case {
    std::vector<std::string> labels;
    std::vector<std::string> groups;  // in the order of their first entries
    std::vector<Indices> members;
    std::vector<std::string> by_label;
  };
  const Case cases[] = {
      {{"b", "a", "b", "-", "c", "a", "b"}, {"b", "a", "c"}, {{0, 2, 6}, {1, 5}, {4}}, {"a", "b", "c"}},
      {{"x", "x", "x", "y", "y"}, {"x", "y"}, {{0, 1, 2}, {3, 4}}, {"x", "y"}},
      // Byte order: 10 before 2, the empty label first, a GBK label after every ASCII one.
      {{"2", "", "10", "浙江", "2"},
       {"2", "", "10", "浙江"},
       {{0, 4}, {1}, {2}, {3}},
       {"", "10", "2", "浙江"}},
      {{"-", "-"}, {}, {}, {}},
      {{}, {}, {}, {}},
  };
  for (const Case& c : cases) {
    EntryGroups groups;
    for (const std::string& label : c.labels) {
      if (label == "-") {
        groups.Skip();
      } else {
        groups.Add(label);
      }
    }
    EXPECT_EQ(groups.entry_count(), c.labels.size());
    ASSERT_EQ(groups.group_count(), c.groups.size());
    size_t grouped = 0;
    for (uint32_t g = 0; g < groups.group_count(); ++g) {
      EXPECT_EQ(groups.Label(g), c.groups[g]);
      EXPECT_EQ(MembersOf(groups, g), c.members[g]) << c.groups[g];
      EXPECT_EQ(groups.Size(g), c.members[g].size()) << c.groups[g];
      grouped += c.members[g].size();
    }
    EXPECT_EQ(groups.grouped_count(), grouped);
    std::vector<std::string> by_label;
    for (uint32_t g : groups.InLabelOrder()) by_label.push_back(groups.Label(g));
    EXPECT_EQ(by_label, c.by_label);
  }
}

TEST(EntryGroups, GroupEntriesOfAList) {
  NumberList list = ListOf({"13800000001", "abc", "13900000002", "13800000003", "13800000001"});
  // The labeler sees each entry's text and index; the label view may point into a buffer it reuses.
  std::string buffer;
  EntryGroups groups =
      GroupEntries(list, [&](std::string_view text, int index) -> std::optional<std::string_view> {
        if (index == 4) return std::nullopt;
        buffer.assign(text.substr(0, 3));
        return buffer;
      });
  ASSERT_EQ(groups.group_count(), 3u);
  EXPECT_EQ(groups.Label(0), "138");
  EXPECT_EQ(MembersOf(groups, 0), (Indices{0, 3}));
  EXPECT_EQ(groups.Label(1), "abc");
  EXPECT_EQ(groups.Label(2), "139");
  EXPECT_EQ(groups.grouped_count(), 4u);
  EXPECT_EQ(groups.entry_count(), 5u);
}
