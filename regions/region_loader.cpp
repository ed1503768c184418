#include "regions/region_loader.h"

#include <array>
#include <condition_variable>
#include <mutex>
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

// The program's table and its loader. The thread is declared after the table, so that at the exit of
// the process it is stopped and joined before the table is destroyed.
struct ProgramRegions {
  RegionTable table;
  std::mutex mutex;
  std::condition_variable finished;
  bool loading = false;  // under `mutex`
  std::jthread loader;

  void SetLoading(bool value) {
    {
      std::lock_guard lock(mutex);
      loading = value;
    }
    if (!value) finished.notify_all();
  }
};

ProgramRegions& Regions() {
  static ProgramRegions regions;
  return regions;
}

// Reads one region data file into `table`; false when `stop` was requested.
bool LoadRegionFile(const std::string& path, RegionTable& table, const std::stop_token& stop) {
  LineReader reader;
  if (!reader.Open(path).ok() || reader.Length() > kMaxRegionFileBytes) return true;
  std::string line, region;
  std::array<std::string_view, 5> fields;
  size_t count;
  while (reader.ReadLine(line)) {
    if (stop.stop_requested()) return false;
    if (!SplitFields(line, fields, count) || count < 4) continue;
    const std::string_view segment = fields[1];
    if (segment.size() != 7 || segment[0] != '1') continue;
    region.assign(fields[2]).append("::").append(fields[3]);
    table.Store(segment, region);
  }
  return true;
}

}  // namespace

std::vector<std::string> RegionDataFiles(const std::string& folder) {
  std::vector<std::string> names;
  if (!ListFiles(folder, "", names).ok()) return {};
  std::erase_if(names, [](const std::string& name) { return !EndsWithDllIgnoringCase(name); });
  return names;
}

bool LoadRegionFiles(const std::string& folder, RegionTable& table, std::stop_token stop) {
  for (const std::string& name : RegionDataFiles(folder)) {
    if (!LoadRegionFile(folder + name, table, stop)) return false;
  }
  return true;
}

void StartRegionLoader() {
  StopRegionLoader();
  ProgramRegions& regions = Regions();
  regions.SetLoading(true);
  regions.loader = std::jthread([&regions, folder = ProgramFolder() + "addrdat/"](std::stop_token stop) {
    LoadRegionFiles(folder, regions.table, stop);
    regions.SetLoading(false);
  });
}

const RegionTable& LoadedRegionTable() {
  ProgramRegions& regions = Regions();
  std::unique_lock lock(regions.mutex);
  regions.finished.wait(lock, [&regions] { return !regions.loading; });
  return regions.table;
}

void StopRegionLoader() {
  ProgramRegions& regions = Regions();
  if (regions.loader.joinable()) {
    regions.loader.request_stop();
    regions.loader.join();
  }
  regions.table.Clear();
  regions.SetLoading(false);
}
