#include "regions/region_loader.h"

#include <array>
#include <string_view>
#include <thread>

#include "framework/files.h"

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

bool EndsWithDllIgnoringCase(const std::string& name) {
  static constexpr std::string_view kExtension = ".dll";
  if (name.size() < kExtension.size()) return false;
  for (size_t i = 0; i < kExtension.size(); ++i) {
    char c = name[name.size() - kExtension.size() + i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != kExtension[i]) return false;
  }
  return true;
}

// The running loader. A function-local static made after the table (StartRegionLoader asks for the
// table first), so that at the exit of the process it is destroyed, and the thread stopped and joined,
// before the table.
std::jthread& LoaderThread() {
  static std::jthread thread;
  return thread;
}

}  // namespace

std::vector<std::string> RegionDataFiles(const std::string& folder) {
  std::vector<std::string> names = ListFiles(folder, "");
  std::erase_if(names, [](const std::string& name) { return !EndsWithDllIgnoringCase(name); });
  return names;
}

bool LoadRegionFiles(const std::string& folder, RegionTable& table, std::stop_token stop) {
  std::string line, region;
  std::array<std::string_view, 5> fields;
  size_t count;
  for (const std::string& name : RegionDataFiles(folder)) {
    LineReader reader;
    if (!reader.Open(folder + name)) continue;
    while (reader.ReadLine(line)) {
      if (stop.stop_requested()) return false;
      if (!SplitFields(line, fields, count) || count < 4) continue;
      const std::string_view segment = fields[1];
      if (segment.size() != 7 || segment[0] != '1') continue;
      region.assign(fields[2]).append("::").append(fields[3]);
      table.Store(segment, region);
    }
  }
  return true;
}

void StartRegionLoader() {
  RegionTable& table = RegionTable::Instance();
  std::jthread& loader = LoaderThread();
  StopRegionLoader();
  table.MarkLoading();
  loader = std::jthread([&table, folder = ProgramFolder() + "addrdat/"](std::stop_token stop) {
    if (LoadRegionFiles(folder, table, stop)) table.MarkLoaded();
  });
}

void StopRegionLoader() {
  RegionTable& table = RegionTable::Instance();
  std::jthread& loader = LoaderThread();
  if (loader.joinable()) {
    loader.request_stop();
    loader.join();
  }
  table.Clear();
  table.MarkLoaded();
}
