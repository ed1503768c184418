/*
 * Lets the user pick a carrier or a six-digit range and leaves the answer in choice.
 * UpdateData(true) moves the controls into choice and UpdateData(false) moves it back, so the
 * handlers pull before they look at it.
 */
#include "rules/number_type_dialog.h"

#include "framework/data_exchange.h"
#include "resources/resource_ids.h"

namespace n = number_type;

NumberTypeDialog::NumberTypeDialog()
    : Dialog(resource::kNumberTypeDialog), start_(*this, n::kStart), end_(*this, n::kEnd) {
  for (int id : {n::kMobile, n::kUnicom, n::kTelecom, n::kRange})
    OnClicked(id, [this] { ApplyEnablingRule(); });
}

void NumberTypeDialog::DoDataExchange(DataExchange& dx) {
  dx.Radio(n::kMobile, choice.type);
  dx.Text(n::kStart, choice.start);
  dx.Text(n::kEnd, choice.end);
}

bool NumberTypeDialog::OnInitDialog() {
  Dialog::OnInitDialog();
  start_.SetLimit(6);
  end_.SetLimit(6);
  ApplyEnablingRule();
  return true;
}

void NumberTypeDialog::ApplyEnablingRule() {
  // A click has changed the radio buttons but not yet choice.type, so the controls are read first.
  UpdateData(true);
  EnableItem(n::kStart, choice.type == 3);
  EnableItem(n::kEnd, choice.type == 3);
  UpdateData(false);
}

void NumberTypeDialog::OnOK() {
  UpdateData(true);
  if (choice.type == 3) {
    // Only the lengths are checked: letters pass, and a start above the end is accepted.
    if (choice.start.size() != 6) {
      // Six typed bytes, the leading 1 and four trailing digits make the 11.
      MessageBox("起始号码不是11位!", "提示", kMbOk);
      return;
    }
    if (choice.end.size() != 6) {
      MessageBox("结束号码不是11位!", "提示", kMbOk);
      return;
    }
  }
  EndDialog(IDOK);
}
