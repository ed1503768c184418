/*
 * Reads the region list into lines and takes one line apart into a province and its cities; the
 * two steps are separate, so a line that was read may still fail to parse.
 */
#include "regions/region_list_file.h"

#include "framework/files.h"

Status ReadRegionListFile(const std::string& path, std::vector<std::string>& lines) {
  lines.clear();
  LineReader reader;
  TV_RETURN_IF_ERROR(reader.Open(path));
  if (reader.Length() > kMaxRegionListBytes) return Status(Status::Code::kTooLarge, path, "超出地区文件应有的大小");
  std::string line;
  while (reader.ReadLine(line)) {
    if (line.size() > 4) lines.push_back(line);
  }
  // Lines read before a failure are dropped, so a caller never takes part of a list for the whole.
  if (!reader.status().ok()) lines.clear();
  return reader.status();
}

bool ParseRegionLine(const std::string& line, ProvinceCities& result) {
  size_t star = line.find('*');
  if (star == std::string::npos || star == 0) return false;
  result.province = line.substr(0, star);
  result.cities.clear();
  std::string rest = line.substr(star + 1);
  // "杭州#宁波" gives 杭州, then leaves "宁波" without a "#", which ends the loop.
  for (size_t hash = rest.find('#'); hash != std::string::npos && hash > 0; hash = rest.find('#')) {
    result.cities.push_back(rest.substr(0, hash));
    rest.erase(0, hash + 1);
  }
  return true;
}
