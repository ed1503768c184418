// The buttons that bring numbers into the source list: segment entry, import, paste, extraction, and
// files dropped on the source list.
#include <new>

#include "filetools/file_tools_dialog.h"
#include "framework/file_messages.h"
#include "framework/files.h"
#include "lists/list_file.h"
#include "regions/segment_entry_dialog.h"
#include "regions/segment_picker_dialog.h"
#include "resources/resource_ids.h"
#include "sheets/sheet_file.h"
#include "workbench/extract_dialog.h"
#include "workbench/file_extraction.h"
#include "workbench/text_extractor.h"
#include "workbench/workbench_dialog.h"

namespace mw = main_window;

namespace {

const char* const kOutOfMemory = "申请内存失败！";

// Text handed over by the clipboard ends at its first zero byte, as the platform's text does.
void CutAtZero(std::string& text) {
  size_t zero = text.find('\0');
  if (zero != std::string::npos) text.resize(zero);
}

OpenFileOptions ListFileOptions() {
  OpenFileOptions options;
  options.filter = kListFileOpenFilter;
  options.multiple_selection = true;
  return options;
}

}  // namespace

// Every command that appends to the source list does so in an AppendTransaction: should an allocation
// fail on the way (the command then ends with a message, see Dialog), the list is as the command found it.

void WorkbenchDialog::ShowAdded(const char* format, int before) {
  status_.ShowDone(StatusText(format, {GroupedDigits(source_.Size() - before)}));
}

void WorkbenchDialog::OnEnterSegment() {
  SegmentEntryDialog dialog(rules_);
  const int before = source_.Size();
  if (dialog.DoModal() == IDOK) {
    AppendTransaction appends(source_);
    AppendSegmentNumbers(source_, dialog.segment, progress_);
    appends.Commit();
  }
  RefreshSourceView();
  if (source_.Size() != before) ShowAdded("已加入 %s 个号码", before);
}

void WorkbenchDialog::OnPickSegments() {
  SegmentPickerDialog dialog(rules_);
  if (dialog.DoModal() != IDOK) return;
  const int before = source_.Size();
  status_.ShowWorking("正在加入号段…");
  AppendTransaction appends(source_);
  for (const std::string& segment : dialog.chosen_segments) AppendSegmentNumbers(source_, segment, progress_);
  appends.Commit();
  dialog.chosen_segments.clear();
  RefreshSourceView();
  ShowAdded("已加入 %s 个号码", before);
}

void WorkbenchDialog::AppendListFiles(const std::vector<std::string>& paths) {
  // The files read before one that fails stay in the list; the failing one leaves nothing of itself.
  AppendTransaction appends(source_);
  int64_t replaced_lines = 0;
  Status read;
  for (const std::string& path : paths) {
    SheetFileKind kind;
    read = ChooseReader(path, kind);
    if (read.ok())
      read = kind == SheetFileKind::kText ? AppendListFile(source_, path, progress_, &replaced_lines)
                                          : AppendSheetFile(source_, path, kind, progress_);
    if (!read.ok()) break;
  }
  appends.Commit();
  ReportReplacedLines(replaced_lines);
  ReportFailure(*this, read, "提示");
}

void WorkbenchDialog::ReportReplacedLines(int64_t lines) {
  if (lines == 0) return;
  MessageBox("有" + std::to_string(lines) + "行含有无法用GBK编码表示的字符，这些字符已显示为?。", "提示",
             kMbOk | kMbIconInformation);
}

void WorkbenchDialog::OnImportFiles() {
  const int before = source_.Size();
  if (auto paths = CurrentPlatform().OpenFiles(this, ListFileOptions(), FolderPurpose::kImport)) {
    status_.ShowWorking("正在导入…");
    AppendListFiles(*paths);
  }
  RefreshSourceView();
  ShowAdded("已导入 %s 个号码", before);
}

