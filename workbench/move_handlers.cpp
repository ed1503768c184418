// The move buttons between the two lists: "↓↓↓" from the source list down, "↑↑↑" from the target list up.
#include "rules/move_pass.h"
#include "workbench/workbench_dialog.h"

void WorkbenchDialog::OnMoveAll(Side from) {
  NumberList& origin = ListOf(from);
  NumberList& destination = ListOf(from == Side::kSource ? Side::kTarget : Side::kSource);
  MoveAll(origin, destination, progress_);
  RefreshSourceView();
  RefreshTargetView();
}
