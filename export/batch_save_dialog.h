#pragma once

#include "framework/dialog.h"

// "号码保存参数设置": how many numbers each file of a batch export holds, and whether the whole list is
// written in batches or only its first file. Starts from 5000 and on, every time.
class BatchSaveDialog : public Dialog {
 public:
  BatchSaveDialog();
  int per_file = 5000;
  int automatic = 1;

 protected:
  void DoDataExchange(DataExchange& dx) override;
  void OnOK() override;
};
