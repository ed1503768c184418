#include <array>
#include <string_view>
#include <thread>

#include "framework/files.h"
#include "regions/region_table.h"

namespace {

constexpr size_t kMaxField = 255;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// Splits off up to five blank-separated fields, as a formatted scan of "%s %s %s %s %s" would. False
// when a field is longer than the scan's buffers hold.
bool SplitFields(std::string_view line, std::array<std::string_view, 5>& fields, size_t& count) {
  count = 0;
  size_t i = 0;
  while (count < fields.size()) {
    while (i < line.size() && IsBlank(line[i])) ++i;
    if (i == line.size()) break;
    size_t start = i;
    while (i < line.size() && !IsBlank(line[i])) ++i;
    if (i - start > kMaxField) return false;
    fields[count++] = line.substr(start, i - start);
  }
  return true;
}

int RegionLoaderThread() {
  LoadRegionFiles(ProgramFolder() + "addrdat/", RegionTable::Instance());
  RegionTable::Instance().MarkLoaded();
  return 1;
}

}  // namespace

void LoadRegionFiles(const std::string& folder, RegionTable& table) {
  for (const std::string& name : ListFiles(folder, ".dll")) {
    LineReader reader;
    if (!reader.Open(folder + name)) continue;
    std::string line;
    std::array<std::string_view, 5> fields;
    size_t count;
    while (reader.ReadLine(line)) {
      if (!SplitFields(line, fields, count) || count < 4) continue;
      const std::string_view segment = fields[1];
      if (segment.size() != 7 || segment[0] != '1') continue;
      table.Store(std::string(segment), std::string(fields[2]) + "::" + std::string(fields[3]));
    }
  }
}

void StartRegionLoader() {
  RegionTable::Instance().MarkLoading();
  std::thread(RegionLoaderThread).detach();
}
