/*
 * Connects the buttons and lists of one window to the comparing, merging and blacklist code, and
 * shows what that code made. Members bound to controls are refreshed by UpdateData(true) at the
 * start of a handler, and the folder rule and the profile then read those members. A comparison or
 * merge runs through RunTool into a ToolOutcome, which Report turns into a message or into entries
 * of the result list. Blacklist filtering goes through the inputs one by one and fills the result
 * list itself. Result files selected for import are left in import_list for whoever opened the
 * window.
 */
#include "filetools/file_tools_dialog.h"

#include <new>
#include <type_traits>

#include "export/export_files.h"
#include "filetools/blacklist_dialog.h"
#include "filetools/blacklist_filter.h"
#include "filetools/merge_files.h"
#include "filetools/output_folder.h"
#include "framework/code_page.h"
#include "framework/data_exchange.h"
#include "framework/file_messages.h"
#include "framework/files.h"
#include "framework/help_file.h"
#include "framework/profile_store.h"
#include "regions/region_loader.h"
#include "resources/file_tools_ids.h"
#include "resources/resource_ids.h"

namespace f = file_tools;

namespace {

constexpr const char* kSection = "Settings";
// Exactly 256 selected entries are accepted; 257 are refused.
constexpr int kMostSelected = 256;

// The folder the tools write to when nothing else is set: the user's home, where the platform the
// program was designed on had its drive root.
std::string DefaultOutputFolder() {
  const char* home = std::getenv("HOME");
  // An unset HOME and an empty one are treated alike, and both fall back to the root. The text is
  // converted because the window keeps its paths in GBK.
  return Utf8ToGbk(home && *home ? home : "/") + "/";
}

// Runs one tool. An allocation that fails inside it ends the tool with a message naming it instead of
// ending the program: what the tool made so far goes with its stack, and nothing is listed.
template <typename Outcome, typename Run>
Outcome RunTool(const char* tool, Run run) {
  try {
    // Only std::bad_alloc is caught here, so an exception of another type passes on to the caller.
    return run();
  } catch (const std::bad_alloc&) {
    const Status out_of_memory(Status::Code::kOutOfMemory, "", tool);
    // The branch not taken is discarded at compile time, so Outcome needs a `status` member only
    // when it is not Status itself.
    if constexpr (std::is_same_v<Outcome, Status>) {
      return out_of_memory;
    } else {
      Outcome failed;
      failed.status = out_of_memory;
      return failed;
    }
  }
}

}  // namespace

// The handlers capture `this`, and `rules` is kept as a reference, so neither may go away while
// the window can still call a tool.
FileToolsDialog::FileToolsDialog(const CarrierRules& rules)
    : Dialog(resource::kFileToolsDialog),
      inputs_(*this, f::kInputList),
      results_(*this, f::kResultList),
      progress_(*this, f::kProgress),
      status_(*this, f::kStatus),
      rules_(rules) {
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

// One list of bindings serves both directions: UpdateData(true) fills the members from the
// controls, UpdateData(false) the controls from the members.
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
  // This has to follow the profile reads, or the controls would show the members' initial values
  // and the next UpdateData(true) would bring those back.
  UpdateData(false);
  return true;
}

// Writes the members, not the controls. Text typed since the last UpdateData(true) is not part of
// what is stored.
void FileToolsDialog::SaveSettings() {
  ProfileStore& store = Profile();
  store.WriteProfileInt(kSection, "bChangePath", change_path_);
  store.WriteProfileInt(kSection, "bDeleteFlag", delete_originals_);
  store.WriteProfileString(kSection, "StrPath", output_folder_);
}

void FileToolsDialog::OnDestroy() { SaveSettings(); }

// Both lists share scroll_width_, which grows until an empty list resets it to 0. From 0, entries
// 100, 105 and 120 wide give 110, still 110, then 130: the extra 10 spares a change for slightly
// wider entries. Removing the widest entry does not shrink it while others remain.
void FileToolsDialog::UpdateScrollWidth(ListBox& list) {
  const int count = list.Count();
  if (count == 0) scroll_width_ = 0;
  for (int i = 0; i < count; ++i) {
    int width = list.TextWidth(list.ItemText(i));
    if (width > scroll_width_) scroll_width_ = width + 10;
  }
  list.SetHorizontalExtent(scroll_width_);
}

