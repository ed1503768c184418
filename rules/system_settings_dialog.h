#pragma once

#include <string>

#include "framework/dialog.h"

// "系统设置": edits the four carrier prefix lists. The dialog shows what the profile store holds when it
// opens; OK writes the four texts exactly as typed (nothing trimmed or checked) and ends with IDOK, after
// which the caller reloads the lists. Cancel writes nothing.
class SystemSettingsDialog : public Dialog {
 public:
  SystemSettingsDialog();
  std::string mobile_beginnings;
  std::string mobile;
  std::string unicom;
  std::string telecom;

 protected:
  void DoDataExchange(DataExchange& dx) override;
  bool OnInitDialog() override;
  void OnOK() override;
};
