// The file tools window and its blacklist dialog.
#include "resources/file_tools_ids.h"
#include "resources/resource_ids.h"
#include "resources/template_parts.h"
#include "resources/templates.h"

// Lays out two framed areas, the comparison of two files above and the merging of many below, with
// the output folder, progress and status rows under them. Both frames run from x 7 to 393, which
// leaves a margin of 7 on each side of the 400 units.
DialogTemplate FileToolsTemplate() {
  namespace f = file_tools;
  DialogTemplate t = DialogBase(resource::kFileToolsDialog, "Quillmere号码处理", 400, 292);
  // Added to the style that DialogBase has set; a plain assignment would drop those flags.
  t.style |= kMinimizeBox;
  t.icon = resource::kAppIcon;
  // The two lists mirror each other around the "=>" label: the input list ends at 14 + 172 = 186,
  // the label covers 192 to 204 and the result list starts at 210. Both end at y 190, just above
  // the buttons at 194. kDeleteOriginals starts hidden, yet its place at the end of the folder row
  // is kept free. The status line shortens long paths with an ellipsis and ends at 275, before the
  // help button at 280.
  t.controls = {
      {ControlKind::kGroupBox, -1, "两个文件对比功能", Rect::FromSize(7, 4, 386, 64)},
      Label("主文件(文件A):", 14, 18, 76),
      Edit(f::kFileA, 92, 15, 234),
      Button(f::kBrowseA, "浏览...", 332, 15, 52, kGroup),
      Label("辅助文件(文件B):", 14, 34, 76),
      Edit(f::kFileB, 92, 31, 234),
      Button(f::kBrowseB, "浏览...", 332, 31, 52, kGroup),
      Button(f::kCompareTwo, "两个文件对比倒出2个文件", 92, 48, 114),
      Button(f::kCompareThree, "两个文件对比倒出3个文件", 212, 48, 114),

      {ControlKind::kGroupBox, -1, "多文件整合", Rect::FromSize(7, 72, 386, 160)},
      Label("要转换的文件(*.txt):", 14, 84, 120),
      {ControlKind::kListBox, f::kInputList, "", Rect::FromSize(14, 94, 172, 96),
       kBorder | kMultipleSelection | kHorizontalScroll | kGroup},
      Label("=>", 192, 138, 12),
      Label("转换后的文件(*.txt):", 210, 84, 120),
      {ControlKind::kListBox, f::kResultList, "", Rect::FromSize(210, 94, 176, 96),
       kBorder | kMultipleSelection | kHorizontalScroll | kGroup},
      Button(f::kAdd, "加入...", 14, 194, 44, kGroup),
      Button(f::kDelete, "删除", 62, 194, 44),
      Button(f::kMergeTwo, "整合->2个文件", 110, 194, 68),
      Button(f::kMergeMany, "整合->多个文件", 182, 194, 68),
      Button(f::kBlacklist, "滤除黑名单", 254, 194, 60),
      Button(f::kImport, "将选中文件导入到原始数据中", 210, 212, 132),

      Check(f::kChangePath, "改变路径", 14, 240, 48),
      Edit(f::kOutputFolder, 64, 238, 236),
      Button(f::kBrowseFolder, "浏览", 304, 238, 36, kGroup),
      Check(f::kDeleteOriginals, "删除原文件", 344, 240, 48, kHidden),
      {ControlKind::kProgressBar, f::kProgress, "", Rect::FromSize(7, 256, 386, 10), kBorder},
      {ControlKind::kStatic, f::kStatus, "", Rect::FromSize(7, 275, 268, 8), kPathEllipsis},
      Button(f::kHelp, "帮助", 280, 272, 50, kGroup),
      {ControlKind::kDefaultButton, f::kExit, "退出", Rect::FromSize(340, 272, 50, 14)},
  };
  return t;
}

// Two columns: the regions on the left, from x 7 to 157, and carriers, settings and export mode
// one below the other on the right, from 164 to 322.
DialogTemplate BlacklistTemplate() {
  namespace b = blacklist;
  DialogTemplate t = DialogBase(resource::kBlacklistDialog, "滤除黑名单号码", 330, 248);
  // The order of the entries matters, because a radio group runs from a control with kGroup to the
  // next one that has it. kKeepOrder opens the group of three order buttons; the flags on the
  // export frame and on kByRegionAndCarrier end it and open the group of four export modes.
  // Without them all seven would be one group, and choosing a mode would clear the order. The flag
  // on the OK button closes the last group.
  t.controls = {
      Label("选择黑名单文件:", 10, 10, 64),
      Edit(b::kBlacklistFile, 76, 7, 200),
      Button(b::kBrowse, "浏览", 280, 7, 42, kGroup),

      {ControlKind::kGroupBox, -1, "选择导出要指定的地区", Rect::FromSize(7, 26, 150, 190)},
      Check(b::kAllRegions, "全部地区", 14, 38, 56),
      Check(b::kExportUnrecognised, "导出未识别号码", 74, 38, 78),
      {ControlKind::kListView, b::kProvinces, "地区", Rect::FromSize(14, 52, 136, 140),
       kReportWithCheckBoxes | kBorder | kShowSelectionAlways | kGroup},
      Button(b::kCheckAll, "全选", 14, 196, 44, kGroup),
      Button(b::kCheckNone, "全不选", 64, 196, 44),

      {ControlKind::kGroupBox, -1, "选择导出要指定的运营商", Rect::FromSize(164, 26, 158, 56)},
      Check(b::kAllCarriers, "全部运营商", 172, 38, 70),
      Check(b::kMobile, "中国移动", 172, 54, 48),
      Check(b::kUnicom, "中国联通", 222, 54, 48),
      Check(b::kTelecom, "中国电信", 272, 54, 48),

      {ControlKind::kGroupBox, -1, "设置", Rect::FromSize(164, 86, 158, 58)},
      Check(b::kRemoveRepeats, "去除重复号码", 172, 98, 80),
      Radio(b::kKeepOrder, "保持原序", 172, 116, 48, kGroup),
      Radio(b::kSort, "重新排序", 222, 116, 48),
      Radio(b::kShuffle, "重新乱序", 272, 116, 48),

      {ControlKind::kGroupBox, -1, "导出", Rect::FromSize(164, 148, 158, 68), kGroup},
      Radio(b::kByRegionAndCarrier, "按地区+运营商导出", 172, 160, 140, kGroup),
      Radio(b::kByRegion, "按地区导出", 172, 173, 140),
      Radio(b::kByCarrier, "按运营商导出", 172, 186, 140),
      Radio(b::kExportAll, "不区分，全部导出", 172, 199, 140),

      {ControlKind::kDefaultButton, IDOK, "确定", Rect::FromSize(204, 226, 50, 14), kGroup},
      {ControlKind::kButton, IDCANCEL, "取消", Rect::FromSize(266, 226, 50, 14)},
  };
  return t;
}