// Uses change_path_ and output_folder_ as they stand, so a handler calls UpdateData(true) first.
std::string FileToolsDialog::ToolFolder(const std::string& reference_file) const {
  return OutputFolder(change_path_ != 0, output_folder_, reference_file);
}

bool FileToolsDialog::Report(const ToolOutcome& outcome) {
  const std::string caption = CurrentPlatform().AppName();
  // Done means files to list: a failure, a name clash or a lone output clears the status line
  // instead, before any box opens.
  const bool done = outcome.status.ok() && !outcome.same_names && outcome.only_output.empty();
  status_.ShowDone(done ? StatusText("已生成 %s 个文件", {GroupedDigits(static_cast<long long>(outcome.listed.size()))})
                        : "");
  if (ReportFailure(*this, outcome.status, caption, MessageWindow::kFileTools)) return false;
  if (outcome.same_names) {
    MessageBox("主文件和辅助文件同名,去除交集的结果会互相覆盖,请改名后再对比!", caption, kMbOk);
    return false;
  }
  if (!outcome.only_output.empty()) {
    MessageBox("对比完成,生成一个文件:\r\n" + outcome.only_output, caption, kMbOk);
    return false;
  }
  // Each path goes in at the top, so outputs listed as x, y appear as y, x, above the results of
  // earlier runs.
  for (const std::string& path : outcome.listed) results_.InsertString(0, path);
  UpdateScrollWidth(results_);
  return true;
}

void FileToolsDialog::OnAddFiles() {
  OpenFileOptions options;
  options.multiple_selection = true;
  if (auto paths = CurrentPlatform().OpenFiles(this, options, FolderPurpose::kFileToolsInputs)) {
    for (const std::string& path : *paths) inputs_.AddString(path);
  }
  UpdateScrollWidth(inputs_);
}

// The limit is tested for each list separately, so one list may be refused while the other still
// loses its selected entries.
void FileToolsDialog::OnDeleteSelected() {
  for (ListBox* list : {&inputs_, &results_}) {
    std::vector<int> selected = list->SelectedItems();
    if (static_cast<int>(selected.size()) > kMostSelected) {
      // The list stays as it is.
      MessageBox("对不起,您选择的项目太多!", "问题", kMbOk | kMbIconInformation);
    } else {
      // Deleting from the highest index down keeps the remaining indexes valid: with 1 and 3
      // selected, removing 1 first would move the entry at 3 to 2.
      for (auto it = selected.rbegin(); it != selected.rend(); ++it) list->DeleteString(*it);
    }
    UpdateScrollWidth(*list);
  }
}

void FileToolsDialog::OnInputDoubleClick() {
  std::vector<int> selected = inputs_.SelectedItems();
  if (!selected.empty()) inputs_.DeleteString(selected.front());
  UpdateScrollWidth(inputs_);
  // If the last input has just gone, the shared width was reset to 0, and this call rebuilds it
  // from the results.
  UpdateScrollWidth(results_);
}

void FileToolsDialog::OnChooseFile(int edit_id) {
  // UpdateData(false) below rewrites every bound control, so whatever was typed in the others must
  // be taken in first or it would be lost.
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
    // Only this one control is set, which leaves unsaved text in the other fields alone.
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
  // Going from the bottom up undoes the reversal made by Report: outputs listed as x, y are shown
  // as y, x and imported as x, y.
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
  // The folder of file A decides for all outputs when the path is not changed, including those
  // made from B.
  const std::string folder = ToolFolder(file_a_);
  ToolOutcome outcome;
  if (three_files) {
    outcome = RunTool<ToolOutcome>("两个文件对比倒出3个文件", [&] {
      return CompareIntoThreeFiles(file_a_, file_b_, folder, rules_, progress_);
    });
  } else {
    outcome = RunTool<ToolOutcome>("两个文件对比倒出2个文件", [&] {
      // The two-file comparison also takes the flag itself, because its output names differ when
      // the path is changed.
      return CompareIntoTwoFiles(file_a_, file_b_, folder, change_path_ != 0, rules_, progress_);
    });
  }
  progress_.SetPos(0);
  Report(outcome);
}

