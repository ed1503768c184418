#include "filetools/blacklist_filter.h"

#include <algorithm>
#include <optional>

#include "export/export_files.h"
#include "export/group_labels.h"
#include "export/grouped_export.h"
#include "export/working_files.h"
#include "framework/crt_random.h"
#include "framework/files.h"
#include "lists/entry_groups.h"
#include "lists/list_file.h"
#include "lists/number_list.h"

const std::vector<std::string> kBuiltInProvinces = {
    "黑龙江", "吉林", "天津",   "河北", "河南", "湖南", "江西", "广东", "甘肃", "青海", "北京",
    "上海",   "新疆", "内蒙古", "西藏", "山东", "山西", "福建", "四川", "江苏", "安徽", "浙江",
    "陕西",   "贵州", "海南",   "重庆", "广西", "宁夏", "辽宁", "云南", "湖北"};

namespace {

// The lines of an opened input that pass the filter, in file order.
Status ReadAcceptedLines(LineReader& reader, const BlacklistFilter& filter, Progress& progress,
                         NumberList& accepted) {
  const int64_t length = reader.Length();
  std::string_view line;
  while (reader.ReadLine(line)) {
    if (length > 0) progress.SetPos(static_cast<int>(reader.Position() * 40 / length));
    if (filter.Passes(line)) accepted.Append(line);
  }
  return reader.status();
}

// The file each accepted line goes to; a repeat, any copy after the first of a text wherever it stands in
// the file, goes nowhere when repeats are removed.
EntryGroups GroupAcceptedLines(const NumberList& accepted, const BlacklistFilter& filter) {
  std::vector<int> first_copy_counts;
  const bool remove_repeats = filter.options().remove_repeats != 0;
  if (remove_repeats) first_copy_counts = accepted.FirstCopyCounts();
  std::string label;
  return GroupEntries(accepted, [&](std::string_view line, int index) -> std::optional<std::string_view> {
    if (remove_repeats && first_copy_counts[static_cast<size_t>(index)] == 0) return std::nullopt;
    return filter.GroupLabel(line, label);
  });
}

// Renames each working file, in ascending order of the names, to carry its number of lines; lists every
// final name, and reorders the files that took theirs. The first reordering that fails is reported.
void RenameAndReorder(const EntryGroups& groups, const std::vector<std::string>& working, int order,
                      Progress& progress, FilterFileOutcome& outcome) {
  for (uint32_t g : groups.InLabelOrder()) {
    const std::string final_name = FinalName(working[g], static_cast<int>(groups.Size(g)));
    const bool renamed = RenameNoReplace(working[g], final_name).ok();
    outcome.listed.push_back(final_name);
    if (!renamed || order == 0) continue;
    if (Status reordered = ReorderFile(final_name, order, progress); outcome.status.ok()) outcome.status = reordered;
  }
}

}  // namespace

Status Blacklist::Load(const std::string& path) {
  digits_.clear();
  others_.Clear();
  if (path.empty()) return Status::Ok();
  LineReader reader;
  if (reader.Open(path).code() == Status::Code::kOpenFailed) return Status::Ok();
  TV_RETURN_IF_ERROR(CheckFitsInMemory(path, reader.Length()));
  digits_.reserve(MostNumbersInFile(reader.Length()));
  std::string_view line;
  while (reader.ReadLine(line)) {
    PackedKey key;
    if (PackDigits(line, key)) {
      digits_.push_back(key);
    } else {
      others_.KeyFor(line);
    }
  }
  if (!reader.status().ok()) {
    digits_.clear();
    others_.Clear();
    return reader.status();
  }
  std::sort(digits_.begin(), digits_.end());
  digits_.erase(std::unique(digits_.begin(), digits_.end()), digits_.end());
  ReleaseUnused(digits_);
  return Status::Ok();
}

bool Blacklist::Contains(std::string_view line) const {
  PackedKey key;
  if (PackDigits(line, key)) return std::binary_search(digits_.begin(), digits_.end(), key);
  // Only the blacklist's own texts are stored: a text that has a key is one of them.
  return others_.FindKey(line, key);
}

