/*
 * Checks how radio groups are bounded, and lookup by id, on one hand-built template.
 */
#include "framework/dialog_template.h"

#include <gtest/gtest.h>

TEST(DialogTemplate, RadioGroupRunsFromItsGroupStartToTheNextGroup) {
  DialogTemplate t;
  t.controls = {
      {ControlKind::kRadioButton, 10, "a", {}, kGroup}, {ControlKind::kRadioButton, 11, "b", {}},
      {ControlKind::kRadioButton, 12, "c", {}},         {ControlKind::kRadioButton, 20, "d", {}, kGroup},
      {ControlKind::kRadioButton, 21, "e", {}},         {ControlKind::kButton, 30, "f", {}},
      {ControlKind::kRadioButton, 31, "g", {}},
  };
  EXPECT_EQ(t.RadioGroup(10), (std::vector<int>{10, 11, 12}));
  EXPECT_EQ(t.RadioGroup(12), (std::vector<int>{10, 11, 12}));
  // From 21 the walk back stops at 20, which has kGroup; button 30 ends the run.
  EXPECT_EQ(t.RadioGroup(21), (std::vector<int>{20, 21}));
  // 31 lacks kGroup, but the push button before it stops the walk back.
  EXPECT_EQ(t.RadioGroup(31), (std::vector<int>{31}));
  EXPECT_TRUE(t.RadioGroup(30).empty());
  EXPECT_EQ(t.Find(-1), nullptr);
  ASSERT_NE(t.Find(21), nullptr);
  EXPECT_EQ(t.Find(21)->caption, "e");
}
