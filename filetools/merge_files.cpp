#include "filetools/merge_files.h"

#include <algorithm>
#include <array>
#include <optional>

#include "filetools/line_roles.h"
#include "filetools/output_folder.h"
#include "filetools/tool_files.h"
#include "lists/sorted_runs.h"

namespace {

// Reads the inputs from the last listed to the first, each by its line roles. Stops at the first file
// that cannot be opened or read, and says which.
Status ReadInputsBackwards(const std::vector<std::string>& inputs, HeadStart head_start,
                           const CarrierRules& rules, const LineRoleHandlers& handlers,
                           ReadProgress& progress) {
  int64_t opened_bytes = 0;
  for (auto it = inputs.rbegin(); it != inputs.rend(); ++it) {
    LineReader reader;
    TV_RETURN_IF_ERROR(reader.Open(*it, TextMode::kPeoplesText));
    // A file that grew since the inputs were sized is held to the machine's memory all the same.
    opened_bytes += reader.Length();
    TV_RETURN_IF_ERROR(CheckFitsInMemory(*it, opened_bytes));
    TV_RETURN_IF_ERROR(ReadByRoles(reader, head_start, rules, handlers, progress));
  }
  return Status::Ok();
}

// Identifies the inputs, refuses outputs that are one of them and makes room for the numbers they hold.
Status PrepareMerge(const std::vector<std::string>& inputs, const std::vector<std::string>& outputs,
                    ToolInputs& files, LargeVector<PackedKey>& counted) {
  TV_RETURN_IF_ERROR(files.Identify(inputs));
  TV_RETURN_IF_ERROR(CheckOutputsAreNotInputs(outputs, files.identities));
  return ReserveForFile(counted, inputs.front(), files.total_bytes);
}

// Keys gathered by a merge, read back in text order.
void SortKeys(const TextKeys& keys, LargeVector<PackedKey>& gathered, bool keep_repeats, Progress& progress) {
  keys.Sort(gathered, progress);
  if (!keep_repeats) KeepOnePerRun(gathered);
}
void SortKeys(const TextKeys& keys, LargeVector<PackedKey>& gathered, bool keep_repeats) {
  NullProgress none;
  SortKeys(keys, gathered, keep_repeats, none);
}

// After the reading: the sort of the counted numbers, then their writing.
constexpr int kSortedAt = 90;

std::string RepeatPath(const std::string& folder, int count) {
  return count >= 9 ? folder + "重复最少9次数据.txt" : folder + "重复" + std::to_string(count) + "次数据.txt";
}

}  // namespace

ToolOutcome MergeIntoTwoFiles(const std::vector<std::string>& inputs, const std::string& folder,
                              const CarrierRules& rules, Progress& progress) {
  const std::string name = folder + NameWithoutExtension(inputs.front());
  const std::string repeats_path = name + "重复数据.txt";
  const std::string others_path = name + "其它数据.txt";
  ToolInputs files;
  LargeVector<PackedKey> counted;
  if (Status ready = PrepareMerge(inputs, {repeats_path, others_path}, files, counted); !ready.ok())
    return ToolOutcome::Failure(ready);

  const MobileEntries mobile(rules);
  TextKeys keys;
  // Marker lines are a few per file: kept as read until every input has been read.
  std::vector<std::string> markers;
  auto keep_marker = [&](const std::string& line) {
    if (mobile.IsMobile(TrimListLine(line))) markers.push_back(line);
  };
  LineRoleHandlers handlers{
      keep_marker,
      [&](const std::string& line) {
        PackedKey key;
        if (mobile.KeyIfMobile(TrimListLine(line), keys, key)) counted.push_back(key);
      },
      [&](const std::string& line, bool in_tail) {
        if (in_tail) keep_marker(line);
      },
  };
  ReadProgress read(progress, files.total_bytes);
  if (Status reading = ReadInputsBackwards(inputs, HeadStart::kFirstMobileLine, rules, handlers, read);
      !reading.ok())
    return ToolOutcome::Failure(reading);

  ToolOutputs out;
  if (Status created = out.Create({repeats_path, others_path}); !created.ok())
    return ToolOutcome::Failure(created);
  for (const std::string& line : markers) out.WriteLine(0, line);
  // Repeated numbers follow the marker lines; numbers seen once go to the other file.
  ProgressSpan sorting(progress, kReadShare, kSortedAt);
  SortKeys(keys, counted, true, sorting);
  KeyProgress writing(progress, counted.size(), kSortedAt, 100);
  ForEachRun(counted, [&](PackedKey key, size_t count) {
    for (size_t i = 0; i < count; ++i) writing.Step();
    WriteKeyLine(out[count > 1 ? 0 : 1], keys, key);
  });
  writing.Done();
  ToolOutcome outcome;
  outcome.listed = {repeats_path, others_path};
  return out.Finish(outcome);
}

