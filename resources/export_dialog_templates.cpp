// The parameter dialogs of the exports.
#include "resources/resource_ids.h"
#include "resources/template_parts.h"
#include "resources/templates.h"

// Each row of labels and edits reads as one sentence, so the x positions depend on each other: the
// first edit starts at 48, is 30 wide and ends at 78, just before the next label at 82. A longer
// label text means moving what follows it.
DialogTemplate ExportFormatTemplate() {
  namespace e = export_format;
  DialogTemplate t = DialogBase(resource::kExportFormatDialog, "导出格式", 256, 112);
  t.controls = {
      {ControlKind::kGroupBox, -1, "", Rect::FromSize(7, 4, 242, 78)},
      {ControlKind::kRadioButton, e::kAllRadio, "全部导出", Rect::FromSize(16, 14, 80, 10), kGroup},
      {ControlKind::kRadioButton, e::kByLineRadio, "按行导出", Rect::FromSize(16, 30, 80, 10)},
      Label("每行", 28, 48, 18),
      Edit(e::kNumbersPerLine, 48, 45, 30, kDigitsOnly),
      Label("个号码，分隔符：", 82, 48, 66),
      Edit(e::kSeparator, 150, 45, 40),
      Label("每隔", 28, 65, 18),
      Edit(e::kBlankLineInterval, 48, 62, 30, kDigitsOnly),
      Label("行增加一空行", 82, 65, 60),
  };
  AddOkCancel(t, 90);
  return t;
}

DialogTemplate BatchSaveTemplate() {
  DialogTemplate t = DialogBase(resource::kBatchSaveDialog, "号码保存参数设置", 200, 76);
  // kDigitsOnly restricts the characters of the count, not its value, and the template sets no
  // range for it.
  t.controls = {
      Label("每个文件包含号码数:", 10, 13, 80),
      Edit(batch_save::kPerFile, 92, 10, 60, kDigitsOnly),
      Label("个", 156, 13, 12),
      {ControlKind::kCheckBox, batch_save::kAutomatic, "全部号码自动分批保存",
       Rect::FromSize(10, 32, 150, 10), kGroup},
  };
  AddOkCancel(t, 54);
  return t;
}

DialogTemplate PrefixExportTemplate() {
  DialogTemplate t = DialogBase(resource::kPrefixExportDialog, "按照号码段导出", 190, 62);
  // The edit stands inside the sentence: the first label ends at 12 + 52 = 64, the edit covers 66
  // to 96, and the second label follows at 100.
  t.controls = {
      Label("按照号码的前", 12, 15, 52),
      Edit(prefix_export::kPrefixLength, 66, 12, 30, kDigitsOnly),
      Label("位进行导出。", 100, 15, 60),
  };
  AddOkCancel(t, 38);
  return t;
}

DialogTemplate RegionKindTemplate() {
  DialogTemplate t = DialogBase(resource::kRegionKindDialog, "选择按地区分类的类型", 180, 72);
  // kGroup on the first button alone puts both in one group, so that choosing one clears the
  // other.
  t.controls = {
      {ControlKind::kRadioButton, region_kind::kByProvince, "以省为分类单位", Rect::FromSize(30, 12, 120, 10),
       kGroup},
      {ControlKind::kRadioButton, region_kind::kByCity, "以市为分类单位", Rect::FromSize(30, 30, 120, 10)},
  };
  AddOkCancel(t, 50);
  return t;
}
