#include "regions/region_loader.h"

#include <algorithm>
#include <array>
#include <condition_variable>
#include <mutex>
#include <string_view>
#include <thread>

#include "framework/files.h"
#include "regions/region_import.h"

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

bool EndsWithIgnoringCase(const std::string& name, std::string_view extension) {
  if (name.size() < extension.size()) return false;
  for (size_t i = 0; i < extension.size(); ++i) {
    char c = name[name.size() - extension.size() + i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != extension[i]) return false;
  }
  return true;
}

// The files of `folder` whose names end in one of `extensions`, in the order the folder lists them.
std::vector<std::string> FilesEndingIn(const std::string& folder, const std::vector<std::string_view>& extensions) {
  std::vector<std::string> names;
  if (!ListFiles(folder, "", names).ok()) return {};
  std::erase_if(names, [&](const std::string& name) {
    return std::none_of(extensions.begin(), extensions.end(),
                        [&](std::string_view extension) { return EndsWithIgnoringCase(name, extension); });
  });
  return names;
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
bool LoadRegionFile(const std::string& path, TextMode mode, RegionTable& table, const std::stop_token& stop) {
  LineReader reader;
  if (!reader.Open(path, mode).ok() || reader.Length() > kMaxRegionFileBytes) return true;
  std::string line, region;
  std::array<std::string_view, 5> fields;
  size_t count;
  while (reader.ReadLine(line)) {
    if (stop.stop_requested()) return false;
    if (!SplitFields(line, fields, count) || count < 4) continue;
    const std::string_view segment = fields[1];
    if (segment.size() != 7 || segment[0] != '1') continue;
    region.assign(fields[2]).append("::").append(fields[3]);
    table.Store(segment, region, mode == TextMode::kPeoplesText);
  }
  return true;
}

}  // namespace

std::vector<std::string> RegionDataFiles(const std::string& folder) { return FilesEndingIn(folder, {".dll"}); }

bool LoadRegionFiles(const std::string& folder, RegionTable& table, std::stop_token stop) {
  for (const std::string& name : RegionDataFiles(folder)) {
    if (!LoadRegionFile(folder + name, TextMode::kBytes, table, stop)) return false;
  }
  return true;
}

bool LoadUserRegionFiles(const std::string& folder, const std::string& shipped_folder, RegionTable& table,
                         std::stop_token stop) {
  // Under --program-dir both are one folder: its shipped files are read already.
  const std::vector<std::string_view> extensions =
      folder == shipped_folder ? std::vector<std::string_view>{".txt"} : std::vector<std::string_view>{".dll", ".txt"};
  for (const std::string& name : FilesEndingIn(folder, extensions)) {
    if (!LoadRegionFile(folder + name, TextMode::kPeoplesText, table, stop)) return false;
  }
  return true;
}

void StartRegionLoader() {
  StopRegionLoader();
  ProgramRegions& regions = Regions();
  regions.SetLoading(true);
  regions.loader = std::jthread(
      [&regions, shipped = ProgramFolder() + "addrdat/", user = UserRegionFolder()](std::stop_token stop) {
        if (LoadRegionFiles(shipped, regions.table, stop)) LoadUserRegionFiles(user, shipped, regions.table, stop);
        regions.SetLoading(false);
      });
}

const RegionTable& LoadedRegionTable() {
  ProgramRegions& regions = Regions();
  std::unique_lock lock(regions.mutex);
  regions.finished.wait(lock, [&regions] { return !regions.loading; });
  return regions.table;
}

bool RegionTableLoaded() {
  ProgramRegions& regions = Regions();
  std::lock_guard lock(regions.mutex);
  return !regions.loading;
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
