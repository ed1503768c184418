#include "filetools/file_tools_dialog.h"

#include "export/export_files.h"
#include "filetools/blacklist_dialog.h"
#include "filetools/merge_files.h"
#include "filetools/output_folder.h"
#include "framework/code_page.h"
#include "framework/data_exchange.h"
#include "framework/file_messages.h"
#include "framework/files.h"
#include "framework/help_file.h"
#include "framework/profile_store.h"
#include "regions/region_table.h"
#include "resources/file_tools_ids.h"
#include "resources/resource_ids.h"

namespace f = file_tools;

namespace {

constexpr const char* kSection = "Settings";
constexpr int kMostSelected = 256;
constexpr const char* kOutputIsInputFormat = "输出文件与输入文件相同,为免覆盖输入文件,未生成任何文件:\r\n%s";

// The folder the tools write to when nothing else is set: the user's home, where the platform the
// program was designed on had its drive root.
std::string DefaultOutputFolder() {
  const char* home = std::getenv("HOME");
  return Utf8ToGbk(home && *home ? home : "/") + "/";
}

}  // namespace

FileToolsDialog::FileToolsDialog()
    : Dialog(resource::kFileToolsDialog),
      inputs_(*this, f::kInputList),
      results_(*this, f::kResultList),
      progress_(*this, f::kProgress),
      status_(*this, f::kStatus) {
  OnClicked(f::kAdd, [this] { OnAddFiles(); });
  OnClicked(f::kDelete, [this] { OnDeleteSelected(); });
  On(f::kInputList, Notification::kDoubleClicked, [this] { OnInputDoubleClick(); });
  OnClicked(f::kBrowseA, [this] { OnChooseFile(f::kFileA); });
  OnClicked(f::kBrowseB, [this] { OnChooseFile(f::kFileB); });
  OnClicked(f::kChangePath, [this] { OnChangePath(); });
  OnClicked(f::kBrowseFolder, [this] { OnChooseFolder(); });
  OnClicked(f::kImport, [this] { OnImportSelected(); });
  OnClicked(f::kHelp, [this] { ShowHelpFile(*this); });
  OnClicked(f::kExit, [this] { OnExit(); });
  OnClicked(f::kCompareTwo, [this] { OnCompare(false); });
  OnClicked(f::kCompareThree, [this] { OnCompare(true); });
  OnClicked(f::kMergeTwo, [this] { OnMerge(false); });
  OnClicked(f::kMergeMany, [this] { OnMerge(true); });
  OnClicked(f::kBlacklist, [this] { OnBlacklist(); });
}

void FileToolsDialog::DoDataExchange(DataExchange& dx) {
  dx.Text(f::kFileA, file_a_);
  dx.Text(f::kFileB, file_b_);
  dx.Check(f::kChangePath, change_path_);
  dx.Text(f::kOutputFolder, output_folder_);
  dx.Check(f::kDeleteOriginals, delete_originals_);
}

bool FileToolsDialog::OnInitDialog() {
  Dialog::OnInitDialog();
  peer().SetIcon(resource::kAppIcon);
  inputs_.SetHorizontalExtent(scroll_width_);
  ProfileStore& store = Profile();
  change_path_ = store.GetProfileInt(kSection, "bChangePath", 0);
  delete_originals_ = store.GetProfileInt(kSection, "bDeleteFlag", 0);
  output_folder_ = store.GetProfileString(kSection, "StrPath", DefaultOutputFolder());
  UpdateData(false);
  return true;
}

void FileToolsDialog::SaveSettings() {
  ProfileStore& store = Profile();
  store.WriteProfileInt(kSection, "bChangePath", change_path_);
  store.WriteProfileInt(kSection, "bDeleteFlag", delete_originals_);
  store.WriteProfileString(kSection, "StrPath", output_folder_);
}

void FileToolsDialog::OnDestroy() { SaveSettings(); }

void FileToolsDialog::UpdateScrollWidth(ListBox& list) {
  const int count = list.Count();
  if (count == 0) scroll_width_ = 0;
  for (int i = 0; i < count; ++i) {
    int width = list.TextWidth(list.ItemText(i));
    if (width > scroll_width_) scroll_width_ = width + 10;
  }
  list.SetHorizontalExtent(scroll_width_);
}

