#pragma once

#include "framework/dialog.h"
#include "framework/limited_edit.h"
#include "rules/move_tests.h"

// "按号码类型移动号码": one carrier, or a number range given by the six digits between a leading 1 and the
// trailing 0000 / 9999. The range edits are enabled only while the range is chosen; OK with the range
// insists on six bytes in each edit.
class NumberTypeDialog : public Dialog {
 public:
  NumberTypeDialog();
  NumberTypeChoice choice;

 protected:
  void DoDataExchange(DataExchange& dx) override;
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  void ApplyEnablingRule();

  LimitedEdit start_;
  LimitedEdit end_;
};