void FileToolsDialog::OnMerge(bool many_files) {
  UpdateData(true);
  // A folder that cannot be made is not reported here: the outputs that then cannot be created say so.
  CreateFolders(output_folder_);
  std::vector<std::string> inputs;
  for (int i = 0; i < inputs_.Count(); ++i) inputs.push_back(inputs_.ItemText(i));
  if (inputs.empty()) {
    MessageBox("请先加入要整合的文件!", CurrentPlatform().AppName(), kMbOk);
    return;
  }
  status_.ShowWorking("正在整合…");
  // Without a changed path, the outputs go beside the first input in the list, wherever the other
  // inputs are.
  const std::string folder = ToolFolder(inputs.front());
  std::vector<std::string> uncreatable;
  ToolOutcome outcome;
  if (many_files) {
    outcome = RunTool<ToolOutcome>("整合->多个文件", [&] {
      return MergeIntoManyFiles(inputs, folder, rules_, &uncreatable, progress_);
    });
  } else {
    outcome = RunTool<ToolOutcome>("整合->2个文件",
                                   [&] { return MergeIntoTwoFiles(inputs, folder, rules_, progress_); });
  }
  progress_.SetPos(0);
  // Only the merge into many files fills this list. There is one box for each file that could not
  // be created, shown before the outcome is reported.
  for (size_t i = 0; i < uncreatable.size(); ++i)
    MessageBox(kCreateFailedMessage, CurrentPlatform().AppName(), kMbOk);
  if (Report(outcome)) MessageBox("整合完成", CurrentPlatform().AppName(), kMbOk);
}

void FileToolsDialog::OnBlacklist() {
  UpdateData(true);
  CreateFolders(output_folder_);
  BlacklistDialog dialog;
  if (dialog.DoModal() != IDOK) return;
  const std::string caption = CurrentPlatform().AppName();
  // Returns nothing, so the early exits below can report and leave in one statement. It is also
  // handed the status of inputs that went well.
  auto report = [&](const Status& status) {
    ReportFailure(*this, status, caption, MessageWindow::kFileTools);
  };
  constexpr const char* kTool = "滤除黑名单";
  Blacklist blacklist;
  // Nothing is filtered against a part of a blacklist.
  const Status loaded = RunTool<Status>(kTool, [&] { return blacklist.Load(dialog.blacklist_path); });
  if (!loaded.ok()) return report(loaded);
  // Every file of the run, so that no output is ever one of them (an input named like another's working
  // file, the blacklist beside an input).
  std::vector<std::string> run_paths = {dialog.blacklist_path};
  for (int i = 0; i < inputs_.Count(); ++i) run_paths.push_back(inputs_.ItemText(i));
  std::vector<FileIdentity> run_files;
  if (Status identified = IdentifyFiles(run_paths, run_files); !identified.ok()) return report(identified);
  status_.ShowWorking("正在滤除黑名单…");
  BlacklistFilter filter(dialog.options, dialog.chosen_provinces, blacklist, LoadedRegionTable(), rules_);
  size_t written = 0;
  // Each finished input is deleted from the list, so counting down keeps the indexes of those
  // still waiting unchanged.
  for (int i = inputs_.Count() - 1; i >= 0; --i) {
    const std::string input = inputs_.ItemText(i);
    // With the change-path flag the folder text loses its trailing separators and gets exactly one.
    std::string folder = output_folder_;
    while (!folder.empty() && folder.back() == '/') folder.pop_back();
    // For /in/a.txt and a folder text of /out//, the base is /out/a with the flag set. A folder
    // text of / is stripped to nothing and gives /a.
    const std::string base = (change_path_ ? folder + "/" : FolderOf(input)) + NameWithoutExtension(input);
    FilterFileOutcome outcome = RunTool<FilterFileOutcome>(
        kTool, [&] { return FilterAndExportFile(input, base, filter, run_files, progress_); });
    progress_.SetPos(0);
    // Memory that ran out for one input is short for the next too: the run ends, the rest stay listed.
    if (outcome.status.code() == Status::Code::kOutOfMemory) return report(outcome.status);
    // An input that cannot be opened is passed over without a word, as it always was.
    if (outcome.status.code() != Status::Code::kOpenFailed) report(outcome.status);
    // Files the outcome lists are shown even when a failure was reported for the same input.
    for (const std::string& listed : outcome.listed) results_.InsertString(0, listed);
    written += outcome.listed.size();
    UpdateScrollWidth(results_);
    // An input leaves the list after an ordinary failure too, including one that could not be
    // opened; only running out of memory keeps it there.
    inputs_.DeleteString(i);
  }
  status_.ShowDone(StatusText("已滤除黑名单，生成 %s 个文件", {GroupedDigits(static_cast<long long>(written))}));
}
