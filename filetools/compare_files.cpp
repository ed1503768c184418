#include "filetools/compare_files.h"

#include "filetools/line_roles.h"
#include "filetools/output_folder.h"
#include "filetools/tool_files.h"
#include "lists/sorted_runs.h"

namespace {

// The two inputs, opened, and what stands in the way of reading them.
struct OpenedInputs {
  LineReader a, b;
  ToolOutcome::Status status = ToolOutcome::kDone;
  std::string failed_path;
};

// Opens A and B, then refuses outputs that are one of them.
void OpenInputs(OpenedInputs& in, const std::string& file_a, const std::string& file_b,
                const std::vector<std::string>& outputs) {
  if (!in.a.Open(file_a) || !in.b.Open(file_b)) {
    in.status = ToolOutcome::kOpenFailed;
    return;
  }
  in.failed_path = OutputThatIsAnInput(outputs, {IdentifyFile(file_a), IdentifyFile(file_b)});
  if (!in.failed_path.empty()) in.status = ToolOutcome::kOutputIsInput;
}

// Sorts keys into text order and keeps each text once.
void SortWithoutRepeats(const TextKeys& keys, LargeVector<PackedKey>& sorted, Progress& progress) {
  keys.Sort(sorted, progress);
  KeepOnePerRun(sorted);
}

}  // namespace

ToolOutcome CompareIntoTwoFiles(const std::string& file_a, const std::string& file_b,
                                const std::string& folder, bool change_path, Progress& progress) {
  const std::string name = folder + NameWithoutExtension(file_a);
  const std::string common_path = name + (change_path ? "对比结果.txt" : "对比后结果.txt");
  const std::string rest_path = name + (change_path ? "剩余数据.txt" : "剩余的数据.txt");
  OpenedInputs in;
  OpenInputs(in, file_a, file_b, {common_path, rest_path});
  if (in.status != ToolOutcome::kDone) return ToolOutcome::Failure(in.status, in.failed_path);
  // Sorting what a file gave takes about as long as reading it.
  ReadProgress read(progress, in.a.Length() + in.b.Length(), in.a.Length() + in.b.Length());

  // A's middle lines become keys, whatever their text; its head and last lines are kept as read.
  const MobileEntries mobile;
  TextKeys keys;
  LargeVector<PackedKey> middle;
  ReserveForFile(middle, in.a.Length());
  std::vector<std::string> head, tail;
  LineRoleHandlers roles{
      [&head](const std::string& line) { head.push_back(line); },
      [&](const std::string& line) { middle.push_back(keys.KeyFor(TrimListLine(line))); },
      [&tail](const std::string& line, bool) { tail.push_back(line); },
  };
  if (!ReadByRoles(in.a, HeadStart::kFirstLine, roles, read))
    return ToolOutcome::Failure(ToolOutcome::kReadFailed, file_a);
  auto write_mobile_lines = [&mobile](FileWriter& out, const std::vector<std::string>& lines) {
    for (const std::string& line : lines) {
      if (mobile.IsMobile(TrimListLine(line))) ToolOutputs::WriteEntry(out, line);
    }
  };

  ToolOutputs out;
  if (!head.empty() && head.size() < 5) {
    // Too short for a middle: only A's head is written, and B is not read.
    if (!out.Create({common_path, rest_path}, nullptr))
      return ToolOutcome::Failure(ToolOutcome::kCreateFailed);
    write_mobile_lines(out[0], head);
    return out.Finish(ToolOutcome::Failure(ToolOutcome::kShortFile, common_path));
  }
  {
    ReadProgress::Between sorting(read, in.a.Length());
    SortWithoutRepeats(keys, middle, sorting);
  }
  // Only texts that A's middle holds can be common, so B's other texts are not even stored.
  LargeVector<PackedKey> in_b;
  ReserveForFile(in_b, in.b.Length());
  bool b_read = ReadEntries(in.b, read, [&](std::string_view entry) {
    PackedKey key;
    if (keys.FindKey(entry, key)) in_b.push_back(key);
  });
  if (!b_read) return ToolOutcome::Failure(ToolOutcome::kReadFailed, file_b);
  {
    ReadProgress::Between sorting(read, in.b.Length());
    SortWithoutRepeats(keys, in_b, sorting);
  }

  ToolOutcome outcome;
  if (!out.Create({common_path, rest_path}, &outcome.failed_path))
    return ToolOutcome::Failure(ToolOutcome::kCreateFailed);
  write_mobile_lines(out[0], head);
  KeyProgress writing(progress, middle.size() + in_b.size(), kReadShare, 100);
  MergeSortedKeys(
      keys, middle, in_b,
      [&](PackedKey key) {
        writing.Step();
        if (mobile.IsMobileKey(keys, key)) WriteKey(out[0], keys, key);
      },
      [&](PackedKey key) {
        writing.Step();
        if (mobile.IsMobileKey(keys, key)) WriteKey(out[1], keys, key);
      },
      [&](PackedKey) { writing.Step(); });
  write_mobile_lines(out[0], tail);
  writing.Done();
  outcome.listed = {rest_path, common_path};
  return out.Finish(outcome);
}

