// The move buttons between the two lists: "↓↓↓" from the source list down, "↑↑↑" from the target list up.
// The first three pairs ask what a matching entry is and run a move pass with that test.
#include "rules/digit_pattern_dialog.h"
#include "rules/feature_dialog.h"
#include "rules/move_pass.h"
#include "rules/number_type_dialog.h"
#include "workbench/workbench_dialog.h"

void WorkbenchDialog::RunMovePass(Side from, const EntryTest& test) {
  const int before = ListOf(from).Size();
  status_.ShowWorking("正在移动号码…");
  MovePass(ListOf(from), ListOf(OtherSide(from)), test, progress_);
  RefreshSourceView();
  RefreshTargetView();
  ShowMoved(from, before - ListOf(from).Size());
}

void WorkbenchDialog::ShowMoved(Side from, int moved) {
  status_.ShowDone(StatusText(from == Side::kSource ? "已移动 %s 个号码到目标号码" : "已移动 %s 个号码到原始号码",
                              {GroupedDigits(moved)}));
}

void WorkbenchDialog::OnMoveByDigits(Side from) {
  DigitPatternDialog dialog;
  if (dialog.DoModal() == IDOK) RunMovePass(from, DigitPatternTest(dialog.positions));
}

void WorkbenchDialog::OnMoveByFeatures(Side from) {
  FeatureDialog dialog;
  if (dialog.DoModal() == IDOK) RunMovePass(from, FeatureTest(dialog.choice));
}

void WorkbenchDialog::OnMoveByType(Side from) {
  NumberTypeDialog dialog;
  if (dialog.DoModal() == IDOK) RunMovePass(from, NumberTypeTest(dialog.choice, rules_));
}

void WorkbenchDialog::OnMoveAll(Side from) {
  const int before = ListOf(from).Size();
  status_.ShowWorking("正在移动号码…");
  // The origin is emptied only once every entry has arrived: a failed allocation on the way takes back
  // what arrived, and both lists are as they were.
  AppendTransaction arrived(ListOf(OtherSide(from)));
  MoveAll(ListOf(from), ListOf(OtherSide(from)), progress_);
  arrived.Commit();
  RefreshSourceView();
  RefreshTargetView();
  ShowMoved(from, before - ListOf(from).Size());
}
