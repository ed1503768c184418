/*
 * Exchanges the criteria of the feature test between the controls and `choice`, and disables the
 * fields of the first three criteria while they are not ticked. A click on one of those three
 * check boxes runs the same rule that sets up the fields when the dialog opens.
 */
#include "rules/feature_dialog.h"

#include "framework/controls.h"
#include "framework/data_exchange.h"
#include "resources/resource_ids.h"

namespace f = feature_dialog;

namespace {

// DDX for a bool member through the int a check box exchanges.
void CheckBool(DataExchange& dx, int id, bool& value) {
  int checked = value ? 1 : 0;
  dx.Check(id, checked);
  value = checked != 0;
}

}  // namespace

FeatureDialog::FeatureDialog() : Dialog(resource::kFeatureDialog), counted_digit_(*this, f::kCountedDigit) {
  for (int id : {f::kContains, f::kRun, f::kCount}) OnClicked(id, [this] { ApplyEnablingRule(); });
}

void FeatureDialog::DoDataExchange(DataExchange& dx) {
  CheckBool(dx, f::kContains, choice.contains);
  dx.Text(f::kDigitString, choice.digit_string);
  CheckBool(dx, f::kRun, choice.run);
  dx.ComboText(f::kRunLength, choice.run_length);
  CheckBool(dx, f::kCount, choice.count);
  dx.ComboText(f::kCountText, choice.count_text);
  dx.Text(f::kCountedDigit, choice.counted_digit);
  CheckBool(dx, f::kAbab, choice.abab);
  CheckBool(dx, f::kAabb, choice.aabb);
  CheckBool(dx, f::kAaaa, choice.aaaa);
  CheckBool(dx, f::kAbcd, choice.abcd);
}

bool FeatureDialog::OnInitDialog() {
  for (int id : {f::kRunLength, f::kCountText}) {
    ComboBox combo(*this, id);
    for (const char* item : {"2", "3", "4", "5", "6", "7", "8", "9", "10"}) combo.AddString(item);
  }
  // The rule called next begins by reading the controls into `choice`, so they must show the
  // caller's values by then, or those values would be overwritten.
  Dialog::OnInitDialog();
  ApplyEnablingRule();
  return true;
}

void FeatureDialog::ApplyEnablingRule() {
  // A click changes only the control, so `choice` has to be refreshed before it can decide which
  // fields to enable.
  UpdateData(true);
  EnableItem(f::kDigitString, choice.contains);
  EnableItem(f::kRunLength, choice.run);
  EnableItem(f::kCountText, choice.count);
  EnableItem(f::kCountedDigit, choice.count);
  UpdateData(false);
}
