// The buttons beside each list that clean it, and the carrier settings those rules use.
#include <new>

#include "framework/file_messages.h"
#include "framework/profile_store.h"
#include "regions/region_import.h"
#include "sheets/sheet_file.h"
#include "regions/region_loader.h"
#include "rules/carrier_rules.h"
#include "rules/system_settings_dialog.h"
#include "workbench/list_operations.h"
#include "workbench/workbench_dialog.h"

// Called with one list's control ids. Each handler captures the side by value, so both lists can
// share the same methods.
void WorkbenchDialog::RegisterListOperations(Side side, int sort, int shuffle, int filter, int unique,
                                             int clear, int copy) {
  OnClicked(sort, [this, side] { OnSort(side); });
  OnClicked(shuffle, [this, side] { OnShuffle(side); });
  OnClicked(filter, [this, side] { OnFilter(side); });
  OnClicked(unique, [this, side] { OnRemoveDuplicates(side); });
  OnClicked(clear, [this, side] { OnClear(side); });
  OnClicked(copy, [this, side] { OnCopy(side); });
}

// Sorting rebuilds the entries from the list's counts, so every operation that removes entries
// must keep those counts in step, or removed entries would come back here.
void WorkbenchDialog::OnSort(Side side) {
  status_.ShowWorking("正在排序…");
  ListOf(side).RebuildFromCounts(progress_);
  Refresh(side);
  status_.ShowDone(StatusText("已排序 %s 个号码", {GroupedDigits(ListOf(side).Size())}));
}

void WorkbenchDialog::OnRemoveDuplicates(Side side) {
  const int before = ListOf(side).Size();
  status_.ShowWorking("正在去除重复号码…");
  ListOf(side).MakeUnique(progress_);
  Refresh(side);
  // Counts the surplus copies: five entries with three distinct values report 2.
  status_.ShowDone(StatusText("已去除 %s 个重复号码", {GroupedDigits(before - ListOf(side).Size())}));
}

void WorkbenchDialog::OnClear(Side side) {
  // Taken before clearing, when the size still tells how much is dropped.
  const int before = ListOf(side).Size();
  ListOf(side).Clear();
  Refresh(side);
  status_.ShowDone(StatusText("已清空 %s 个号码", {GroupedDigits(before)}));
}

void WorkbenchDialog::OnShuffle(Side side) {
  status_.ShowWorking("正在乱序…");
  ShuffleList(ListOf(side), progress_);
  Refresh(side);
  // Shuffling only moves entries, so the size read afterwards is still the number shuffled.
  status_.ShowDone(StatusText("已打乱 %s 个号码的顺序", {GroupedDigits(ListOf(side).Size())}));
}

void WorkbenchDialog::OnFilter(Side side) {
  OpenFileOptions options;
  options.multiple_selection = true;
  std::optional<std::vector<std::string>> paths =
      CurrentPlatform().OpenFiles(this, options, FolderPurpose::kBlacklistFile);
  // No file chosen: the view is refreshed, but nothing is filtered and the status line is left
  // alone.
  if (!paths || paths->empty()) {
    Refresh(side);
    return;
  }
  // Only the first chosen file filters; the list, its view and the bar stay as they are when it
  // cannot be opened or read to its end.
  const int before = ListOf(side).Size();
  status_.ShowWorking("正在滤除号码…");
  if (ReportFailure(*this, FilterListAgainstFile(ListOf(side), paths->front(), progress_), "提示")) {
    status_.ShowDone("");
    return;
  }
  Refresh(side);
  status_.ShowDone(StatusText("已滤除 %s 个号码", {GroupedDigits(before - ListOf(side).Size())}));
}

void WorkbenchDialog::OnCopy(Side side) {
  NumberList& list = ListOf(side);
  // An empty list returns before the clipboard is touched, so its present content stays.
  if (list.Size() < 1) return;
  std::string text;
  status_.ShowWorking("正在复制…");
  // Writing the lines and handing them to the desktop (a conversion of every character) take about as
  // long as each other.
  ProgressSpan writing(progress_, 0, 50), handing_over(progress_, 50, 100);
  // The text of the whole list is built in one string, which can run out of memory for a long
  // list. The clipboard is set only after this block, so a failure here leaves its content alone.
  try {
    text = ListAsText(list, writing);
  } catch (const std::bad_alloc&) {
    status_.ShowDone("");
    MessageBox("申请内存失败！", "拷贝", kMbOk | kMbIconExclamation);
    return;
  }
  CurrentPlatform().SetClipboardText(text, handing_over);
  Refresh(side);
  status_.ShowDone(StatusText("已复制 %s 个号码到剪贴板", {GroupedDigits(list.Size())}));
}

// Works on the source list only, and so takes no side.
void WorkbenchDialog::OnRemoveNonMobile() {
  const int before = source_.Size();
  status_.ShowWorking("正在清除非手机号…");
  RemoveNonMobileEntries(source_, rules_, progress_);
  RefreshSourceView();
  status_.ShowDone(StatusText("已清除 %s 个非手机号", {GroupedDigits(before - source_.Size())}));
}

void WorkbenchDialog::OnSystemSettings() {
  SystemSettingsDialog dialog;
  // The import runs while the settings dialog is still open and gets that dialog as owner for its
  // own windows. Cancelling the settings afterwards does not undo an import.
  dialog.import_segments = [this](Dialog& owner) { ImportRegionData(owner); };
  // The rules are built anew from the stored profile, not from fields of the dialog; without OK
  // the present rules stay in force.
  if (dialog.DoModal() == IDOK) rules_ = CarrierRules(LoadCarrierPrefixes(Profile()));
}

// Imports the first chosen file, checked against the region table and carrier rules now in use. A
// cancel or a failure returns before the table is reloaded.
void WorkbenchDialog::ImportRegionData(Dialog& owner) {
  OpenFileOptions options;
  options.filter = kListFileOpenFilter;
  std::optional<std::vector<std::string>> paths = CurrentPlatform().OpenFiles(&owner, options, FolderPurpose::kImport);
  if (!paths || paths->empty()) return;
  RegionImport imported;
  const Status status = ImportRegionFile(paths->front(), LoadedRegionTable(), rules_, UserRegionFolder(), imported);
  if (ReportFailure(owner, status, "提示")) return;
  // The table is read anew, the user's files after the shipped ones.
  if (!imported.written.empty()) StartRegionLoader();
  owner.MessageBox(RegionImportMessage(imported), "导入号段数据", kMbOk | kMbIconInformation);
}
