#pragma once

#include <string>

#include "framework/dialog.h"
#include "framework/limited_edit.h"
#include "framework/progress.h"
#include "lists/number_list.h"
#include "rules/carrier_rules.h"

// "输入号段": the user types one 7-digit segment. OK accepts exactly seven characters whose first two are
// a mobile beginning of the settings (CarrierRules::IsMobileBeginning, today 13 to 19); the edit takes
// digits only and keeps the first seven typed.
class SegmentEntryDialog : public Dialog {
 public:
  // `rules` outlive the dialog.
  explicit SegmentEntryDialog(const CarrierRules& rules);
  std::string segment;  // read by the caller after IDOK

 protected:
  void DoDataExchange(DataExchange& dx) override;
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  LimitedEdit edit_;
  const CarrierRules& rules_;
};

// Appends the 10,000 numbers of `segment` (the segment followed by 0000 to 9999) to `list`, moving the
// bar to n * 100 / 9999 before number n. The caller refreshes the view.
void AppendSegmentNumbers(NumberList& list, const std::string& segment, Progress& progress);
