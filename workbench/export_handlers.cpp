// The export row: each button writes the list the radio pair names into files and takes what it wrote
// out of the list.
#include <cstdio>

#include "export/batch_save_dialog.h"
#include "export/export_engines.h"
#include "export/export_format_dialog.h"
#include "export/group_labels.h"
#include "export/grouped_export.h"
#include "export/prefix_export_dialog.h"
#include "export/region_kind_dialog.h"
#include "export/xlsx_export.h"
#include "framework/file_messages.h"
#include "framework/profile_store.h"
#include "regions/region_loader.h"
#include "workbench/workbench_dialog.h"

// Each export handler calls this first and keeps the result, so one click works on one side from
// start to end.
WorkbenchDialog::Side WorkbenchDialog::ExportSide() {
  // The radio pair as the person left it: the export reads the controls first.
  UpdateData(true);
  // Index 0 means the source list, and any other value falls to the target list.
  return export_source_ == 0 ? Side::kSource : Side::kTarget;
}

// Tells the person itself when the list is empty, so callers simply return on false.
bool WorkbenchDialog::HasEntriesToExport(Side side) {
  if (ListOf(side).Size() > 0) return true;
  MessageBox(kNothingToSaveMessage, "提示", kMbOk);
  return false;
}

// An empty optional means no file was chosen, and callers then stop with the list untouched.
std::optional<std::string> WorkbenchDialog::AskExportPath() {
  return CurrentPlatform().SaveFile(this, SaveFileOptions(), FolderPurpose::kExport);
}

// True means a failure was shown and the caller must not go on to announce success. The status
// line is blanked first, so the working text does not stay behind the message. Only a file that
// could not be created, or a bad file name, gets the caller's caption.
bool WorkbenchDialog::ReportExportFailure(const Status& status, const std::string& create_caption) {
  if (!status.ok()) status_.ShowDone("");
  const bool creating = status.code() == Status::Code::kCreateFailed || status.code() == Status::Code::kBadFileName;
  return ReportFailure(*this, status, creating ? create_caption : "提示");
}

// Unlike the other handlers, this one asks for the format before it checks for entries, so a
// chosen layout is remembered even when the list turns out empty or the save dialog is cancelled.
void WorkbenchDialog::OnExportAll() {
  Side side = ExportSide();
  ExportFormatDialog format;
  if (format.DoModal() != IDOK) return;
  LineLayout layout;
  // With any other choice the layout keeps its defaults and the stored values are not overwritten.
  if (format.layout == 1) {
    layout = {format.numbers_per_line, format.separator, format.blank_line_interval};
    ProfileStore& store = Profile();
    store.WriteProfileInt(kExportSection, kNumbersPerLineKey, layout.numbers_per_line);
    store.WriteProfileInt(kExportSection, kBlankLineIntervalKey, layout.lines_per_block);
    store.WriteProfileString(kExportSection, kSeparatorKey, layout.separator);
  }
  if (!HasEntriesToExport(side)) return;
  std::optional<std::string> path = CurrentPlatform().SaveFile(
      this, SaveFileOptions{.filter = kExportAllSaveFilter}, FolderPurpose::kExport);
  if (!path) return;
  // Read before the export, which takes entries out of the list; the size afterwards would no
  // longer tell how many were written.
  const int count = ListOf(side).Size();
  // The same path test picks the base name here and the exporter below, so the two must stay in
  // step.
  const std::string base = IsXlsxPath(*path) ? XlsxBaseName(*path) : OutputBaseName(*path, true);
  status_.ShowWorking("正在导出…");
  Status exported = IsXlsxPath(*path) ? ExportAllNumbersToXlsx(ListOf(side), base, layout, progress_)
                                      : ExportAllNumbers(ListOf(side), base, layout, progress_);
  if (ReportExportFailure(exported, "提示")) return;
  Refresh(side);
  ShowExported(count, base);
}

void WorkbenchDialog::ShowExported(int count, const std::string& base) {
  // The files are named after the base with their group and count: the base stands for all of them.
  status_.ShowDone(StatusText("已导出 %s 个号码到 %s…", {GroupedDigits(count), base}));
}

