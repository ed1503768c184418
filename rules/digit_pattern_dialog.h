#pragma once

#include <array>
#include <deque>
#include <string>

#include "framework/dialog.h"
#include "framework/limited_edit.h"

// "按号码数值特征移动号码": one one-digit edit per number position 2 to 11; an empty edit leaves its
// position free. Only data exchange: the caller reads the ten values after IDOK.
class DigitPatternDialog : public Dialog {
 public:
  DigitPatternDialog();
  std::array<std::string, 10> positions;  // positions[0] is position 2

 protected:
  void DoDataExchange(DataExchange& dx) override;

 private:
  std::deque<LimitedEdit> edits_;  // each keeps its first typed digit
};
