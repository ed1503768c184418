#pragma once

#include <vector>

#include "framework/progress.h"

// Remembers every position a progress bar was given, for tests of the positions an engine reports.
class RecordingProgress : public Progress {
 public:
  void SetPos(int percent) override { positions.push_back(percent); }
  std::vector<int> positions;
};
