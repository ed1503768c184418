#pragma once

#include <string>

#include "framework/dialog.h"

// The export format settings, section "Settings" of the profile store.
inline constexpr const char* kExportSection = "Settings";
inline constexpr const char* kLayoutKey = "nExportType";
inline constexpr const char* kNumbersPerLineKey = "nlineNum";
inline constexpr const char* kSeparatorKey = "splitStr";
inline constexpr const char* kBlankLineIntervalKey = "nLineNumEmpt";

// Bounds of the per-line layout. Beyond them a line would have no end a reader could take in: a
// separator of megabytes written after every number, or one line of thousands of millions of numbers.
inline constexpr int kMostNumbersPerLine = 1000000;
inline constexpr size_t kLongestSeparator = 64;

// "导出格式": one number per line, or N numbers per line with a separator and an empty line every M
// lines. Opens with the stored settings; OK stores the layout choice (the caller stores the per-line
// values when that layout was chosen).
class ExportFormatDialog : public Dialog {
 public:
  ExportFormatDialog();
  int layout = 0;  // 0 "全部导出", 1 "按行导出"
  int numbers_per_line = 5;
  std::string separator = ",";
  int blank_line_interval = 10;

 protected:
  void DoDataExchange(DataExchange& dx) override;
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  void EnablePerLineEdits();
};
