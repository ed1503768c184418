#pragma once

#include <string>
#include <vector>

#include "framework/controls.h"
#include "framework/dialog.h"
#include "rules/carrier_rules.h"

// "选择插入号段": provinces and cities from "add.dat" in a tree, the segments of the chosen city (from the
// region table) in a list, narrowed by carrier or by a range of segments. "插入" keeps the marked segments
// for the caller, who appends their numbers.
class SegmentPickerDialog : public Dialog {
 public:
  // `rules` tell the carriers apart; they outlive the dialog.
  explicit SegmentPickerDialog(const CarrierRules& rules);
  std::vector<std::string> chosen_segments;  // read by the caller after IDOK

 protected:
  void DoDataExchange(DataExchange& dx) override;
  bool OnInitDialog() override;
  void OnOK() override;
  void OnGetItemText(int control_id, int item, char* buffer, int size) override;

 private:
  void BuildTree();
  void OnTreeSelection();
  void OnFilterClicked();
  void OnSegmentsSelected();
  bool PassesFilter(const std::string& segment) const;
  void ShowSegments();

  std::vector<std::string> file_lines_;
  std::vector<std::string> shown_segments_;
  std::vector<std::string> city_segments_;
  int type_choice_ = 0;
  std::string range_start_;
  std::string range_end_;
  std::string total_text_;
  std::string selection_text_;
  TreeView tree_;
  VirtualListView segments_;
  ProgressBar progress_;
  const CarrierRules& rules_;
};