ToolOutcome MergeIntoManyFiles(const std::vector<std::string>& inputs, const std::string& folder,
                               const CarrierRules& rules, std::vector<std::string>* uncreatable,
                               Progress& progress) {
  enum { kMarkers, kMarkersOnce, kOnce, kIrregular };
  const std::vector<std::string> fixed = {folder + "文件首尾各5个.txt", folder + "文件首尾各5个(无重复).txt",
                                          folder + "只出现过一次数据.txt", folder + "非规则数据.txt"};
  std::vector<std::string> outputs = fixed;
  for (int count = 2; count <= 9; ++count) outputs.push_back(RepeatPath(folder, count));
  ToolInputs files;
  LargeVector<PackedKey> counted;
  if (Status ready = PrepareMerge(inputs, outputs, files, counted); !ready.ok())
    return ToolOutcome::Failure(ready);

  const MobileEntries mobile(rules);
  TextKeys keys;
  // Marker and irregular lines are kept as read; counted numbers are trimmed. The marker lines keep
  // their order of reading for the first file too.
  std::vector<std::string> marker_lines;
  LargeVector<PackedKey> markers, irregular;
  auto marker = [&](const std::string& line) {
    if (mobile.IsMobile(TrimListLine(line))) {
      marker_lines.push_back(line);
      markers.push_back(keys.KeyFor(line));
    } else {
      irregular.push_back(keys.KeyFor(line));
    }
  };
  LineRoleHandlers handlers{
      marker,
      [&](const std::string& line) {
        PackedKey key;
        if (mobile.KeyIfMobile(TrimListLine(line), keys, key)) {
          counted.push_back(key);
        } else {
          irregular.push_back(keys.KeyFor(line));
        }
      },
      [&](const std::string& line, bool in_tail) {
        if (in_tail) {
          marker(line);
        } else {
          irregular.push_back(keys.KeyFor(line));
        }
      },
  };
  ReadProgress read(progress, files.total_bytes);
  if (Status reading = ReadInputsBackwards(inputs, HeadStart::kFirstLine, rules, handlers, read);
      !reading.ok())
    return ToolOutcome::Failure(reading);

  ToolOutputs out;
  if (Status created = out.Create(fixed); !created.ok()) return ToolOutcome::Failure(created);
  for (const std::string& line : marker_lines) out.WriteLine(kMarkers, line);
  SortKeys(keys, markers, false);
  for (PackedKey key : markers) WriteKeyLine(out[kMarkersOnce], keys, key);
  SortKeys(keys, irregular, false);
  for (PackedKey key : irregular) WriteKeyLine(out[kIrregular], keys, key);

  // One file per repeat count, 2 to 8 and 9 or more, started when its first number comes. A count that
  // receives none has no file: one of an earlier merge would pass for this one's, and goes with the
  // commit. A file that cannot be started is named, and the merge goes on without it.
  std::array<std::optional<size_t>, 8> repeat_output;
  std::array<bool, 8> uncreated{};
  size_t max_count = 2;
  ProgressSpan sorting(progress, kReadShare, kSortedAt);
  SortKeys(keys, counted, true, sorting);
  KeyProgress writing(progress, counted.size(), kSortedAt, 100);
  ForEachRun(counted, [&](PackedKey key, size_t count) {
    for (size_t i = 0; i < count; ++i) writing.Step();
    if (count == 1) {
      WriteKeyLine(out[kOnce], keys, key);
      return;
    }
    max_count = std::max(max_count, count);
    const size_t slot = std::min<size_t>(count, 9) - 2;
    if (!repeat_output[slot] && !uncreated[slot]) {
      Status added = out.Add(RepeatPath(folder, static_cast<int>(slot) + 2));
      if (added.ok()) {
        repeat_output[slot] = out.size() - 1;
      } else {
        uncreated[slot] = true;
        if (uncreatable) uncreatable->push_back(RepeatPath(folder, static_cast<int>(slot) + 2));
      }
    }
    if (repeat_output[slot]) WriteKeyLine(out[*repeat_output[slot]], keys, key);
  });
  writing.Done();
  for (size_t slot = 0; slot < repeat_output.size(); ++slot) {
    if (repeat_output[slot] || uncreated[slot]) continue;
    if (Status withdrawn = out.Withdraw(RepeatPath(folder, static_cast<int>(slot) + 2)); !withdrawn.ok())
      return ToolOutcome::Failure(withdrawn);
  }
  if (Status committed = out.Commit(); !committed.ok()) return ToolOutcome::Failure(committed);

  ToolOutcome outcome;
  if (max_count >= 9 && repeat_output[7]) outcome.listed.push_back(RepeatPath(folder, 9));
  for (int count = static_cast<int>(std::min<size_t>(max_count, 8)); count >= 2; --count) {
    if (repeat_output[static_cast<size_t>(count - 2)]) outcome.listed.push_back(RepeatPath(folder, count));
  }
  for (const std::string& path : fixed) outcome.listed.push_back(path);
  return outcome;
}
