#include "filetools/blacklist_filter.h"

#include <algorithm>
#include <deque>

#include "export/export_files.h"
#include "export/group_labels.h"
#include "export/working_files.h"
#include "filetools/tool_files.h"
#include "framework/crt_random.h"
#include "framework/files.h"
#include "framework/second_core.h"
#include "lists/entry_groups.h"
#include "lists/list_file.h"
#include "lists/radix_sort.h"
#include "lists/sorted_runs.h"

const std::vector<std::string> kBuiltInProvinces = {
    "黑龙江", "吉林", "天津",   "河北", "河南", "湖南", "江西", "广东", "甘肃", "青海", "北京",
    "上海",   "新疆", "内蒙古", "西藏", "山东", "山西", "福建", "四川", "江苏", "安徽", "浙江",
    "陕西",   "贵州", "海南",   "重庆", "广西", "宁夏", "辽宁", "云南", "湖北"};

namespace {

// The most names tried for a group whose name and working name are taken.
constexpr int kMostAlternatives = 10000;

// The lines of one input that pass the filter, in file order, as keys of one table.
struct AcceptedLines {
  TextKeys keys;
  LargeVector<PackedKey> lines;
};

// Drops the digit keys in [begin, end) that the blacklist holds, keeping the order of the rest; returns
// where the kept keys end. Each key's slot is asked for some keys ahead of its question, so that the
// lookups of a long file overlap instead of each waiting for memory in turn.
PackedKey* KeepNotBlacklisted(PackedKey* begin, PackedKey* end, const Blacklist& blacklist) {
  constexpr ptrdiff_t kAhead = 32;
  PackedKey* kept = begin;
  for (PackedKey* key = begin; key != end; ++key) {
    if (end - key > kAhead && IsPackedDigits(key[kAhead])) blacklist.Prefetch(key[kAhead]);
    if (!IsPackedDigits(*key) || !blacklist.ContainsDigits(*key)) *kept++ = *key;
  }
  return kept;
}

// The same for a whole array, the second half on a second core: the halves are apart in memory and the
// result is the one a single core makes.
void DropBlacklisted(LargeVector<PackedKey>& lines, const Blacklist& blacklist) {
  PackedKey* const begin = lines.data();
  PackedKey* const middle = begin + lines.size() / 2;
  PackedKey* const end = begin + lines.size();
  std::future<PackedKey*> second = OnSecondCore([&] { return KeepNotBlacklisted(middle, end, blacklist); });
  PackedKey* const first_end = KeepNotBlacklisted(begin, middle, blacklist);
  PackedKey* const second_end = second.get();
  PackedKey* const kept_end = std::copy(middle, second_end, first_end);
  lines.resize(static_cast<size_t>(kept_end - begin));
}

// The lines of an input that are in the chosen groups and not on the blacklist. Digit lines are kept as
// they are read and asked about together afterwards; the others are asked about at once (the answer
// needs their text, which only digit texts keep in their keys).
Status ReadAcceptedLines(const std::string& input, const BlacklistFilter& filter, Progress& progress,
                         AcceptedLines& accepted) {
  LineReader reader;
  TV_RETURN_IF_ERROR(reader.Open(input, TextMode::kPeoplesText));
  TV_RETURN_IF_ERROR(CheckFitsInMemory(input, reader.Length()));
  accepted.lines.reserve(MostNumbersInFile(reader.Length()));
  const RoomPrefault prefault(accepted.lines);
  PositionProgress bar(progress, reader.Length(), 70);
  std::string_view line;
  while (reader.ReadLine(line)) {
    if (filter.InChosenGroups(line)) {
      PackedKey key;
      if (PackDigits(line, key)) {
        AppendGrowingFast(accepted.lines, key);
      } else if (!filter.blacklist().Contains(line)) {
        AppendGrowingFast(accepted.lines, accepted.keys.KeyFor(line));
      }
    }
    bar.At(reader.Position());
  }
  TV_RETURN_IF_ERROR(reader.status());
  DropBlacklisted(accepted.lines, filter.blacklist());
  progress.SetPos(80);
  return Status::Ok();
}

// For each line, whether an earlier line has the same text.
std::vector<bool> LaterCopies(const AcceptedLines& accepted) {
  const TextKeys& keys = accepted.keys;
  LargeVector<PackedKey> distinct(accepted.lines.begin(), accepted.lines.end());
  keys.Sort(distinct);
  KeepOnePerRun(distinct);
  auto less = [&keys](PackedKey a, PackedKey b) { return keys.Less(a, b); };
  std::vector<bool> seen(distinct.size()), later(accepted.lines.size());
  for (size_t i = 0; i < accepted.lines.size(); ++i) {
    const size_t at = static_cast<size_t>(
        std::lower_bound(distinct.begin(), distinct.end(), accepted.lines[i], less) - distinct.begin());
    later[i] = seen[at];
    seen[at] = true;
  }
  return later;
}

// The group of each accepted line; with repeats removed, a copy after the first of a text, wherever it
// stands in the file, goes nowhere.
EntryGroups GroupLines(const AcceptedLines& accepted, const BlacklistFilter& filter) {
  std::vector<bool> later;
  if (filter.options().remove_repeats) later = LaterCopies(accepted);
  EntryGroups groups;
  std::string label;
  if (later.empty() && filter.OneFileForAll()) {
    // The label does not depend on the line then.
    groups.AddRun(filter.GroupLabel({}, label), accepted.lines.size());
    return groups;
  }
  DigitBuffer digits;
  for (size_t i = 0; i < accepted.lines.size(); ++i) {
    if (!later.empty() && later[i]) {
      groups.Skip();
    } else {
      groups.Add(filter.GroupLabel(accepted.keys.View(accepted.lines[i], digits), label));
    }
  }
  return groups;
}

// The grouped lines, group after group (by number), each group's in file order: a counting sort. When
// one group holds every line, the lines are already in that order and are taken as they are.
LargeVector<PackedKey> LinesByGroup(LargeVector<PackedKey>&& lines, const EntryGroups& groups,
                                    std::vector<size_t>& group_start) {
  group_start.assign(groups.group_count() + 1, 0);
  for (uint32_t g = 0; g < groups.group_count(); ++g) group_start[g + 1] = group_start[g] + groups.Size(g);
  if (groups.group_count() == 1 && groups.grouped_count() == lines.size()) return std::move(lines);
  std::vector<size_t> next(group_start.begin(), group_start.end() - 1);
  LargeVector<PackedKey> by_group(groups.grouped_count());
  for (size_t i = 0; i < lines.size(); ++i) {
    const uint32_t g = groups.GroupOf(i);
    if (g != EntryGroups::kNoGroup) by_group[next[g]++] = lines[i];
  }
  LargeVector<PackedKey>().swap(lines);
  return by_group;
}

// Puts one group's lines into the order the options ask for: as they are, ascending, or shuffled the
// way the list's shuffle does it (element i swapped with a draw from 0 to i, i from 1).
void Reorder(const TextKeys& keys, int order, LargeVector<PackedKey>& lines) {
  if (order == 1) {
    keys.Sort(lines);
  } else if (order == 2) {
    for (size_t i = 1; i < lines.size(); ++i) std::swap(lines[i], lines[static_cast<size_t>(CrtUniform(i))]);
  }
}

// One group's output: the file and the names it may take.
struct GroupFile {
  FileWriter file;
  std::string final_name;
  std::string working_name;
  std::string named;  // the name it took
};

// Whether `path` is one of the files of the run.
Status IsRunFile(const std::string& path, const std::vector<FileIdentity>& run_files, bool& is_run_file) {
  Status clash = CheckOutputsAreNotInputs({path}, run_files);
  is_run_file = clash.code() == Status::Code::kOutputIsInput;
  return is_run_file ? Status::Ok() : clash;
}

// Gives a complete group file the first of its names that is free and is no file of the run.
Status TakeFreeName(GroupFile& group, const std::vector<FileIdentity>& run_files) {
  std::string candidate = group.final_name;
  for (int k = 1; k <= kMostAlternatives; ++k) {
    bool is_run_file;
    TV_RETURN_IF_ERROR(IsRunFile(candidate, run_files, is_run_file));
    if (!is_run_file) {
      Status named = group.file.TakeName(candidate);
      if (named.ok()) {
        group.named = candidate;
        return named;
      }
      // Only a taken name is worth another try; a failure of the disk stays what it is.
      if (!PathExists(candidate)) return named;
    }
    candidate = k == 1 ? group.working_name : group.working_name + "(" + std::to_string(k) + ")";
  }
  return Status(Status::Code::kCreateFailed, group.final_name, "文件名均已被占用");
}

// Writes every group's file beside its name, groups in ascending order of their labels. The accepted
// lines are taken apart on the way.
Status WriteGroupFiles(AcceptedLines& accepted, const EntryGroups& groups, const std::string& base,
                       int order, Progress& progress, std::deque<GroupFile>& files) {
  const std::vector<uint32_t> in_order = groups.InLabelOrder();
  // A label made from the data that cannot name a file of the folder stops the input before anything
  // is written.
  for (uint32_t g : in_order) {
    if (!NamesAFileOfTheFolder(groups.Label(g)))
      return Status(Status::Code::kBadFileName, base + groups.Label(g), groups.Label(g));
  }
  std::vector<size_t> group_start;
  LargeVector<PackedKey> by_group = LinesByGroup(std::move(accepted.lines), groups, group_start);
  LargeVector<PackedKey> group_lines;
  size_t written = 0;
  for (uint32_t g : in_order) {
    GroupFile& group = files.emplace_back();
    group.working_name = base + groups.Label(g);
    group.final_name = FinalName(group.working_name, static_cast<int>(groups.Size(g)));
    TV_RETURN_IF_ERROR(group.file.CreateReplacing(group.final_name));
    // A single group is put in order where it lies; each of several in a copy of its own.
    LargeVector<PackedKey>& lines = groups.group_count() == 1 ? by_group : group_lines;
    if (groups.group_count() > 1) {
      group_lines.assign(by_group.begin() + static_cast<ptrdiff_t>(group_start[g]),
                         by_group.begin() + static_cast<ptrdiff_t>(group_start[g + 1]));
    }
    Reorder(accepted.keys, order, lines);
    for (PackedKey key : lines) WriteKeyLine(group.file, accepted.keys, key);
    TV_RETURN_IF_ERROR(group.file.Finish());
    written += lines.size();
    progress.SetPos(80 + static_cast<int>(20 * static_cast<int64_t>(written) /
                                          static_cast<int64_t>(std::max<size_t>(groups.grouped_count(), 1))));
  }
  return Status::Ok();
}

// Gives every complete group file a name; on a failure the files already named go too.
Status NameGroupFiles(std::deque<GroupFile>& files, const std::vector<FileIdentity>& run_files) {
  for (GroupFile& group : files) {
    Status named = TakeFreeName(group, run_files);
    if (named.ok()) continue;
    for (GroupFile& done : files) {
      if (!done.named.empty()) RemoveFile(done.named);
    }
    return named;
  }
  return Status::Ok();
}

}  // namespace

