#include "resources/resource_ids.h"
#include "resources/templates.h"

namespace mw = main_window;

namespace {

// The two lists share the height the window has beyond its template's (the source list less, as in
// the template); the rows under each list move down with it, the buttons at a list's right edge and the
// window's right edge move with the width, and the four move columns spread out over it.
constexpr int kSourceShare = 40;

void SetMainWindowAnchors(DialogTemplate& t) {
  const int s = kSourceShare;
  for (ControlTemplate& c : t.controls) {
    const Rect& r = c.rect;
    Anchor& a = c.anchor;
    if (r.top < 19) {
      if (c.id == mw::kHelpButton) a.move_x = 100;  // top right
    } else if (r.top == 19 || c.id == mw::kSourceList) {
      a = {0, 100, 0, s};  // the source frame and list
    } else if (r.top < 50) {
      // the source list's buttons keep their places above it
    } else if (r.top < 188) {
      a.move_y = s;  // the source counter and the move columns
      if (r.top >= 140) a.move_x = r.left < 150 ? 0 : r.left < 290 ? 33 : r.left < 440 ? 67 : 100;
    } else if (r.top == 188 || c.id == mw::kTargetList) {
      a = {0, 100, s, 100 - s};  // the target frame and list
    } else if (r.top < 352) {
      a.move_y = 100;  // the target counter, and the buttons at the list's right edge
      if (c.id != mw::kTargetCounter) a.move_x = 100;
    } else if (r.top == 352) {
      a = {0, 100, 100, 0};  // the export frame
    } else {
      a.move_y = 100;  // the export row and the bottom row
      if (c.id == mw::kStatus) a.grow_x = 100;
      if (c.id == mw::kQuit) a.move_x = 100;
    }
  }
}

}  // namespace