void WorkbenchDialog::OnExportBatches() {
  Side side = ExportSide();
  if (!HasEntriesToExport(side)) return;
  BatchSaveDialog batches;
  std::optional<std::string> path;
  // The path is asked for only after the batch dialog was accepted.
  if (batches.DoModal() == IDOK && (path = AskExportPath())) {
    const int before = ListOf(side).Size();
    status_.ShowWorking("正在导出…");
    if (!ReportExportFailure(BatchExport(ListOf(side), OutputBaseName(*path, false), batches.per_file,
                                         batches.automatic != 0, progress_),
                             "提示")) {
      Refresh(side);
      // The batch export may leave entries behind, so the count is a difference: 1000 before and
      // 250 left reports 750.
      ShowExported(before - ListOf(side).Size(), OutputBaseName(*path, false));
      return;
    }
  }
  // Reached after a cancel and after a failed export alike, so the view shows whatever the list
  // now holds.
  Refresh(side);
}

// Shared end of the exports by prefix, repeat count and region: they differ only in the labeler
// that names each entry's group. The count shown is how far the list shrank.
void WorkbenchDialog::RunGroupedExport(Side side, const std::string& prefix, const EntryLabeler& label_of) {
  const int count = ListOf(side).Size();
  status_.ShowWorking("正在导出…");
  if (ReportExportFailure(GroupedExportPass(ListOf(side), prefix, label_of, progress_), CurrentPlatform().AppName()))
    return;
  Refresh(side);
  ShowExported(count - ListOf(side).Size(), prefix);
}

void WorkbenchDialog::OnExportByPrefix() {
  Side side = ExportSide();
  if (!HasEntriesToExport(side)) return;
  std::optional<std::string> path = AskExportPath();
  if (!path) return;
  // Asked after the path; cancelling either dialog leaves the list as it was.
  PrefixExportDialog prefix;
  if (prefix.DoModal() != IDOK) return;
  RunGroupedExport(side, OutputBaseName(*path, false) + "-",
                   PrefixLabeler(static_cast<size_t>(prefix.prefix_length)));
}

void WorkbenchDialog::OnExportByRepeatCount() {
  Side side = ExportSide();
  if (!HasEntriesToExport(side)) return;
  std::optional<std::string> path = AskExportPath();
  if (!path) return;
  // The labeler is given the list because an entry alone does not tell how often it occurs.
  RunGroupedExport(side, OutputBaseName(*path, false) + "-", RepeatCountLabeler(ListOf(side)));
}

void WorkbenchDialog::OnExportByCarrier() {
  Side side = ExportSide();
  if (!HasEntriesToExport(side)) return;
  std::optional<std::string> path = AskExportPath();
  if (!path) return;
  // This export works from the carrier rules instead of a labeler, so it does not go through
  // RunGroupedExport, and it reports the full size from before the run.
  const int count = ListOf(side).Size();
  status_.ShowWorking("正在导出…");
  if (ReportExportFailure(CarrierExport(ListOf(side), OutputBaseName(*path, false) + "-", rules_, progress_),
                          CurrentPlatform().AppName()))
    return;
  Refresh(side);
  ShowExported(count, OutputBaseName(*path, false) + "-");
}

void WorkbenchDialog::OnExportByRegion() {
  Side side = ExportSide();
  if (!HasEntriesToExport(side)) return;
  std::optional<std::string> path = AskExportPath();
  if (!path) return;
  RegionKindDialog kind;
  if (kind.DoModal() != IDOK) return;
  // The table may still be loading shortly after start-up; the export reads it only once it is complete.
  if (!RegionTableLoaded()) status_.ShowWorking("正在读取地区数据…");
  // The table is fetched while the arguments are evaluated, before RunGroupedExport puts up its
  // own working text, so the loading message stays visible during a wait.
  RunGroupedExport(side, OutputBaseName(*path, false) + "-", RegionLabeler(LoadedRegionTable(), kind.grouping == 1));
}