void Blacklist::Clear() {
  table_.clear();
  ReleaseUnused(table_);
  digit_count_ = 0;
  others_.Clear();
}

size_t Blacklist::HomeSlot(PackedKey key) const {
  uint64_t hash = key * 0x9E3779B97F4A7C15ull;
  hash ^= hash >> 29;
  // The hash scaled to the table's size: no table size needs to be a power of two.
  return static_cast<size_t>((static_cast<unsigned __int128>(hash) * table_.size()) >> 64);
}

void Blacklist::BuildTable(const LargeVector<PackedKey>& keys) {
  digit_count_ = keys.size();
  if (keys.empty()) return;
  table_.assign(keys.size() + keys.size() / 3 + 1, 0);
  for (PackedKey key : keys) {
    size_t slot = HomeSlot(key);
    while (table_[slot] != 0) slot = slot + 1 == table_.size() ? 0 : slot + 1;
    table_[slot] = key;
  }
}

Status Blacklist::Load(const std::string& path) {
  Clear();
  if (path.empty()) return Status::Ok();
  LineReader reader;
  if (Status opened = reader.Open(path, TextMode::kPeoplesText); !opened.ok()) {
    // No blacklist file at that name (or no file to read there, such as a folder): no blacklist, as
    // ever. A file that is there but cannot be opened would let every number it holds through unsaid.
    PathKind kind;
    TV_RETURN_IF_ERROR(CurrentFileSystem().Kind(path, &kind));
    return kind == PathKind::kRegularFile ? opened : Status::Ok();
  }
  TV_RETURN_IF_ERROR(CheckFitsInMemory(path, reader.Length()));
  // The numbers are gathered, sorted and kept once each, so that the table is made at its final size.
  LargeVector<PackedKey> digits;
  digits.reserve(MostNumbersInFile(reader.Length()));
  std::string_view line;
  while (reader.ReadLine(line)) {
    PackedKey key;
    if (PackDigits(line, key)) {
      AppendGrowingFast(digits, key);
    } else {
      others_.KeyFor(line);
    }
  }
  if (!reader.status().ok()) {
    Clear();
    return reader.status();
  }
  RadixSort(digits);
  digits.erase(std::unique(digits.begin(), digits.end()), digits.end());
  ReleaseUnused(digits);
  BuildTable(digits);
  return Status::Ok();
}

