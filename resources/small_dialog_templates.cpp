// The small dialogs of the source list: segment entry, system settings, extraction.
#include "resources/resource_ids.h"
#include "resources/template_parts.h"
#include "resources/templates.h"

// A segment is a number without its last four digits: 1380000 stands for the 10,000 numbers
// 13800000000 to 13800009999. The label asks for seven digits but the template sets no length, so
// that check belongs to the code reading the edit.
DialogTemplate SegmentEntryTemplate() {
  DialogTemplate t = DialogBase(resource::kSegmentEntryDialog, "手工书写要导入的号码段:", 186, 66);
  t.controls = {
      Label("导入号段:", 10, 10, 100),
      {ControlKind::kEdit, segment_entry::kSegment, "", Rect::FromSize(10, 22, 104, 14),
       kDigitsOnly | kAutoHScroll | kBorder | kGroup},
      Label("7位数，不包含最后4位", 10, 42, 104),
      OkButton(126, 8),
      CancelButton(126, 27),
  };
  return t;
}

DialogTemplate SystemSettingsTemplate() {
  DialogTemplate t = DialogBase(resource::kSystemSettingsDialog, "系统设置", 276, 178);
  // These edits leave out kDigitsOnly because the prefixes in a list are separated by semicolons.
  auto edit = [](int id, int y) {
    return ControlTemplate{ControlKind::kEdit, id, "", Rect::FromSize(10, y, 256, 14),
                           kAutoHScroll | kBorder};
  };
  // Each label and edit pair sits 34 units below the one before, with edits at 19, 53, 87 and 121.
  // A fifth edit would land at 155, on top of the button row at 154, so another list needs a
  // taller dialog and lower buttons.
  t.controls = {
      Label("设置可能是手机号码的前两位(用分号隔开):", 10, 8, 256),
      edit(system_settings::kMobileBeginnings, 19),
      Label("设置中国移动号码的前三位(用分号隔开)", 10, 42, 256),
      edit(system_settings::kMobile, 53),
      Label("设置中国联通号码的前三位(用分号隔开)", 10, 76, 256),
      edit(system_settings::kUnicom, 87),
      Label("设置中国电信号码得前三位(用分号隔开)", 10, 110, 256),
      edit(system_settings::kTelecom, 121),
      Button(system_settings::kImportSegments, "导入号段数据…", 10, 154, 80),
      OkButton(156, 154),
      CancelButton(216, 154),
  };
  return t;
}

DialogTemplate ExtractTemplate() {
  DialogTemplate t = DialogBase(resource::kExtractDialog, "从文本或者粘贴版提取手机号码", 238, 96);
  // The source is one choice of two, while the types are check boxes that can both be ticked, or
  // neither. kGroup on the second group box ends the radio group begun at kFromFile.
  t.controls = {
      {ControlKind::kGroupBox, -1, "提取来源", Rect::FromSize(7, 7, 120, 58)},
      {ControlKind::kRadioButton, extract_dialog::kFromFile, "从指定的文本文件提取",
       Rect::FromSize(15, 22, 106, 10), kGroup},
      {ControlKind::kRadioButton, extract_dialog::kFromClipboard, "从粘贴版中直接提取",
       Rect::FromSize(15, 42, 106, 10)},
      {ControlKind::kGroupBox, -1, "提取类型", Rect::FromSize(134, 7, 97, 58), kGroup},
      {ControlKind::kCheckBox, extract_dialog::kMobileNumbers, "提取手机号码",
       Rect::FromSize(142, 22, 80, 10), kGroup},
      {ControlKind::kCheckBox, extract_dialog::kEmailAddresses, "提取邮箱", Rect::FromSize(142, 42, 80, 10)},
      OkButton(62, 74),
      CancelButton(126, 74),
  };
  return t;
}

DialogTemplate SegmentPickerTemplate() {
  namespace p = segment_picker;
  DialogTemplate t = DialogBase(resource::kSegmentPickerDialog, "选择插入号段", 360, 228);
  // List order matters here: the radio group runs from kAllRadio to the next control with kGroup,
  // the range start edit, so a radio button added after that edit would fall outside it. Unlike in
  // NumberTypeTemplate, the range edits take the leading 1 as well: 1380000 and 1380001 read as
  // 13800000000 to 13800019999. The segment list is kOwnerData, so its rows are supplied on
  // request by the code behind the dialog instead of being stored in the control. The insert
  // button keeps the id IDOK under its own caption.
  t.controls = {
      {ControlKind::kTreeView, p::kTree, "", Rect::FromSize(7, 7, 110, 214),
       kBorder | kTreeLines | kShowSelectionAlways | kSingleExpand | kGroup},
      {ControlKind::kGroupBox, -1, "选择号码范围", Rect::FromSize(124, 4, 229, 78)},
      Radio(p::kAllRadio, "全部号码范围", 132, 16, 80, kGroup),
      Radio(p::kMobileRadio, "移动号码", 132, 30, 56),
      Radio(p::kUnicomRadio, "联通号码", 192, 30, 56),
      Radio(p::kTelecomRadio, "电信号码", 252, 30, 56),
      Radio(p::kCustomRadio, "自定义号段:", 132, 47, 56),
      {ControlKind::kEdit, p::kRangeStart, "", Rect::FromSize(190, 45, 48, 13),
       kBorder | kAutoHScroll | kGroup},
      Label("0000 -", 240, 48, 24),
      {ControlKind::kEdit, p::kRangeEnd, "", Rect::FromSize(266, 45, 48, 13),
       kBorder | kAutoHScroll | kGroup},
      Label("9999", 316, 48, 20),
      Label("(输入前7位号码)", 190, 64, 100),
      {ControlKind::kListView, p::kSegments, "", Rect::FromSize(124, 86, 229, 90),
       kOwnerData | kMultipleSelection | kShowSelectionAlways | kBorder | kGroup},
      {ControlKind::kProgressBar, p::kProgress, "", Rect::FromSize(124, 180, 229, 10), kBorder},
      {ControlKind::kStatic, p::kTotal, "总计: 0个号码段, 0个号码", Rect::FromSize(124, 196, 166, 8)},
      {ControlKind::kStatic, p::kSelection, "", Rect::FromSize(124, 210, 166, 8)},
      {ControlKind::kDefaultButton, IDOK, "插入", Rect::FromSize(296, 193, 56, 14), kGroup},
      {ControlKind::kButton, IDCANCEL, "取消", Rect::FromSize(296, 210, 56, 14)},
  };
  return t;
}
