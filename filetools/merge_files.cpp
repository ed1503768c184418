#include "filetools/merge_files.h"

#include <algorithm>
#include <array>
#include <map>
#include <set>

#include "filetools/line_roles.h"
#include "filetools/output_folder.h"
#include "filetools/tool_files.h"
#include "rules/carrier_rules.h"

namespace {

// Opens the inputs from the last to the first and hands each opened file to `read`. False when one
// cannot be opened: the merge stops there.
template <typename Read>
bool ReadInputsBackwards(const std::vector<std::string>& inputs, Read read) {
  for (auto it = inputs.rbegin(); it != inputs.rend(); ++it) {
    LineReader reader;
    if (!reader.Open(*it)) return false;
    read(reader);
  }
  return true;
}

}  // namespace

ToolOutcome MergeIntoTwoFiles(const std::vector<std::string>& inputs, const std::string& folder) {
  ToolOutcome outcome;
  const std::string name = folder + NameWithoutExtension(inputs.front());
  const std::string repeats_path = name + "重复数据.txt";
  const std::string others_path = name + "其它数据.txt";
  ToolOutputs out;
  if (!out.Create({repeats_path, others_path}, &outcome.failed_path))
    return ToolOutcome::Failure(ToolOutcome::kCreateFailed);
  std::set<std::string> once, repeated;
  auto write_marker = [&out](const std::string& line) {
    if (IsMobileNumber(line)) out.WriteLine(0, line);
  };
  LineRoleHandlers handlers{
      write_marker,
      [&](const std::string& line) {
        if (!IsMobileNumber(line)) return;
        std::string entry = NormalisedEntry(line);
        if (once.erase(entry) > 0) {
          repeated.insert(entry);
        } else if (!repeated.count(entry)) {
          once.insert(entry);
        }
      },
      [&](const std::string& line, bool in_tail) {
        if (in_tail) write_marker(line);
      },
  };
  bool read = ReadInputsBackwards(
      inputs, [&](LineReader& reader) { ReadByRoles(reader, HeadStart::kFirstMobileLine, handlers); });
  if (!read) {
    out.CloseAll(nullptr);
    return ToolOutcome::Failure(ToolOutcome::kOpenFailed);
  }
  WriteMobileEntries(out[0], repeated);
  WriteMobileEntries(out[1], once);
  if (!out.CloseAll(&outcome.failed_path))
    return ToolOutcome::Failure(ToolOutcome::kWriteFailed, outcome.failed_path);
  outcome.listed = {repeats_path, others_path};
  return outcome;
}

ToolOutcome MergeIntoManyFiles(const std::vector<std::string>& inputs, const std::string& folder,
                               std::vector<std::string>* uncreatable) {
  ToolOutcome outcome;
  enum { kMarkers, kMarkersOnce, kOnce, kIrregular };
  const std::vector<std::string> fixed = {folder + "文件首尾各5个.txt", folder + "文件首尾各5个(无重复).txt",
                                          folder + "只出现过一次数据.txt", folder + "非规则数据.txt"};
  ToolOutputs out;
  if (!out.Create(fixed, &outcome.failed_path)) return ToolOutcome::Failure(ToolOutcome::kCreateFailed);
  std::set<std::string> once, irregular, markers;
  std::map<std::string, int> repeat_counts;
  int max_count = 2;
  auto marker = [&](const std::string& line) {
    if (IsMobileNumber(line)) {
      out.WriteLine(kMarkers, line);
      markers.insert(line);
    } else {
      irregular.insert(line);
    }
  };
  LineRoleHandlers handlers{
      marker,
      [&](const std::string& line) {
        if (!IsMobileNumber(line)) {
          irregular.insert(line);
          return;
        }
        std::string entry = NormalisedEntry(line);
        if (once.erase(entry) > 0) {
          repeat_counts[entry] = 2;
        } else if (auto counted = repeat_counts.find(entry); counted != repeat_counts.end()) {
          max_count = std::max(max_count, ++counted->second);
        } else {
          once.insert(entry);
        }
      },
      [&](const std::string& line, bool in_tail) {
        if (in_tail) {
          marker(line);
        } else {
          irregular.insert(line);
        }
      },
  };
  bool read = ReadInputsBackwards(
      inputs, [&](LineReader& reader) { ReadByRoles(reader, HeadStart::kFirstLine, handlers); });
  if (!read) {
    out.CloseAll(nullptr);
    return ToolOutcome::Failure(ToolOutcome::kOpenFailed);
  }
  for (const std::string& line : markers) out.WriteLine(kMarkersOnce, line);
  for (const std::string& line : irregular) out.WriteLine(kIrregular, line);
  for (const std::string& entry : once) out.WriteLine(kOnce, entry);

  // One file per repeat count: 2 to 8, and 9 or more.
  auto repeat_path = [&folder](int count) {
    return count >= 9 ? folder + "重复最少9次数据.txt"
                      : folder + "重复" + std::to_string(count) + "次数据.txt";
  };
  std::array<FileWriter, 8> repeat_files;
  std::array<bool, 8> received{};
  for (int count = 2; count <= 9; ++count) {
    if (!repeat_files[static_cast<size_t>(count - 2)].Create(repeat_path(count)) && uncreatable) {
      uncreatable->push_back(repeat_path(count));
    }
  }
  for (const auto& [entry, count] : repeat_counts) {
    size_t slot = static_cast<size_t>(std::min(count, 9) - 2);
    if (!repeat_files[slot].is_open()) continue;
    repeat_files[slot].Write(entry);
    repeat_files[slot].WriteLineEnd();
    received[slot] = true;
  }
  bool written = out.CloseAll(&outcome.failed_path);
  for (int count = 2; count <= 9; ++count) {
    size_t slot = static_cast<size_t>(count - 2);
    bool was_open = repeat_files[slot].is_open();
    if (!repeat_files[slot].Close() && written) {
      written = false;
      outcome.failed_path = repeat_path(count);
    }
    if (was_open && !received[slot]) RemoveFile(repeat_path(count));
  }
  if (!written) return ToolOutcome::Failure(ToolOutcome::kWriteFailed, outcome.failed_path);
  if (max_count >= 9) outcome.listed.push_back(repeat_path(9));
  for (int count = std::min(max_count, 8); count >= 2; --count) {
    if (received[static_cast<size_t>(count - 2)]) outcome.listed.push_back(repeat_path(count));
  }
  for (const std::string& path : fixed) outcome.listed.push_back(path);
  return outcome;
}
