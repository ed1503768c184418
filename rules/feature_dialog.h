#pragma once

#include "framework/dialog.h"
#include "framework/limited_edit.h"
#include "rules/move_tests.h"

// "按照组合特征移动号码": the criteria of the feature test. The edit of each of the first three criteria is
// enabled only while its check box is ticked. OK stores the controls and closes.
class FeatureDialog : public Dialog {
 public:
  FeatureDialog();
  FeatureChoice choice;

 protected:
  void DoDataExchange(DataExchange& dx) override;
  bool OnInitDialog() override;

 private:
  // Stores the controls, enables the three criteria's fields by their check boxes, shows the values.
  void ApplyEnablingRule();

  LimitedEdit counted_digit_;
};
