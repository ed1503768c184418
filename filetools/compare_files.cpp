#include "filetools/compare_files.h"

#include <deque>
#include <set>

#include "filetools/output_folder.h"
#include "filetools/tool_files.h"
#include "rules/carrier_rules.h"

namespace {

constexpr size_t kMarkerLines = 5;

bool OpenBoth(LineReader& a, const std::string& file_a, LineReader& b, const std::string& file_b) {
  return a.Open(file_a) && b.Open(file_b);
}

}  // namespace

ToolOutcome CompareIntoTwoFiles(const std::string& file_a, const std::string& file_b,
                                const std::string& folder, bool change_path) {
  ToolOutcome outcome;
  const std::string name = folder + NameWithoutExtension(file_a);
  const std::string common_path = name + (change_path ? "对比结果.txt" : "对比后结果.txt");
  const std::string rest_path = name + (change_path ? "剩余数据.txt" : "剩余的数据.txt");
  LineReader a, b;
  if (!OpenBoth(a, file_a, b, file_b)) return ToolOutcome::Failure(ToolOutcome::kOpenFailed);
  ToolOutputs out;
  if (!out.Create({common_path, rest_path}, &outcome.failed_path))
    return ToolOutcome::Failure(ToolOutcome::kCreateFailed);

  // The head: A's first five lines, written as read when they are mobile numbers.
  std::string line;
  size_t head = 0;
  while (head < kMarkerLines && a.ReadLine(line)) {
    ++head;
    if (IsMobileNumber(line)) out.WriteLine(0, line);
  }
  if (head > 0 && head < kMarkerLines) {
    outcome.status = ToolOutcome::kShortFile;
    outcome.failed_path = common_path;
    if (!out.CloseAll(&outcome.failed_path)) outcome.status = ToolOutcome::kWriteFailed;
    return outcome;
  }
  // The middle: every line that still has five lines after it. What is left at the end is the tail.
  std::set<std::string> only_a, common;
  std::deque<std::string> ahead;
  while (a.ReadLine(line)) {
    ahead.push_back(line);
    if (ahead.size() > kMarkerLines) {
      only_a.insert(NormalisedEntry(ahead.front()));
      ahead.pop_front();
    }
  }
  while (b.ReadLine(line)) {
    auto found = only_a.find(NormalisedEntry(line));
    if (found == only_a.end()) continue;
    common.insert(*found);
    only_a.erase(found);
  }
  WriteMobileEntries(out[0], common);
  for (const std::string& tail : ahead) {
    if (IsMobileNumber(tail)) out.WriteLine(0, tail);
  }
  WriteMobileEntries(out[1], only_a);
  if (!out.CloseAll(&outcome.failed_path))
    return ToolOutcome::Failure(ToolOutcome::kWriteFailed, outcome.failed_path);
  outcome.listed = {rest_path, common_path};
  return outcome;
}

ToolOutcome CompareIntoThreeFiles(const std::string& file_a, const std::string& file_b,
                                  const std::string& folder) {
  ToolOutcome outcome;
  const std::string common_path = folder + "文件交集.txt";
  const std::string only_a_path = folder + NameWithoutExtension(file_a) + "去除交集.txt";
  const std::string only_b_path = folder + NameWithoutExtension(file_b) + "去除交集.txt";
  // Both files' own entries would go to one file name and the second would overwrite the first.
  if (only_a_path == only_b_path) return ToolOutcome::Failure(ToolOutcome::kSameNames);
  LineReader a, b;
  if (!OpenBoth(a, file_a, b, file_b)) return ToolOutcome::Failure(ToolOutcome::kOpenFailed);
  ToolOutputs out;
  if (!out.Create({common_path, only_a_path, only_b_path}, &outcome.failed_path)) {
    return ToolOutcome::Failure(ToolOutcome::kCreateFailed);
  }
  std::set<std::string> set_a, set_b, common;
  std::string line;
  for (auto [reader, set] : {std::pair{&a, &set_a}, std::pair{&b, &set_b}}) {
    while (reader->ReadLine(line)) {
      std::string entry = NormalisedEntry(line);
      if (IsMobileNumber(entry)) set->insert(std::move(entry));
    }
  }
  for (const std::string& entry : set_a) {
    if (set_b.erase(entry) > 0) {
      common.insert(entry);
    } else {
      out.WriteLine(1, entry);
    }
  }
  for (const std::string& entry : set_b) out.WriteLine(2, entry);
  for (const std::string& entry : common) out.WriteLine(0, entry);
  if (!out.CloseAll(&outcome.failed_path))
    return ToolOutcome::Failure(ToolOutcome::kWriteFailed, outcome.failed_path);
  outcome.listed = {common_path, only_a_path, only_b_path};
  return outcome;
}
