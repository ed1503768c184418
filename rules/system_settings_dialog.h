#pragma once

#include <functional>
#include <string>

#include "framework/dialog.h"

// "系统设置": edits the four carrier prefix lists. The dialog shows what the profile store holds when it
// opens; OK writes the four texts exactly as typed (nothing trimmed or checked) and ends with IDOK, after
// which the caller reloads the lists. Cancel writes nothing. "导入号段数据…" runs what the caller put in
// `import_segments` (the region data lives a layer above the rules); without it the button is disabled.
class SystemSettingsDialog : public Dialog {
 public:
  SystemSettingsDialog();
  std::function<void(Dialog& owner)> import_segments;
  std::string mobile_beginnings;
  std::string mobile;
  std::string unicom;
  std::string telecom;

 protected:
  void DoDataExchange(DataExchange& dx) override;
  bool OnInitDialog() override;
  void OnOK() override;
};
