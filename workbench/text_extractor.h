#pragma once

#include <string>
#include <vector>

#include "framework/progress.h"

// Finds mobile numbers (13, 15 or 18 and nine more digits) or e-mail addresses in any text, byte by byte:
// every leftmost match in text order, the next search starting right behind the previous match, so
// matches never overlap and neighbours are not looked at. Nothing is deduplicated. Before each match is
// taken the bar shows how much of the text has been consumed: 100 - rest * 100 / total.
class TextExtractor {
 public:
  virtual ~TextExtractor() = default;
  // Appends every mobile number found in `text` to `out`.
  void ExtractMobileNumbers(std::string text, std::vector<std::string>& out, Progress& progress);
  // Appends every e-mail address found in `text` to `out`, without the dots the pattern takes in at
  // its ends.
  void ExtractEmailAddresses(std::string text, std::vector<std::string>& out, Progress& progress);
};