bool Blacklist::Contains(std::string_view line) const {
  PackedKey key;
  if (PackDigits(line, key)) return ContainsDigits(key);
  // Only the blacklist's own texts are stored: a text that has a key is one of them.
  return others_.FindKey(line, key);
}

bool Blacklist::ContainsDigits(PackedKey key) const {
  if (table_.empty()) return false;
  for (size_t slot = HomeSlot(key); table_[slot] != 0; slot = slot + 1 == table_.size() ? 0 : slot + 1) {
    if (table_[slot] == key) return true;
  }
  return false;
}

void Blacklist::Prefetch(PackedKey key) const {
  if (!table_.empty()) __builtin_prefetch(&table_[HomeSlot(key)]);
}

const char* BlacklistFilter::CarrierSuffix(std::string_view line) const {
  if (rules_.MatchesCarrier(line, Carrier::Mobile)) return "_移动";
  if (rules_.MatchesCarrier(line, Carrier::Unicom)) return "_联通";
  if (rules_.MatchesCarrier(line, Carrier::Telecom)) return "_电信";
  return "_其它";
}

bool BlacklistFilter::InChosenGroups(std::string_view line) const {
  if (line.size() < 7) return false;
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
                                      const BlacklistFilter& filter,
                                      const std::vector<FileIdentity>& run_files, Progress& progress) {
  FilterFileOutcome outcome;
  // Every group file is written and named, or none stays: a writer that is not named removes its file.
  std::deque<GroupFile> files;
  {
    AcceptedLines accepted;
    outcome.status = ReadAcceptedLines(input, filter, progress, accepted);
    if (outcome.status.ok()) {
      const EntryGroups groups = GroupLines(accepted, filter);
      outcome.status = WriteGroupFiles(accepted, groups, base, filter.options().order, progress, files);
    }
  }
  if (outcome.status.ok()) outcome.status = NameGroupFiles(files, run_files);
  if (outcome.status.ok()) {
    for (const GroupFile& group : files) outcome.listed.push_back(group.named);
  }
  progress.SetPos(0);
  return outcome;
}
