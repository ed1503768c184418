#pragma once

#include <string>
#include <utility>
#include <vector>

#include "framework/status.h"

// The region list file "add.dat" beside the program: one province per line, "PROVINCE*CITY#CITY#...#".

// The largest region list file read: the shipped one is 4 KB.
inline constexpr int64_t kMaxRegionListBytes = int64_t{1} << 20;

// The lines of the file longer than 4 bytes, in order; none when the file cannot be opened or read to
// its end, or is larger than kMaxRegionListBytes.
Status ReadRegionListFile(const std::string& path, std::vector<std::string>& lines);

// The province and its cities of one line: nothing for a line without "*" or with "*" first; cities are
// taken from the left, each ending at the next "#"; an empty city ends the list, as does text without
// a final "#".
struct ProvinceCities {
  std::string province;
  std::vector<std::string> cities;
};
bool ParseRegionLine(const std::string& line, ProvinceCities& result);
