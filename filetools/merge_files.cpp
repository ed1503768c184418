#include "filetools/merge_files.h"

#include <algorithm>
#include <array>

#include "filetools/line_roles.h"
#include "filetools/output_folder.h"
#include "filetools/tool_files.h"
#include "lists/sorted_runs.h"

namespace {

// The inputs of a merge as files: who they are (to keep outputs off them) and how many bytes they hold
// together (for the progress).
struct MergeInputs {
  explicit MergeInputs(const std::vector<std::string>& paths) {
    for (const std::string& path : paths) {
      identities.push_back(IdentifyFile(path));
      total_bytes += identities.back().size;
    }
  }
  std::vector<FileIdentity> identities;
  int64_t total_bytes = 0;
};

// Reads the inputs from the last listed to the first, each by its line roles. Stops at the first file
// that cannot be opened or read, and says which.
ToolOutcome ReadInputsBackwards(const std::vector<std::string>& inputs, HeadStart head_start,
                                const LineRoleHandlers& handlers, ReadProgress& progress) {
  for (auto it = inputs.rbegin(); it != inputs.rend(); ++it) {
    LineReader reader;
    if (!reader.Open(*it)) return ToolOutcome::Failure(ToolOutcome::kOpenFailed, *it);
    if (!ReadByRoles(reader, head_start, handlers, progress))
      return ToolOutcome::Failure(ToolOutcome::kReadFailed, *it);
  }
  return ToolOutcome();
}

// Keys gathered by a merge, read back in text order.
void SortKeys(const TextKeys& keys, LargeVector<PackedKey>& gathered, bool keep_repeats,
              Progress& progress) {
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
                              Progress& progress) {
  ToolOutcome outcome;
  const std::string name = folder + NameWithoutExtension(inputs.front());
  const std::string repeats_path = name + "重复数据.txt";
  const std::string others_path = name + "其它数据.txt";
  const MergeInputs files(inputs);
  if (std::string clash = OutputThatIsAnInput({repeats_path, others_path}, files.identities); !clash.empty())
    return ToolOutcome::Failure(ToolOutcome::kOutputIsInput, clash);
  ToolOutputs out;
  if (!out.Create({repeats_path, others_path}, &outcome.failed_path))
    return ToolOutcome::Failure(ToolOutcome::kCreateFailed);

  const MobileEntries mobile;
  TextKeys keys;
  LargeVector<PackedKey> counted;
  ReserveForFile(counted, files.total_bytes);
  auto write_marker = [&](const std::string& line) {
    if (mobile.IsMobile(TrimListLine(line))) out.WriteLine(0, line);
  };
  LineRoleHandlers handlers{
      write_marker,
      [&](const std::string& line) {
        PackedKey key;
        if (mobile.KeyIfMobile(TrimListLine(line), keys, key)) counted.push_back(key);
      },
      [&](const std::string& line, bool in_tail) {
        if (in_tail) write_marker(line);
      },
  };
  ReadProgress read(progress, files.total_bytes);
  ToolOutcome reading = ReadInputsBackwards(inputs, HeadStart::kFirstMobileLine, handlers, read);
  if (reading.status != ToolOutcome::kDone) {
    out.CloseAll(nullptr);
    return reading;
  }
  // Repeated numbers follow the marker lines; numbers seen once go to the other file.
  ProgressSpan sorting(progress, kReadShare, kSortedAt);
  SortKeys(keys, counted, true, sorting);
  KeyProgress writing(progress, counted.size(), kSortedAt, 100);
  ForEachRun(counted, [&](PackedKey key, size_t count) {
    for (size_t i = 0; i < count; ++i) writing.Step();
    WriteKey(out[count > 1 ? 0 : 1], keys, key);
  });
  writing.Done();
  outcome.listed = {repeats_path, others_path};
  return out.Finish(outcome);
}

ToolOutcome MergeIntoManyFiles(const std::vector<std::string>& inputs, const std::string& folder,
                               std::vector<std::string>* uncreatable, Progress& progress) {
  ToolOutcome outcome;
  enum { kMarkers, kMarkersOnce, kOnce, kIrregular };
  const std::vector<std::string> fixed = {folder + "文件首尾各5个.txt", folder + "文件首尾各5个(无重复).txt",
                                          folder + "只出现过一次数据.txt", folder + "非规则数据.txt"};
  // The repeat-count files are created later, and removed when they stay empty: an input of that name
  // would be emptied or deleted after it was read.
  std::vector<std::string> outputs = fixed;
  for (int count = 2; count <= 9; ++count) outputs.push_back(RepeatPath(folder, count));
  const MergeInputs files(inputs);
  if (std::string clash = OutputThatIsAnInput(outputs, files.identities); !clash.empty())
    return ToolOutcome::Failure(ToolOutcome::kOutputIsInput, clash);
  ToolOutputs out;
  if (!out.Create(fixed, &outcome.failed_path)) return ToolOutcome::Failure(ToolOutcome::kCreateFailed);

  const MobileEntries mobile;
  TextKeys keys;
  // Marker and irregular lines are kept as read; counted numbers are trimmed.
  LargeVector<PackedKey> markers, irregular, counted;
  ReserveForFile(counted, files.total_bytes);
  auto marker = [&](const std::string& line) {
    if (mobile.IsMobile(TrimListLine(line))) {
      out.WriteLine(kMarkers, line);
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
  ToolOutcome reading = ReadInputsBackwards(inputs, HeadStart::kFirstLine, handlers, read);
  if (reading.status != ToolOutcome::kDone) {
    out.CloseAll(nullptr);
    return reading;
  }
  SortKeys(keys, markers, false);
  for (PackedKey key : markers) WriteKey(out[kMarkersOnce], keys, key);
  SortKeys(keys, irregular, false);
  for (PackedKey key : irregular) WriteKey(out[kIrregular], keys, key);

  // One file per repeat count: 2 to 8, and 9 or more.
  std::array<FileWriter, 8> repeat_files;
  std::array<bool, 8> received{};
  for (int count = 2; count <= 9; ++count) {
    if (!repeat_files[static_cast<size_t>(count - 2)].Create(RepeatPath(folder, count)) && uncreatable) {
      uncreatable->push_back(RepeatPath(folder, count));
    }
  }
  size_t max_count = 2;
  ProgressSpan sorting(progress, kReadShare, kSortedAt);
  SortKeys(keys, counted, true, sorting);
  KeyProgress writing(progress, counted.size(), kSortedAt, 100);
  ForEachRun(counted, [&](PackedKey key, size_t count) {
    for (size_t i = 0; i < count; ++i) writing.Step();
    if (count == 1) {
      WriteKey(out[kOnce], keys, key);
      return;
    }
    max_count = std::max(max_count, count);
    size_t slot = std::min<size_t>(count, 9) - 2;
    if (!repeat_files[slot].is_open()) return;
    WriteKey(repeat_files[slot], keys, key);
    received[slot] = true;
  });

  writing.Done();
  bool written = out.CloseAll(&outcome.failed_path);
  for (int count = 2; count <= 9; ++count) {
    size_t slot = static_cast<size_t>(count - 2);
    bool was_open = repeat_files[slot].is_open();
    if (!repeat_files[slot].Close() && written) {
      written = false;
      outcome.failed_path = RepeatPath(folder, count);
    }
    if (was_open && !received[slot]) RemoveFile(RepeatPath(folder, count));
  }
  if (!written) return ToolOutcome::Failure(ToolOutcome::kWriteFailed, outcome.failed_path);
  if (max_count >= 9) outcome.listed.push_back(RepeatPath(folder, 9));
  for (int count = static_cast<int>(std::min<size_t>(max_count, 8)); count >= 2; --count) {
    if (received[static_cast<size_t>(count - 2)]) outcome.listed.push_back(RepeatPath(folder, count));
  }
  for (const std::string& path : fixed) outcome.listed.push_back(path);
  return outcome;
}
