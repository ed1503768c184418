#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "export/grouped_export.h"
#include "framework/controls.h"
#include "framework/dialog.h"
#include "framework/status.h"
#include "lists/list_file.h"
#include "lists/number_list.h"
#include "online/online_services.h"
#include "rules/carrier_rules.h"

class EntryTest;

// The main window: the source list above, the target list below, a counter under each, the progress
// bar every long operation moves, and a button for every operation. Each button's handler works to its
// end on the user-interface thread and ends with the refresh of the views it changed.
class WorkbenchDialog : public Dialog {
 public:
  // `online` says where the online services point and how the start-up network steps run.
  explicit WorkbenchDialog(OnlineOptions online = {});

  NumberList& source() { return source_; }
  NumberList& target() { return target_; }
  // The list the export radio pair named when the controls were last read: 0 source, 1 target.
  int export_source() const { return export_source_; }
  ProgressBar& progress() { return progress_; }
  StatusLine& status() { return status_; }

  // Show the list's size in its view and counter, set the progress bar to 0 and push every bound value
  // to the controls (so the export radio pair shows the value stored last). The first target refresh
  // also shows the target list and hides the notice view standing over it.
  bool RefreshSourceView();
  bool RefreshTargetView();

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(DataExchange& dx) override;
  void OnSysCommand(int command) override;
  // "退出" and the close box ask before numbers in the lists are thrown away, with "否" as the answer
  // Enter gives; Esc and Enter do nothing, since a main window is no passing dialog. The end of a
  // script closes without asking.
  void OnOK() override;
  void OnCancel() override {}
  void OnEnterKey() override {}
  // F1: the About box, as the context menu's entry opens it.
  void OnHelpKey() override;
  void OnClose() override;
  void OnSessionEnd() override { EndDialog(IDCANCEL); }
  void OnTimer(int timer_id) override;
  void OnGetItemText(int control_id, int item, char* buffer, int size) override;
  void OnDropFiles(const std::vector<std::string>& paths) override;
  void OnDestroy() override;

 private:
  enum class Side { kSource, kTarget };
  NumberList& ListOf(Side side) { return side == Side::kSource ? source_ : target_; }
  static Side OtherSide(Side side) { return side == Side::kSource ? Side::kTarget : Side::kSource; }
  void Refresh(Side side) { side == Side::kSource ? RefreshSourceView() : RefreshTargetView(); }

  // True when both lists are empty or the person confirms quitting all the same.
  bool MayQuit();
  void OnHelp();
  void OnHelpMenuButton();
  void OnSystemSettings();
  // "导入号段数据…" of the settings dialog `owner`: a file of segments the user completes the region data with.
  void ImportRegionData(Dialog& owner);

  // Bringing numbers into the source list.
  void OnEnterSegment();
  void OnPickSegments();
  void OnImportFiles();
  void OnPaste();
  void OnExtract();
  void OnFileTools();
  // Appends the list files (and spreadsheets) in order; stops at the first that cannot be opened or read,
  // with a message.
  void AppendListFiles(const std::vector<std::string>& paths);
  // Says once, after an import, how many lines held characters GBK cannot hold (they became "?").
  void ReportReplacedLines(int64_t lines);
  // `format` with the numbers added to the source list since it held `before`, in the status line.
  void ShowAdded(const char* format, int before);

  // Cleaning one list.
  void RegisterListOperations(Side side, int sort, int shuffle, int filter, int unique, int clear, int copy);
  void OnSort(Side side);
  void OnShuffle(Side side);
  void OnFilter(Side side);
  void OnRemoveDuplicates(Side side);
  void OnClear(Side side);
  void OnCopy(Side side);
  void OnRemoveNonMobile();

  // Exports.
  Side ExportSide();
  bool HasEntriesToExport(Side side);
  std::optional<std::string> AskExportPath();
  // Shows the message of a failed export; true when there was one. A working file that cannot be made
  // is told under `create_caption` (the exports differ in it), every other failure under "提示".
  bool ReportExportFailure(const Status& status, const std::string& create_caption);
  void RunGroupedExport(Side side, const std::string& prefix, const EntryLabeler& label_of);
  // "已导出 ... 个号码到 ..." in the status line: `count` numbers into files named from `base`.
  void ShowExported(int count, const std::string& base);
  void OnExportAll();
  void OnExportBatches();
  void OnExportByPrefix();
  void OnExportByRepeatCount();
  void OnExportByCarrier();
  void OnExportByRegion();

  // Moving between the lists.
  void RunMovePass(Side from, const EntryTest& test);
  void ShowMoved(Side from, int moved);
  void OnMoveByDigits(Side from);
  void OnMoveByFeatures(Side from);
  void OnMoveByType(Side from);
  void OnMoveAll(Side from);

  NumberList source_;
  NumberList target_;
  // What a mobile number is and which carrier it belongs to, as the settings say: loaded at the start and
  // again after "系统设置", handed to every engine and dialog that asks.
  CarrierRules rules_;
  // The notice view over the target list, the notice line and the start-up network steps.
  OnlineServices online_;
  ProgressBar progress_;
  StatusLine status_;
  VirtualListView target_view_;
  VirtualListView source_view_;
  std::string source_counter_text_;
  std::string target_counter_text_;
  int export_source_ = 1;
};

// "当前原始号码框内有%d个手机号码" and its target twin, formatted with a list size.
std::string SourceCounterText(int size);
std::string TargetCounterText(int size);