std::string FileToolsDialog::ToolFolder(const std::string& reference_file) const {
  return OutputFolder(change_path_ != 0, output_folder_, reference_file);
}

void FileToolsDialog::Report(const ToolOutcome& outcome) {
  const std::string caption = CurrentPlatform().AppName();
  status_.ShowDone(outcome.status == ToolOutcome::kDone
                       ? StatusText("已生成 %s 个文件", {GroupedDigits(static_cast<long long>(outcome.listed.size()))})
                       : "");
  // The path in place of the format's %s, however long it is.
  auto naming = [&outcome](const char* format) { return NamingFile(format, outcome.failed_path); };
  switch (outcome.status) {
    case ToolOutcome::kOpenFailed:
      MessageBox("打开文件失败!", caption, kMbOk);
      return;
    case ToolOutcome::kCreateFailed:
      MessageBox(kCreateFailedMessage, caption, kMbOk);
      return;
    case ToolOutcome::kShortFile:
      MessageBox("对比完成,生成一个文件:\r\n" + outcome.failed_path, caption, kMbOk);
      return;
    case ToolOutcome::kSameNames:
      MessageBox("主文件和辅助文件同名,去除交集的结果会互相覆盖,请改名后再对比!", caption, kMbOk);
      return;
    case ToolOutcome::kOutputIsInput:
      MessageBox(naming(kOutputIsInputFormat), caption, kMbOk | kMbIconExclamation);
      return;
    case ToolOutcome::kReadFailed:
      MessageBox(naming(kReadFailedFormat), caption, kMbOk | kMbIconExclamation);
      return;
    case ToolOutcome::kWriteFailed:
      MessageBox(naming(kWriteFailedFormat), caption, kMbOk | kMbIconExclamation);
      return;
    case ToolOutcome::kDone:
      break;
  }
  for (const std::string& path : outcome.listed) results_.InsertString(0, path);
  UpdateScrollWidth(results_);
}

void FileToolsDialog::OnAddFiles() {
  OpenFileOptions options;
  options.multiple_selection = true;
  if (auto paths = CurrentPlatform().OpenFiles(this, options, FolderPurpose::kFileToolsInputs)) {
    for (const std::string& path : *paths) inputs_.AddString(path);
  }
  UpdateScrollWidth(inputs_);
}

void FileToolsDialog::OnDeleteSelected() {
  for (ListBox* list : {&inputs_, &results_}) {
    std::vector<int> selected = list->SelectedItems();
    if (static_cast<int>(selected.size()) > kMostSelected) {
      // The list stays as it is.
      MessageBox("对不起,您选择的项目太多!", "问题", kMbOk | kMbIconInformation);
    } else {
      for (auto it = selected.rbegin(); it != selected.rend(); ++it) list->DeleteString(*it);
    }
    UpdateScrollWidth(*list);
  }
}

void FileToolsDialog::OnInputDoubleClick() {
  std::vector<int> selected = inputs_.SelectedItems();
  if (!selected.empty()) inputs_.DeleteString(selected.front());
  UpdateScrollWidth(inputs_);
  UpdateScrollWidth(results_);
}

void FileToolsDialog::OnChooseFile(int edit_id) {
  UpdateData(true);
  if (auto paths = CurrentPlatform().OpenFiles(this, OpenFileOptions(), FolderPurpose::kFileToolsInputs);
      paths && !paths->empty()) {
    (edit_id == f::kFileA ? file_a_ : file_b_) = paths->front();
  }
  UpdateData(false);
}

void FileToolsDialog::OnChangePath() {
  UpdateData(true);
  EnableItem(f::kOutputFolder, change_path_ != 0);
  EnableItem(f::kBrowseFolder, change_path_ != 0);
  SaveSettings();
}

void FileToolsDialog::OnChooseFolder() {
  if (auto folder = CurrentPlatform().BrowseFolder("设置路径", FolderPurpose::kOutputFolder)) {
    output_folder_ = *folder;
    SetItemText(f::kOutputFolder, output_folder_);
  }
}

void FileToolsDialog::OnImportSelected() {
  std::vector<int> selected = results_.SelectedItems();
  if (static_cast<int>(selected.size()) > kMostSelected) {
    MessageBox("对不起,您选择的项目太多!", "问题", kMbOk | kMbIconInformation);
    return;
  }
  if (selected.empty()) {
    MessageBox("请选择要导入的文件!", CurrentPlatform().AppName(), kMbOk);
    return;
  }
  for (auto it = selected.rbegin(); it != selected.rend(); ++it)
    import_list.push_back(results_.ItemText(*it));
  EndDialog(IDOK);
}