void WorkbenchDialog::OnDropFiles(const std::vector<std::string>& paths) {
  // Only a drop strictly inside the source list counts; its border, the target list and the rest of the
  // window take nothing.
  if (!source_view_.WindowRect().StrictlyContains(peer().CursorPosition())) return;
  const int before = source_.Size();
  status_.ShowWorking("正在导入…");
  AppendListFiles(paths);
  RefreshSourceView();
  ShowAdded("已导入 %s 个号码", before);
}

void WorkbenchDialog::OnPaste() {
  const int before = source_.Size();
  status_.ShowWorking("正在粘贴…");
  // Taking the text over from the desktop (a conversion of every character), then finding the numbers.
  ProgressSpan taking_over(progress_, 0, 40), extracting(progress_, 40, 100);
  std::optional<std::string> clipboard = CurrentPlatform().ClipboardText(taking_over);
  std::string text;
  try {
    if (clipboard) text = std::move(*clipboard);
  } catch (const std::bad_alloc&) {
    status_.ShowDone("");
    MessageBox(kOutOfMemory, "粘贴", kMbOk | kMbIconExclamation);
    return;
  }
  CutAtZero(text);
  if (text.empty()) {
    // Nothing to paste: the lists and their views stay as they were, and so does the bar.
    progress_.SetPos(0);
    ShowAdded("已粘贴 %s 个号码", before);
    return;
  }
  AppendTransaction appends(source_);
  TextExtractor(MobileBeginnings(rules_)).Extract(
      ItemKind::kMobileNumber, text, [this](std::string_view number) { source_.Append(number); }, extracting);
  appends.Commit();
  RefreshSourceView();
  ShowAdded("已粘贴 %s 个号码", before);
}

void WorkbenchDialog::OnExtract() {
  ExtractDialog dialog;
  if (dialog.DoModal() != IDOK) return;
  const int before = source_.Size();
  // Numbers first, then e-mail addresses.
  std::vector<ItemKind> kinds;
  if (dialog.extract_mobile_numbers) kinds.push_back(ItemKind::kMobileNumber);
  if (dialog.extract_email) kinds.push_back(ItemKind::kEmailAddress);
  if (dialog.source_choice == 1) {
    std::string text;
    try {
      text = CurrentPlatform().ClipboardText().value_or("");
    } catch (const std::bad_alloc&) {
      MessageBox(kOutOfMemory, "粘贴", kMbOk | kMbIconExclamation);
      return;
    }
    CutAtZero(text);
    if (text.empty()) return;
    AppendTransaction appends(source_);
    const TextExtractor extractor{MobileBeginnings(rules_)};
    for (ItemKind kind : kinds) {
      extractor.Extract(
          kind, text, [this](std::string_view item) { source_.Append(item); }, progress_);
    }
    appends.Commit();
  } else {
    std::optional<std::vector<std::string>> paths =
        CurrentPlatform().OpenFiles(this, ListFileOptions(), FolderPurpose::kExtraction);
    if (!paths || paths->empty()) return;
    FileExtraction extraction = ExtractFromFile(source_, paths->front(), kinds, MobileBeginnings(rules_), progress_);
    if (!extraction.had_text) return;
    if (ReportFailure(*this, extraction.status, "提示")) return;
  }
  RefreshSourceView();
  ShowAdded("已提取 %s 项", before);
}

void WorkbenchDialog::OnFileTools() {
  FileToolsDialog tools(rules_);
  if (tools.DoModal() != IDOK) return;
  const int before = source_.Size();
  if (!tools.import_list.empty()) status_.ShowWorking("正在导入…");
  // The result files chosen in the window, read like imported files; the first that cannot be opened
  // stops the import.
  AppendTransaction appends(source_);
  int64_t replaced_lines = 0;
  for (const std::string& path : tools.import_list) {
    if (ReportFailure(*this, AppendListFile(source_, path, progress_, &replaced_lines), "提示")) break;
    progress_.SetPos(0);
  }
  appends.Commit();
  ReportReplacedLines(replaced_lines);
  tools.import_list.clear();
  RefreshSourceView();
  if (source_.Size() != before) ShowAdded("已导入 %s 个号码", before);
}
