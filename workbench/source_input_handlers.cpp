// The buttons that bring numbers into the source list: segment entry, import, paste, extraction, and
// files dropped on the source list.
#include <new>

#include "filetools/file_tools_dialog.h"
#include "framework/files.h"
#include "regions/segment_entry_dialog.h"
#include "regions/segment_picker_dialog.h"
#include "resources/resource_ids.h"
#include "workbench/extract_dialog.h"
#include "lists/list_file.h"
#include "workbench/text_extractor.h"
#include "workbench/workbench_dialog.h"

namespace mw = main_window;

namespace {

const char* const kOpenFailed = "打开文件失败";
const char* const kOutOfMemory = "申请内存失败！";

// Text handed over by the clipboard or a file ends at its first zero byte, as the platform's text does.
void CutAtZero(std::string& text) {
  size_t zero = text.find('\0');
  if (zero != std::string::npos) text.resize(zero);
}

}  // namespace

void WorkbenchDialog::OnEnterSegment() {
  SegmentEntryDialog dialog;
  if (dialog.DoModal() == IDOK) AppendSegmentNumbers(source_, dialog.segment, progress_);
  RefreshSourceView();
}

void WorkbenchDialog::OnPickSegments() {
  SegmentPickerDialog dialog;
  if (dialog.DoModal() != IDOK) return;
  for (const std::string& segment : dialog.chosen_segments) AppendSegmentNumbers(source_, segment, progress_);
  dialog.chosen_segments.clear();
  RefreshSourceView();
}

void WorkbenchDialog::AppendListFiles(const std::vector<std::string>& paths) {
  for (const std::string& path : paths) {
    if (!AppendListFile(source_, path, progress_)) {
      MessageBox(kOpenFailed, "提示", kMbOk);
      return;
    }
  }
}

void WorkbenchDialog::OnImportFiles() {
  OpenFileOptions options;
  options.multiple_selection = true;
  if (auto paths = CurrentPlatform().OpenFiles(this, options, FolderPurpose::kImport))
    AppendListFiles(*paths);
  RefreshSourceView();
}

void WorkbenchDialog::OnDropFiles(const std::vector<std::string>& paths) {
  // Only a drop strictly inside the source list counts; its border, the target list and the rest of the
  // window take nothing.
  if (!source_view_.WindowRect().StrictlyContains(peer().CursorPosition())) return;
  AppendListFiles(paths);
  RefreshSourceView();
}

void WorkbenchDialog::AppendToSource(const std::vector<std::string>& items) {
  const int64_t n = static_cast<int64_t>(items.size());
  for (int64_t i = 0; i < n; ++i) {
    source_.Append(items[static_cast<size_t>(i)]);
    progress_.SetPos(static_cast<int>(i * 100 / n));
  }
}

void WorkbenchDialog::OnPaste() {
  std::optional<std::string> clipboard = CurrentPlatform().ClipboardText();
  if (!clipboard) return;
  std::string text;
  try {
    text = *clipboard;
  } catch (const std::bad_alloc&) {
    MessageBox(kOutOfMemory, "粘贴", kMbOk | kMbIconExclamation);
    return;
  }
  CutAtZero(text);
  if (text.empty()) return;
  std::vector<std::string> numbers;
  TextExtractor().ExtractMobileNumbers(std::move(text), numbers, progress_);
  AppendToSource(numbers);
  RefreshSourceView();
}

void WorkbenchDialog::OnExtract() {
  ExtractDialog dialog;
  if (dialog.DoModal() != IDOK) return;
  std::string text;
  try {
    if (dialog.source_choice == 1) {
      text = CurrentPlatform().ClipboardText().value_or("");
    } else {
      OpenFileOptions options;
      options.multiple_selection = true;
      std::optional<std::vector<std::string>> paths =
          CurrentPlatform().OpenFiles(this, options, FolderPurpose::kExtraction);
      if (!paths || paths->empty()) return;
      if (!ReadWholeFile(paths->front(), text)) {
        MessageBox(kOpenFailed, "提示", kMbOk);
        return;
      }
    }
  } catch (const std::bad_alloc&) {
    MessageBox(kOutOfMemory, dialog.source_choice == 1 ? "粘贴" : "提示", kMbOk | kMbIconExclamation);
    return;
  }
  CutAtZero(text);
  if (text.empty()) return;
  if (dialog.extract_mobile_numbers) {
    std::vector<std::string> numbers;
    TextExtractor().ExtractMobileNumbers(text, numbers, progress_);
    AppendToSource(numbers);
  }
  if (dialog.extract_email) {
    std::vector<std::string> addresses;
    TextExtractor().ExtractEmailAddresses(text, addresses, progress_);
    AppendToSource(addresses);
  }
  RefreshSourceView();
}

void WorkbenchDialog::OnFileTools() {
  FileToolsDialog tools;
  if (tools.DoModal() != IDOK) return;
  // The result files chosen in the window, read like imported files; the first that cannot be opened
  // stops the import.
  for (const std::string& path : tools.import_list) {
    if (!AppendListFile(source_, path, progress_)) {
      MessageBox(kOpenFailed, "提示", kMbOk);
      break;
    }
    progress_.SetPos(0);
  }
  tools.import_list.clear();
  RefreshSourceView();
}
