#pragma once

#include <set>
#include <string>

#include "filetools/blacklist_filter.h"
#include "framework/controls.h"
#include "framework/dialog.h"

// "滤除黑名单号码": the blacklist file, the provinces and carriers to keep, repeats, order and the way the
// outputs are split. The options are stored whenever the dialog closes (Cancel too); the province choice
// goes to "sheng.txt" beside the program on OK when not all regions are taken.
class BlacklistDialog : public Dialog {
 public:
  BlacklistDialog();
  BlacklistOptions options;
  std::string blacklist_path;
  std::set<std::string> chosen_provinces;  // read by the caller after IDOK

 protected:
  void DoDataExchange(DataExchange& dx) override;
  bool OnInitDialog() override;
  void OnOK() override;
  void OnDestroy() override;

 private:
  void ApplyEnablingRule();
  void CheckAllProvinces(bool checked);

  CheckListView provinces_;
};