const char* BlacklistFilter::CarrierSuffix(std::string_view line) const {
  if (rules_.MatchesCarrier(line, Carrier::Mobile)) return "_移动";
  if (rules_.MatchesCarrier(line, Carrier::Unicom)) return "_联通";
  if (rules_.MatchesCarrier(line, Carrier::Telecom)) return "_电信";
  return "_其它";
}

bool BlacklistFilter::Passes(std::string_view line) const {
  if (line.size() < 7) return false;
  if (blacklist_.Contains(line)) return false;
  if (!options_.all_regions) {
    const Region* region = table_.Lookup(line.substr(0, 7));
    if (!region) return options_.export_unrecognised != 0;
    if (!provinces_.count(std::string(region->province()))) return false;
  }
  if (options_.all_carriers) return true;
  return (options_.mobile && rules_.MatchesCarrier(line, Carrier::Mobile)) ||
         (options_.unicom && rules_.MatchesCarrier(line, Carrier::Unicom)) ||
         (options_.telecom && rules_.MatchesCarrier(line, Carrier::Telecom));
}

std::string_view BlacklistFilter::GroupLabel(std::string_view line, std::string& label) const {
  label.clear();
  if (options_.export_mode == 0 || options_.export_mode == 1) {
    label.append("_").append(RegionLabel(table_, line, false));
  }
  if (options_.export_mode == 0 || options_.export_mode == 2) label.append(CarrierSuffix(line));
  return label;
}

FilterFileOutcome FilterAndExportFile(const std::string& input, const std::string& base,
                                      const BlacklistFilter& filter, const std::vector<FileIdentity>& run_files,
                                      Progress& progress) {
  FilterFileOutcome outcome;
  LineReader reader;
  outcome.status = reader.Open(input);
  if (!outcome.status.ok()) return outcome;
  NumberList accepted;
  outcome.status = CheckFitsInMemory(input, reader.Length());
  if (outcome.status.ok()) outcome.status = ReadAcceptedLines(reader, filter, progress, accepted);
  reader.Close();
  if (!outcome.status.ok()) {
    progress.SetPos(0);
    return outcome;
  }
  const EntryGroups groups = GroupAcceptedLines(accepted, filter);
  std::vector<std::string> working;
  outcome.status = WriteGroupFiles(accepted, groups, {base, run_files}, progress, working, 40, 80);
  if (outcome.status.ok()) RenameAndReorder(groups, working, filter.options().order, progress, outcome);
  progress.SetPos(0);
  return outcome;
}

Status ReorderFile(const std::string& path, int order, Progress& progress) {
  NumberList lines;
  {
    LineReader reader;
    TV_RETURN_IF_ERROR(reader.Open(path));
    TV_RETURN_IF_ERROR(CheckFitsInMemory(path, reader.Length()));
    const int64_t length = reader.Length();
    std::string_view line;
    while (reader.ReadLine(line)) {
      lines.Append(line);
      if (length > 0) progress.SetPos(80 + static_cast<int>(reader.Position() * 10 / length));
    }
    TV_RETURN_IF_ERROR(reader.status());
  }
  NullProgress unseen;  // the bar shows the reading and the writing
  if (order == 1) {
    lines.RebuildFromCounts(unseen);  // every copy of a text, in ascending text order
  } else {
    lines.Shuffle([](size_t i) { return CrtUniform(i); }, unseen);
  }
  FileWriter out;
  TV_RETURN_IF_ERROR(out.CreateReplacing(path));
  const int64_t n = lines.Size();
  std::string line;
  for (int64_t i = 0; i < n; ++i) {
    progress.SetPos(90 + static_cast<int>(i * 10 / n));
    line.clear();
    lines.AppendEntryTo(static_cast<int>(i), line);
    line += "\r\n";
    out.Write(line);
  }
  return out.Close();
}
