#pragma once

#include <string>
#include <vector>

#include "filetools/compare_files.h"
#include "framework/controls.h"
#include "framework/dialog.h"
#include "rules/carrier_rules.h"

// The file tools window: comparisons of two files, merges of many, blacklist filtering, and the lists of
// files to convert and of converted files. Chosen result files are handed to the main window, which
// imports them into the source list after the window has closed.
class FileToolsDialog : public Dialog {
 public:
  // `rules` say what a mobile number is; they outlive the window.
  explicit FileToolsDialog(const CarrierRules& rules);
  // The files the main window imports after IDOK, in order.
  std::vector<std::string> import_list;

 protected:
  void DoDataExchange(DataExchange& dx) override;
  bool OnInitDialog() override;
  void OnDestroy() override;

 private:
  void SaveSettings();
  // Grows the shared scroll width to the widest entry of `list` and applies it.
  void UpdateScrollWidth(ListBox& list);
  std::string ToolFolder(const std::string& reference_file) const;
  // Shows a tool's failure or note, or lists its outputs at the top of the result file list (true).
  bool Report(const ToolOutcome& outcome);

  void OnAddFiles();
  void OnDeleteSelected();
  void OnInputDoubleClick();
  void OnChooseFile(int edit_id);
  void OnChangePath();
  void OnChooseFolder();
  void OnImportSelected();
  void OnExit();
  void OnCompare(bool three_files);
  void OnMerge(bool many_files);
  void OnBlacklist();

  std::string file_a_;
  std::string file_b_;
  std::string output_folder_;
  int change_path_ = 0;
  int delete_originals_ = 0;
  int scroll_width_ = 0;
  ListBox inputs_;
  ListBox results_;
  ProgressBar progress_;
  StatusLine status_;
  const CarrierRules& rules_;
};
