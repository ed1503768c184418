#pragma once

#include "framework/dialog.h"

// "按照号码段导出": how many leading characters name an entry's group (1 to 11, 5 at first).
class PrefixExportDialog : public Dialog {
 public:
  PrefixExportDialog();
  int prefix_length = 5;

 protected:
  void DoDataExchange(DataExchange& dx) override;
};