ToolOutcome CompareIntoThreeFiles(const std::string& file_a, const std::string& file_b,
                                  const std::string& folder, Progress& progress) {
  const std::string common_path = folder + "文件交集.txt";
  const std::string only_a_path = folder + NameWithoutExtension(file_a) + "去除交集.txt";
  const std::string only_b_path = folder + NameWithoutExtension(file_b) + "去除交集.txt";
  // Both files' own entries would go to one file name and the second would overwrite the first.
  if (only_a_path == only_b_path) return ToolOutcome::Failure(ToolOutcome::kSameNames);
  OpenedInputs in;
  OpenInputs(in, file_a, file_b, {common_path, only_a_path, only_b_path});
  if (in.status != ToolOutcome::kDone) return ToolOutcome::Failure(in.status, in.failed_path);
  // Sorting what a file gave takes about as long as reading it.
  ReadProgress read(progress, in.a.Length() + in.b.Length(), in.a.Length() + in.b.Length());

  const MobileEntries mobile;
  TextKeys keys;
  // Each file's mobile entries, sorted and without repeats before the next file is read, so that at
  // most one file's repeats are held at a time.
  auto read_mobile = [&](LineReader& reader, LargeVector<PackedKey>& sorted) {
    ReserveForFile(sorted, reader.Length());
    bool read_whole = ReadEntries(reader, read, [&](std::string_view entry) {
      PackedKey key;
      if (mobile.KeyIfMobile(entry, keys, key)) sorted.push_back(key);
    });
    ReadProgress::Between sorting(read, reader.Length());
    SortWithoutRepeats(keys, sorted, sorting);
    return read_whole;
  };
  LargeVector<PackedKey> in_a, in_b;
  if (!read_mobile(in.a, in_a)) return ToolOutcome::Failure(ToolOutcome::kReadFailed, file_a);
  if (!read_mobile(in.b, in_b)) return ToolOutcome::Failure(ToolOutcome::kReadFailed, file_b);

  ToolOutcome outcome;
  ToolOutputs out;
  if (!out.Create({common_path, only_a_path, only_b_path}, &outcome.failed_path))
    return ToolOutcome::Failure(ToolOutcome::kCreateFailed);
  KeyProgress writing(progress, in_a.size() + in_b.size(), kReadShare, 100);
  MergeSortedKeys(
      keys, in_a, in_b,
      [&](PackedKey key) {
        writing.Step();
        WriteKey(out[0], keys, key);
      },
      [&](PackedKey key) {
        writing.Step();
        WriteKey(out[1], keys, key);
      },
      [&](PackedKey key) {
        writing.Step();
        WriteKey(out[2], keys, key);
      });
  writing.Done();
  outcome.listed = {common_path, only_a_path, only_b_path};
  return out.Finish(outcome);
}
