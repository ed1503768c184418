#pragma once

#include "framework/dialog.h"

// "提取号码": where the text comes from and what to look for in it. Only data exchange; every opening
// starts from the defaults (a text file, mobile numbers on, e-mail off).
class ExtractDialog : public Dialog {
 public:
  ExtractDialog();
  int source_choice = 0;  // 0 a text file, 1 the clipboard
  int extract_email = 0;
  int extract_mobile_numbers = 1;

 protected:
  void DoDataExchange(DataExchange& dx) override;
};
