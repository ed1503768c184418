#include "rules/digit_pattern_dialog.h"

#include "framework/data_exchange.h"
#include "resources/resource_ids.h"

DigitPatternDialog::DigitPatternDialog() : Dialog(resource::kDigitPatternDialog) {
  for (int id : digit_pattern::kPositionEdits) edits_.emplace_back(*this, id);
}

void DigitPatternDialog::DoDataExchange(DataExchange& dx) {
  for (size_t i = 0; i < positions.size(); ++i) dx.Text(digit_pattern::kPositionEdits[i], positions[i]);
}
