#include "filetools/blacklist_filter.h"

#include <algorithm>
#include <map>

#include "export/export_files.h"
#include "export/region_label.h"
#include "export/working_files.h"
#include "framework/crt_random.h"
#include "framework/files.h"
#include "rules/carrier_rules.h"

const std::vector<std::string> kBuiltInProvinces = {
    "黑龙江", "吉林", "天津",   "河北", "河南", "湖南", "江西", "广东", "甘肃", "青海", "北京",
    "上海",   "新疆", "内蒙古", "西藏", "山东", "山西", "福建", "四川", "江苏", "安徽", "浙江",
    "陕西",   "贵州", "海南",   "重庆", "广西", "宁夏", "辽宁", "云南", "湖北"};

namespace {

const std::string* RegionOf(const RegionTable& table, const std::string& line) {
  return table.Lookup(std::string_view(line).substr(0, 7));
}

const char* CarrierSuffix(const std::string& line) {
  if (MatchesCarrier(line, Carrier::Mobile)) return "_移动";
  if (MatchesCarrier(line, Carrier::Unicom)) return "_联通";
  if (MatchesCarrier(line, Carrier::Telecom)) return "_电信";
  return "_其它";
}

std::vector<std::string> ReadLines(const std::string& path, Progress& progress, int from, int to) {
  std::vector<std::string> lines;
  LineReader reader;
  if (!reader.Open(path)) return lines;
  const int64_t length = reader.Length();
  std::string line;
  while (reader.ReadLine(line)) {
    lines.push_back(line);
    if (length > 0) progress.SetPos(from + static_cast<int>(reader.Position() * (to - from) / length));
  }
  return lines;
}

void WriteLines(const std::string& path, const std::vector<std::string>& lines, Progress& progress, int from,
                int to) {
  FileWriter out;
  if (!out.Create(path)) return;
  const int64_t n = static_cast<int64_t>(lines.size());
  for (int64_t i = 0; i < n; ++i) {
    progress.SetPos(from + static_cast<int>(i * (to - from) / n));
    out.Write(lines[static_cast<size_t>(i)]);
    out.WriteLineEnd();
  }
  out.Close();
}

// Re-sorts or re-shuffles a finished output file in place.
void Reorder(const std::string& path, int order, Progress& progress) {
  if (order == 1) {
    std::vector<std::string> lines = ReadLines(path, progress, 80, 90);
    std::sort(lines.begin(), lines.end());  // std::string orders bytes as unsigned: the multibyte order
    WriteLines(path, lines, progress, 90, 100);
  } else if (order == 2) {
    std::vector<std::string> lines = ReadLines(path, progress, 80, 90);
    for (size_t i = 1; i < lines.size(); ++i) std::swap(lines[i], lines[static_cast<size_t>(CrtUniform(i))]);
    WriteLines(path, lines, progress, 90, 100);
  }
}

}  // namespace

std::string BlacklistFilter::ProvinceLabel(const std::string& line) const {
  return RegionLabel(table_, line, false);
}

bool BlacklistFilter::Passes(const std::string& line) const {
  if (line.size() < 7) return false;
  if (blacklist_.count(line)) return false;
  if (!options_.all_regions) {
    const std::string* region = RegionOf(table_, line);
    if (!region) return options_.export_unrecognised != 0;
    if (!provinces_.count(region->substr(0, region->find("::")))) return false;
  }
  if (options_.all_carriers) return true;
  return (options_.mobile && MatchesCarrier(line, Carrier::Mobile)) ||
         (options_.unicom && MatchesCarrier(line, Carrier::Unicom)) ||
         (options_.telecom && MatchesCarrier(line, Carrier::Telecom));
}

std::string BlacklistFilter::WorkingName(const std::string& base, const std::string& line) const {
  switch (options_.export_mode) {
    case 0:
      return base + "_" + ProvinceLabel(line) + CarrierSuffix(line);
    case 1:
      return base + "_" + ProvinceLabel(line);
    case 2:
      return base + CarrierSuffix(line);
    default:
      return base;
  }
}

std::unordered_set<std::string> LoadBlacklist(const std::string& path) {
  std::unordered_set<std::string> blacklist;
  LineReader reader;
  if (!reader.Open(path)) return blacklist;
  blacklist.reserve(static_cast<size_t>(std::max<int64_t>(1, reader.Length() * 130 / 1100)));
  std::string line;
  while (reader.ReadLine(line)) blacklist.insert(line);
  return blacklist;
}

FilterFileOutcome FilterAndExportFile(const std::string& input, const std::string& base,
                                      const BlacklistFilter& filter, Progress& progress) {
  FilterFileOutcome outcome;
  LineReader reader;
  if (!reader.Open(input)) return outcome;
  const int64_t length = reader.Length();
  std::unordered_set<std::string> accepted;
  std::map<std::string, int> counts;  // working name -> lines, in byte-wise name order
  WorkingFiles files;
  std::string line;
  while (reader.ReadLine(line)) {
    if (length > 0) progress.SetPos(static_cast<int>(reader.Position() * 80 / length));
    if (!filter.Passes(line)) continue;
    if (filter.options().remove_repeats && !accepted.insert(line).second) continue;
    std::string working = filter.WorkingName(base, line);
    // A province label from the region data must not lead the file out of the folder.
    bool safe = NamesAFileOfTheFolder(working.substr(base.size()));
    FileWriter* file = safe ? files.Get(working) : nullptr;
    if (!file) {
      outcome.create_failed = files.failed().empty();
      outcome.write_failed = !outcome.create_failed;
      outcome.failed_path = files.failed().empty() ? working : files.failed();
      files.CloseAll(nullptr);
      progress.SetPos(0);
      return outcome;
    }
    file->Write(line);
    file->WriteLineEnd();
    ++counts[working];
  }
  if (!files.CloseAll(&outcome.failed_path)) {
    outcome.write_failed = true;
    progress.SetPos(0);
    return outcome;
  }
  for (const auto& [working, count] : counts) {
    std::string final_name = FinalName(working, count);
    bool renamed = RenameNoReplace(working, final_name);
    outcome.listed.push_back(final_name);
    if (renamed) Reorder(final_name, filter.options().order, progress);
  }
  progress.SetPos(0);
  return outcome;
}
