// The resources of the online services (the About box).
#include <string>

#include "framework/platform.h"
#include "resources/online_ids.h"
#include "resources/resource_ids.h"
#include "resources/templates.h"

namespace {

DialogTemplate AboutBoxTemplate() {
  DialogTemplate t;
  t.id = resource::kAboutDialog;
  t.caption = "关于 Quillmere号码处理";
  t.width = 232;
  t.height = 67;
  t.font_name = "宋体";
  t.font_points = 9;
  t.style = kCaption | kSystemMenu | kModalFrame;
  // Both labels become links to the home page when the box opens; they are enabled so that they can be
  // clicked (a disabled static takes no clicks). The address and the telephone line are the
  // deployment's, filled in when the box opens.
  t.controls = {
      {ControlKind::kIcon, -1, "", Rect::FromSize(11, 17, 20, 20), 0, resource::kAppIcon},
      {ControlKind::kStatic, about_box::kProductName, "Quillmere号码处理", Rect::FromSize(40, 10, 125, 8)},
      // A long address ends in "…"; the whole of it is the label's tooltip.
      {ControlKind::kStatic, about_box::kWebAddress, "网址：", Rect::FromSize(40, 30, 123, 8), kEndEllipsis},
      {ControlKind::kStatic, about_box::kTelephone, "", Rect::FromSize(40, 50, 176, 8)},
      {ControlKind::kDefaultButton, IDOK, "确定", Rect::FromSize(174, 7, 50, 14), kGroup},
      {ControlKind::kButton, about_box::kUpgrade, "软件升级", Rect::FromSize(174, 27, 50, 14), kHidden},
  };
  return t;
}

}  // namespace

void AddOnlineResources(ResourceTable& table) { table.dialogs[resource::kAboutDialog] = AboutBoxTemplate(); }
