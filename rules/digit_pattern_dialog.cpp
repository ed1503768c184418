#include "rules/digit_pattern_dialog.h"

#include <iterator>

#include "framework/data_exchange.h"
#include "resources/resource_ids.h"

DigitPatternDialog::DigitPatternDialog() : Dialog(resource::kDigitPatternDialog) {
  for (int id : digit_pattern::kPositionEdits) edits_.emplace_back(*this, id);
  // A digit typed into a position goes on to the next, so that "3800" types four positions; the hooks
  // run after each edit has kept its first digit.
  const auto& ids = digit_pattern::kPositionEdits;
  for (size_t i = 0; i + 1 < std::size(ids); ++i) {
    AddCharTypedHook(ids[i], [this, from = ids[i], to = ids[i + 1]] {
      if (!GetItemText(from).empty()) GotoDlgCtrl(to);
    });
  }
}

void DigitPatternDialog::DoDataExchange(DataExchange& dx) {
  for (size_t i = 0; i < positions.size(); ++i) dx.Text(digit_pattern::kPositionEdits[i], positions[i]);
}
