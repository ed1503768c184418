#include "filetools/blacklist_filter.h"

#include <algorithm>

#include "export/export_files.h"
#include "export/group_labels.h"
#include "export/grouped_export.h"
#include "export/working_files.h"
#include "framework/crt_random.h"
#include "framework/files.h"
#include "lists/entry_groups.h"
#include "lists/number_list.h"
#include "rules/carrier_rules.h"

const std::vector<std::string> kBuiltInProvinces = {
    "黑龙江", "吉林", "天津",   "河北", "河南", "湖南", "江西", "广东", "甘肃", "青海", "北京",
    "上海",   "新疆", "内蒙古", "西藏", "山东", "山西", "福建", "四川", "江苏", "安徽", "浙江",
    "陕西",   "贵州", "海南",   "重庆", "广西", "宁夏", "辽宁", "云南", "湖北"};

namespace {

const char* CarrierSuffix(std::string_view line) {
  const std::string text(line);
  if (MatchesCarrier(text, Carrier::Mobile)) return "_移动";
  if (MatchesCarrier(text, Carrier::Unicom)) return "_联通";
  if (MatchesCarrier(text, Carrier::Telecom)) return "_电信";
  return "_其它";
}

// The lines of an opened input that pass the filter, in file order. False when the file could not be
// read to its end.
bool ReadAcceptedLines(LineReader& reader, const BlacklistFilter& filter, Progress& progress,
                       NumberList& accepted) {
  const int64_t length = reader.Length();
  std::string line;
  while (reader.ReadLine(line)) {
    if (length > 0) progress.SetPos(static_cast<int>(reader.Position() * 40 / length));
    if (filter.Passes(line)) accepted.Append(line);
  }
  return !reader.failed();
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
// final name, and reorders the files that took theirs. A reordering that fails is reported once.
void RenameAndReorder(const EntryGroups& groups, const std::vector<std::string>& working, int order,
                      Progress& progress, FilterFileOutcome& outcome) {
  for (uint32_t g : groups.InLabelOrder()) {
    const std::string final_name = FinalName(working[g], static_cast<int>(groups.Size(g)));
    const bool renamed = RenameNoReplace(working[g], final_name);
    outcome.listed.push_back(final_name);
    if (renamed && order != 0 && !ReorderFile(final_name, order, progress) && !outcome.write_failed) {
      outcome.write_failed = true;
      outcome.failed_path = final_name;
    }
  }
}

}  // namespace

bool BlacklistFilter::Passes(const std::string& line) const {
  if (line.size() < 7) return false;
  if (blacklist_.count(line)) return false;
  if (!options_.all_regions) {
    const Region* region = table_.Lookup(std::string_view(line).substr(0, 7));
    if (!region) return options_.export_unrecognised != 0;
    if (!provinces_.count(std::string(region->province()))) return false;
  }
  if (options_.all_carriers) return true;
  return (options_.mobile && MatchesCarrier(line, Carrier::Mobile)) ||
         (options_.unicom && MatchesCarrier(line, Carrier::Unicom)) ||
         (options_.telecom && MatchesCarrier(line, Carrier::Telecom));
}

std::string_view BlacklistFilter::GroupLabel(std::string_view line, std::string& label) const {
  label.clear();
  if (options_.export_mode == 0 || options_.export_mode == 1) {
    label.append("_").append(RegionLabel(table_, line, false));
  }
  if (options_.export_mode == 0 || options_.export_mode == 2) label.append(CarrierSuffix(line));
  return label;
}

bool LoadBlacklist(const std::string& path, std::unordered_set<std::string>& blacklist) {
  blacklist.clear();
  LineReader reader;
  if (!reader.Open(path)) return true;
  blacklist.reserve(static_cast<size_t>(std::max<int64_t>(1, reader.Length() * 130 / 1100)));
  std::string line;
  while (reader.ReadLine(line)) blacklist.insert(line);
  return !reader.failed();
}

FilterFileOutcome FilterAndExportFile(const std::string& input, const std::string& base,
                                      const BlacklistFilter& filter, Progress& progress) {
  FilterFileOutcome outcome;
  LineReader reader;
  if (!reader.Open(input)) return outcome;
  NumberList accepted;
  if (!ReadAcceptedLines(reader, filter, progress, accepted)) {
    outcome.read_failed = true;
    outcome.failed_path = input;
    progress.SetPos(0);
    return outcome;
  }
  reader.Close();
  const EntryGroups groups = GroupAcceptedLines(accepted, filter);
  GroupFilesWritten written = WriteGroupFiles(accepted, groups, {base, input}, progress, 40, 80);
  if (written.result == ExportResult::kDone) {
    RenameAndReorder(groups, written.working, filter.options().order, progress, outcome);
  } else {
    outcome.create_failed = written.result == ExportResult::kCreateFailed;
    outcome.write_failed = written.result == ExportResult::kWriteFailed;
    outcome.failed_path = written.failed_path;
  }
  progress.SetPos(0);
  return outcome;
}

bool ReorderFile(const std::string& path, int order, Progress& progress) {
  NumberList lines;
  {
    LineReader reader;
    if (!reader.Open(path)) return false;
    const int64_t length = reader.Length();
    std::string line;
    while (reader.ReadLine(line)) {
      lines.Append(line);
      if (length > 0) progress.SetPos(80 + static_cast<int>(reader.Position() * 10 / length));
    }
    if (reader.failed()) return false;
  }
  NullProgress unseen;  // the bar shows the reading and the writing
  if (order == 1) {
    lines.RebuildFromCounts(unseen);  // every copy of a text, in ascending text order
  } else {
    lines.Shuffle([](size_t i) { return CrtUniform(i); }, unseen);
  }
  FileWriter out;
  const std::optional<std::string> reordered = CreateWorkingFile(out, path + ".part");
  if (!reordered) return false;
  const int64_t n = lines.Size();
  std::string line;
  for (int64_t i = 0; i < n; ++i) {
    progress.SetPos(90 + static_cast<int>(i * 10 / n));
    line.clear();
    lines.AppendEntryTo(static_cast<int>(i), line);
    line += "\r\n";
    out.Write(line);
  }
  if (out.Close() && RenameReplacing(*reordered, path)) return true;
  RemoveFile(*reordered);
  return false;
}
