// The buttons beside each list that clean it, and the carrier settings those rules use.
#include <new>

#include "framework/file_messages.h"
#include "framework/profile_store.h"
#include "regions/region_import.h"
#include "regions/region_loader.h"
#include "rules/carrier_rules.h"
#include "rules/system_settings_dialog.h"
#include "workbench/list_operations.h"
#include "workbench/workbench_dialog.h"

void WorkbenchDialog::RegisterListOperations(Side side, int sort, int shuffle, int filter, int unique,
                                             int clear, int copy) {
  OnClicked(sort, [this, side] { OnSort(side); });
  OnClicked(shuffle, [this, side] { OnShuffle(side); });
  OnClicked(filter, [this, side] { OnFilter(side); });
  OnClicked(unique, [this, side] { OnRemoveDuplicates(side); });
  OnClicked(clear, [this, side] { OnClear(side); });
  OnClicked(copy, [this, side] { OnCopy(side); });
}

void WorkbenchDialog::OnSort(Side side) {
  ListOf(side).RebuildFromCounts(progress_);
  Refresh(side);
}

void WorkbenchDialog::OnRemoveDuplicates(Side side) {
  ListOf(side).MakeUnique(progress_);
  Refresh(side);
}

void WorkbenchDialog::OnClear(Side side) {
  ListOf(side).Clear();
  Refresh(side);
}

void WorkbenchDialog::OnShuffle(Side side) {
  ShuffleList(ListOf(side), progress_);
  Refresh(side);
}

void WorkbenchDialog::OnFilter(Side side) {
  OpenFileOptions options;
  options.multiple_selection = true;
  std::optional<std::vector<std::string>> paths =
      CurrentPlatform().OpenFiles(this, options, FolderPurpose::kBlacklistFile);
  if (!paths || paths->empty()) {
    Refresh(side);
    return;
  }
  // Only the first chosen file filters; the list, its view and the bar stay as they are when it
  // cannot be opened or read to its end.
  if (ReportFailure(*this, FilterListAgainstFile(ListOf(side), paths->front(), progress_), "提示")) return;
  Refresh(side);
}

void WorkbenchDialog::OnCopy(Side side) {
  NumberList& list = ListOf(side);
  if (list.Size() < 1) return;
  std::string text;
  try {
    text = ListAsText(list, progress_);
  } catch (const std::bad_alloc&) {
    MessageBox("申请内存失败！", "拷贝", kMbOk | kMbIconExclamation);
    return;
  }
  CurrentPlatform().SetClipboardText(text);
  Refresh(side);
}

void WorkbenchDialog::OnRemoveNonMobile() {
  RemoveNonMobileEntries(source_, rules_, progress_);
  RefreshSourceView();
}

void WorkbenchDialog::OnSystemSettings() {
  SystemSettingsDialog dialog;
  dialog.import_segments = [this](Dialog& owner) { ImportRegionData(owner); };
  if (dialog.DoModal() == IDOK) rules_ = CarrierRules(LoadCarrierPrefixes(Profile()));
}

void WorkbenchDialog::ImportRegionData(Dialog& owner) {
  OpenFileOptions options;
  options.filter = "文本或CSV文件(*.txt;*.csv)|*.txt;*.csv|所有文件|*||";
  std::optional<std::vector<std::string>> paths = CurrentPlatform().OpenFiles(&owner, options, FolderPurpose::kImport);
  if (!paths || paths->empty()) return;
  RegionImport imported;
  const Status status = ImportRegionFile(paths->front(), LoadedRegionTable(), rules_, UserRegionFolder(), imported);
  if (ReportFailure(owner, status, "提示")) return;
  // The table is read anew, the user's files after the shipped ones.
  if (!imported.written.empty()) StartRegionLoader();
  owner.MessageBox(RegionImportMessage(imported), "导入号段数据", kMbOk | kMbIconInformation);
}
