#pragma once

#include "framework/dialog.h"

// "选择按地区分类的类型": one file per province (0) or per city (1); province at first, every time.
class RegionKindDialog : public Dialog {
 public:
  RegionKindDialog();
  int grouping = 0;

 protected:
  void DoDataExchange(DataExchange& dx) override;
};