DialogTemplate MainWindowTemplate() {
  DialogTemplate t;
  t.id = resource::kMainWindow;
  t.caption = "OrvellanTallyvane9.9";
  t.width = 595;
  t.height = 413;
  t.font_name = "宋体";
  t.font_points = 9;
  t.style = kCaption | kSystemMenu | kMinimizeBox | kResizable | kAcceptFiles;
  t.icon = resource::kAppIcon;
  auto button = [](int id, const char* caption, int x, int y, int w, int h, uint32_t style = 0) {
    return ControlTemplate{ControlKind::kButton, id, caption, Rect::FromSize(x, y, w, h), style};
  };
  auto label = [](const char* caption, int x, int y, int w) {
    return ControlTemplate{ControlKind::kStatic, -1, caption, Rect::FromSize(x, y, w, 8)};
  };
  t.controls = {
      {ControlKind::kGroupBox, -1, "原始号码", Rect::FromSize(7, 19, 581, 121)},
      button(mw::kEnterSegment, "输入号段", 12, 33, 44, 14),
      button(mw::kPickSegments, "导入号段", 62, 33, 44, 14),
      button(mw::kImportFiles, "导入文件", 112, 33, 44, 14),
      button(mw::kExtract, "提取号码", 162, 33, 44, 14),
      button(mw::kPaste, "粘贴", 212, 33, 31, 14),
      button(mw::kSourceSort, "号码排序", 249, 33, 44, 14),
      button(mw::kSourceShuffle, "号码乱序", 299, 33, 44, 14),
      button(mw::kSourceFilter, "滤除号码", 349, 33, 44, 14),
      button(mw::kSourceUnique, "消除重号", 399, 33, 44, 14),
      button(mw::kSourceRemoveNonMobile, "清除非手机号", 449, 33, 54, 14),
      button(mw::kSourceCopy, "复制", 509, 33, 31, 14),
      button(mw::kSourceClear, "清空", 546, 33, 31, 14),
      {ControlKind::kListView, mw::kSourceList, "", Rect::FromSize(13, 50, 568, 74), kOwnerData | kBorder},
      {ControlKind::kStatic, mw::kSourceCounter, "当前原始号码框内有0个手机号码",
       Rect::FromSize(13, 127, 201, 8)},

      label("按号码数值", 24, 145, 48),
      label("按组合特征", 159, 145, 48),
      label("按号码类型", 303, 145, 48),
      label("全部号码", 453, 145, 40),
      button(mw::kDigitsUp, "↑↑↑", 22, 154, 50, 14),
      button(mw::kDigitsDown, "↓↓↓", 22, 170, 50, 14),
      button(mw::kFeaturesUp, "↑↑↑", 157, 154, 50, 14),
      button(mw::kFeaturesDown, "↓↓↓", 157, 170, 50, 14),
      button(mw::kTypeUp, "↑↑↑", 301, 154, 50, 14),
      button(mw::kTypeDown, "↓↓↓", 301, 170, 50, 14),
      button(mw::kAllUp, "↑↑↑", 450, 154, 50, 14),
      button(mw::kAllDown, "↓↓↓", 450, 170, 50, 14),
      {ControlKind::kBitmap, -1, "", Rect::FromSize(84, 144, 50, 47), 0, resource::kMoveBitmaps[0]},
      {ControlKind::kBitmap, -1, "", Rect::FromSize(229, 144, 50, 47), 0, resource::kMoveBitmaps[1]},
      {ControlKind::kBitmap, -1, "", Rect::FromSize(374, 144, 50, 47), 0, resource::kMoveBitmaps[2]},
      {ControlKind::kBitmap, -1, "", Rect::FromSize(519, 144, 50, 47), 0, resource::kMoveBitmaps[3]},

      {ControlKind::kGroupBox, -1, "目标号码", Rect::FromSize(7, 188, 581, 157)},
      {ControlKind::kListView, mw::kTargetList, "", Rect::FromSize(13, 201, 568, 118),
       kOwnerData | kBorder | kMultipleSelection},
      {ControlKind::kStatic, mw::kTargetCounter, "当前目标号码框内有0个手机号码",
       Rect::FromSize(13, 328, 186, 8)},
      button(mw::kTargetSort, "号码排序", 208, 326, 50, 14),
      button(mw::kTargetShuffle, "号码乱序", 270, 326, 50, 14),
      button(mw::kTargetFilter, "滤除号码", 332, 326, 50, 14),
      button(mw::kTargetUnique, "消除重号", 394, 326, 50, 14),
      button(mw::kTargetCopy, "复制号码", 463, 326, 50, 14),
      button(mw::kTargetClear, "清空号码", 531, 326, 50, 14),

      {ControlKind::kGroupBox, -1, "导出号码", Rect::FromSize(7, 352, 581, 34)},
      {ControlKind::kRadioButton, mw::kExportSourceRadio, "原始号码", Rect::FromSize(15, 367, 48, 10),
       kGroup},
      {ControlKind::kRadioButton, mw::kExportTargetRadio, "目标号码", Rect::FromSize(86, 367, 48, 10)},
      button(mw::kExportByPrefix, "按号码段导出", 151, 364, 61, 14, kGroup),
      button(mw::kExportByRepeat, "按重复次数导出", 224, 364, 61, 14),
      button(mw::kExportByRegion, "按地区分类导出", 298, 364, 61, 14),
      button(mw::kExportByCarrier, "按照运营商导出", 372, 364, 61, 14),
      button(mw::kExportBatches, "分批导出号码", 446, 364, 55, 14),
      button(mw::kExportAll, "导出全部号码", 513, 364, 55, 14),

      // The bar leaves the rest of its row to the status line.
      {ControlKind::kProgressBar, mw::kProgress, "", Rect::FromSize(7, 392, 150, 14), kBorder},
      {ControlKind::kStatic, mw::kStatus, "", Rect::FromSize(163, 395, 369, 8), kPathEllipsis},
      {ControlKind::kStatic, mw::kNoticeBanner, kDefaultNoticeText, Rect::FromSize(313, 394, 216, 8),
       kHidden},
      // Not the default button: Enter in the lists must not take the window towards its end.
      button(mw::kQuit, "退出", 538, 392, 50, 14),
      button(mw::kFileTools, "文件对比", 9, 1, 50, 14),
      button(mw::kSystemSettings, "系统设置", 73, 1, 50, 14),
      button(mw::kHelpButton, "帮助", 521, 1, 50, 14, kHidden),
  };
  SetMainWindowAnchors(t);
  return t;
}

MenuTemplate HelpMenuTemplate() {
  MenuTemplate m;
  m.id = resource::kHelpMenu;
  m.popup = {
      {mw::kCommandHelp, "帮助"},
      {mw::kCommandAbout, "关于软件"},
      {0, ""},
      {mw::kCommandUpgrade, "软件升级"},
  };
  return m;
}