void FileToolsDialog::OnExit() {
  SaveSettings();
  UpdateData(true);
  EndDialog(IDOK);
}

void FileToolsDialog::OnCompare(bool three_files) {
  UpdateData(true);
  // Both names are needed before anything else can be said about them.
  if (file_a_.empty() || file_b_.empty()) {
    MessageBox("请选择要对比的两个文件!", CurrentPlatform().AppName(), kMbOk);
    return;
  }
  status_.ShowWorking("正在对比…");
  const std::string folder = ToolFolder(file_a_);
  ToolOutcome outcome = three_files
                            ? CompareIntoThreeFiles(file_a_, file_b_, folder, progress_)
                            : CompareIntoTwoFiles(file_a_, file_b_, folder, change_path_ != 0, progress_);
  progress_.SetPos(0);
  Report(outcome);
}

void FileToolsDialog::OnMerge(bool many_files) {
  UpdateData(true);
  EnsureFolder(output_folder_);
  std::vector<std::string> inputs;
  for (int i = 0; i < inputs_.Count(); ++i) inputs.push_back(inputs_.ItemText(i));
  if (inputs.empty()) {
    MessageBox("请先加入要整合的文件!", CurrentPlatform().AppName(), kMbOk);
    return;
  }
  status_.ShowWorking("正在整合…");
  const std::string folder = ToolFolder(inputs.front());
  std::vector<std::string> uncreatable;
  ToolOutcome outcome = many_files ? MergeIntoManyFiles(inputs, folder, &uncreatable, progress_)
                                   : MergeIntoTwoFiles(inputs, folder, progress_);
  progress_.SetPos(0);
  for (size_t i = 0; i < uncreatable.size(); ++i)
    MessageBox(kCreateFailedMessage, CurrentPlatform().AppName(), kMbOk);
  Report(outcome);
  if (outcome.status == ToolOutcome::kDone) MessageBox("整合完成", CurrentPlatform().AppName(), kMbOk);
}

void FileToolsDialog::OnBlacklist() {
  UpdateData(true);
  EnsureFolder(output_folder_);
  BlacklistDialog dialog;
  if (dialog.DoModal() != IDOK) return;
  const std::string caption = CurrentPlatform().AppName();
  auto report_read_failure = [&](const std::string& path) {
    MessageBox(NamingFile(kReadFailedFormat, path), caption, kMbOk | kMbIconExclamation);
  };
  std::unordered_set<std::string> blacklist;
  if (!LoadBlacklist(dialog.blacklist_path, blacklist)) {
    report_read_failure(dialog.blacklist_path);  // nothing is filtered against a part of it
    return;
  }
  const RegionTable& table = RegionTable::Instance();
  status_.ShowWorking("正在滤除黑名单…");
  table.WaitUntilLoaded();
  BlacklistFilter filter(dialog.options, dialog.chosen_provinces, std::move(blacklist), table);
  size_t written = 0;
  for (int i = inputs_.Count() - 1; i >= 0; --i) {
    const std::string input = inputs_.ItemText(i);
    // With the change-path flag the folder text loses its trailing separators and gets exactly one.
    std::string folder = output_folder_;
    while (!folder.empty() && folder.back() == '/') folder.pop_back();
    const std::string base = (change_path_ ? folder + "/" : FolderOf(input)) + NameWithoutExtension(input);
    FilterFileOutcome outcome = FilterAndExportFile(input, base, filter, progress_);
    if (outcome.read_failed) report_read_failure(outcome.failed_path);
    if (outcome.create_failed) MessageBox(kCreateFailedMessage, caption, kMbOk);
    if (outcome.write_failed) Report(ToolOutcome::Failure(ToolOutcome::kWriteFailed, outcome.failed_path));
    for (const std::string& listed : outcome.listed) results_.InsertString(0, listed);
    written += outcome.listed.size();
    UpdateScrollWidth(results_);
    progress_.SetPos(0);
    inputs_.DeleteString(i);
  }
  status_.ShowDone(StatusText("已滤除黑名单，生成 %s 个文件", {GroupedDigits(static_cast<long long>(written))}));
}
