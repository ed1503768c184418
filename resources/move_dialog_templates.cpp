// The dialogs of the move buttons between the two lists.
#include "resources/resource_ids.h"
#include "resources/template_parts.h"
#include "resources/templates.h"

// Position 1 is the fixed "1" and each later position gets its own edit, so a pattern is read box
// by box instead of as one string.
DialogTemplate DigitPatternTemplate() {
  DialogTemplate t = DialogBase(resource::kDigitPatternDialog, "按号码数值特征移动号码", 252, 126);
  t.controls.push_back(Label("移动符合下列条件的号码:", 10, 8, 200));
  t.controls.push_back({ControlKind::kStatic, -1, "1", Rect::FromSize(18, 24, 10, 10), kCentered});
  // Positions 2 to 11 in the grouping 3-4-4 of written mobile numbers.
  const int x_of[10] = {30, 46, 72, 88, 104, 120, 146, 162, 178, 194};
  // Edit i stands for number position i + 2: i = 0 is position 2 at x 30, i = 9 is position 11 at
  // x 194. The ids skip values (1035, 1038, 1040), so they must come from kPositionEdits and not
  // from adding i to the first. Boxes step 16 units inside a group and 26 between groups.
  for (int i = 0; i < 10; ++i) {
    t.controls.push_back({ControlKind::kEdit, digit_pattern::kPositionEdits[i], "",
                          Rect::FromSize(x_of[i], 22, 14, 14), kBorder | kDigitsOnly | kGroup});
  }
  t.controls.push_back(Label("注:在需要控制的位上设定号码数值,如某位不控制请保留为空。", 10, 44, 236));
  t.controls.push_back(Label("如某位为空,则表示该位不作限制，可为任意值。", 10, 56, 236));
  t.controls.push_back(Label("请不要每位都填入数字，这样可能没有符合条件的号码。", 10, 68, 236));
  t.controls.push_back(Label("如果全部为空的话,那么可能所有号码都需要移动。", 10, 80, 236));
  AddOkCancel(t, 102);
  return t;
}

DialogTemplate FeatureTemplate() {
  namespace f = feature_dialog;
  DialogTemplate t = DialogBase(resource::kFeatureDialog, "按照组合特征移动号码", 246, 130);
  // This assignment replaces the whole control list, so AddOkCancel has to come after it. The four
  // endings are check boxes, not radio buttons, so several can be ticked together.
  t.controls = {
      Check(f::kContains, "包含特定数字串:", 10, 11, 110),
      Edit(f::kDigitString, 124, 9, 84),
      Check(f::kRun, "至少包含连续号码长度为:", 10, 31, 110),
      Combo(f::kRunLength, 124, 29),
      Label("位", 168, 32, 12),
      Check(f::kCount, "至少包含多少个某位数:", 10, 51, 110),
      Combo(f::kCountText, 124, 49),
      Label("个", 168, 52, 12),
      Edit(f::kCountedDigit, 184, 49, 24),
      Check(f::kAbab, "末尾四位为ABAB形式", 10, 72, 110),
      Check(f::kAabb, "末尾四位为AABB形式", 124, 72, 110),
      Check(f::kAaaa, "末尾四位为AAAA形式", 10, 88, 110),
      Check(f::kAbcd, "末尾四位为ABCD形式", 124, 88, 110),
  };
  AddOkCancel(t, 108);
  return t;
}

DialogTemplate NumberTypeTemplate() {
  namespace n = number_type;
  DialogTemplate t = DialogBase(resource::kNumberTypeDialog, "按号码类型移动号码", 210, 130);
  auto radio = [](int id, const char* caption, int y, uint32_t style = 0) {
    return ControlTemplate{ControlKind::kRadioButton, id, caption, Rect::FromSize(16, y, 90, 10), style};
  };
  // Only the first radio button carries kGroup, which makes the four one exclusive choice. The
  // range edits take the digits between the fixed "1" and the last four: 380000 and 380001 read as
  // 13800000000 to 13800019999.
  t.controls = {
      {ControlKind::kGroupBox, -1, "号码类型", Rect::FromSize(7, 6, 196, 96)},
      radio(n::kMobile, "中国移动号码", 20, kGroup),
      radio(n::kUnicom, "中国联通号码", 34),
      radio(n::kTelecom, "中国电信号码", 48),
      radio(n::kRange, "指定号码范围:", 62),
      Label("1", 18, 81, 6),
      Edit(n::kStart, 25, 78, 38),
      Label("0000", 65, 81, 18),
      Label("-->", 88, 81, 14),
      Label("1", 106, 81, 6),
      Edit(n::kEnd, 113, 78, 38),
      Label("9999", 153, 81, 18),
  };
  AddOkCancel(t, 110);
  return t;
}
