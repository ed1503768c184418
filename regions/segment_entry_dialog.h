#pragma once

#include <string>

#include "framework/dialog.h"
#include "framework/limited_edit.h"
#include "framework/progress.h"
#include "lists/number_list.h"

// "输入号段": the user types one 7-digit segment. OK accepts exactly seven characters beginning with 13,
// 14, 15 or 18 (fixed here, whatever the carrier settings say); the edit takes digits only and keeps
// the first seven typed.
class SegmentEntryDialog : public Dialog {
 public:
  SegmentEntryDialog();
  std::string segment;  // read by the caller after IDOK

 protected:
  void DoDataExchange(DataExchange& dx) override;
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  LimitedEdit edit_;
};

// Appends the 10,000 numbers of `segment` (the segment followed by 0000 to 9999) to `list`, moving the
// bar to n * 100 / 9999 before number n. The caller refreshes the view.
void AppendSegmentNumbers(NumberList& list, const std::string& segment, Progress& progress);
