#include "filetools/compare_files.h"

#include "filetools/line_roles.h"
#include "filetools/output_folder.h"
#include "filetools/tool_files.h"
#include "lists/sorted_runs.h"

namespace {

// The two inputs, opened.
struct OpenedInputs {
  LineReader a, b;
};

// Opens A and B, then refuses outputs that are one of them.
Status OpenInputs(OpenedInputs& in, const std::string& file_a, const std::string& file_b,
                  const std::vector<std::string>& outputs) {
  TV_RETURN_IF_ERROR(in.a.Open(file_a, TextMode::kPeoplesText));
  TV_RETURN_IF_ERROR(in.b.Open(file_b, TextMode::kPeoplesText));
  ToolInputs inputs;
  TV_RETURN_IF_ERROR(inputs.Identify({file_a, file_b}));
  return CheckOutputsAreNotInputs(outputs, inputs.identities);
}

// Sorts keys into text order and keeps each text once.
void SortWithoutRepeats(const TextKeys& keys, LargeVector<PackedKey>& sorted, Progress& progress) {
  keys.Sort(sorted, progress);
  KeepOnePerRun(sorted);
}

}  // namespace

ToolOutcome CompareIntoTwoFiles(const std::string& file_a, const std::string& file_b, const std::string& folder,
                                bool change_path, const CarrierRules& rules, Progress& progress) {
  const std::string name = folder + NameWithoutExtension(file_a);
  const std::string common_path = name + (change_path ? "对比结果.txt" : "对比后结果.txt");
  const std::string rest_path = name + (change_path ? "剩余数据.txt" : "剩余的数据.txt");
  OpenedInputs in;
  if (Status opened = OpenInputs(in, file_a, file_b, {common_path, rest_path}); !opened.ok())
    return ToolOutcome::Failure(opened);
  // Sorting what a file gave takes about as long as reading it.
  ReadProgress read(progress, in.a.Length() + in.b.Length(), in.a.Length() + in.b.Length());

  // A's middle lines become keys, whatever their text; its head and last lines are kept as read.
  const MobileEntries mobile(rules);
  TextKeys keys;
  LargeVector<PackedKey> middle;
  if (Status room = ReserveForFile(middle, file_a, in.a.Length()); !room.ok()) return ToolOutcome::Failure(room);
  std::vector<std::string> head, tail;
  LineRoleHandlers roles{
      [&head](const std::string& line) { head.push_back(line); },
      [&](const std::string& line) { middle.push_back(keys.KeyFor(TrimListLine(line))); },
      [&tail](const std::string& line, bool) { tail.push_back(line); },
  };
  if (Status a_read = ReadByRoles(in.a, HeadStart::kFirstLine, rules, roles, read); !a_read.ok())
    return ToolOutcome::Failure(a_read);
  auto write_mobile_lines = [&mobile](FileWriter& out, const std::vector<std::string>& lines) {
    for (const std::string& line : lines) {
      if (mobile.IsMobile(TrimListLine(line))) ToolOutputs::WriteEntry(out, line);
    }
  };

  ToolOutputs out;
  if (!head.empty() && head.size() < 5) {
    // Too short for a middle: only A's head is written, and B is not read.
    if (Status created = out.Create({common_path, rest_path}); !created.ok()) return ToolOutcome::Failure(created);
    write_mobile_lines(out[0], head);
    ToolOutcome short_file;
    short_file.only_output = common_path;
    return out.Finish(short_file);
  }
  {
    ReadProgress::Between sorting(read, in.a.Length());
    SortWithoutRepeats(keys, middle, sorting);
  }
  // Only texts that A's middle holds can be common, so B's other texts are not even stored.
  LargeVector<PackedKey> in_b;
  if (Status room = ReserveForFile(in_b, file_b, in.b.Length()); !room.ok()) return ToolOutcome::Failure(room);
  Status b_read = ReadEntries(in.b, read, [&](std::string_view entry) {
    PackedKey key;
    if (keys.FindKey(entry, key)) in_b.push_back(key);
  });
  if (!b_read.ok()) return ToolOutcome::Failure(b_read);
  {
    ReadProgress::Between sorting(read, in.b.Length());
    SortWithoutRepeats(keys, in_b, sorting);
  }

  ToolOutcome outcome;
  if (Status created = out.Create({common_path, rest_path}); !created.ok()) return ToolOutcome::Failure(created);
  write_mobile_lines(out[0], head);
  KeyProgress writing(progress, middle.size() + in_b.size(), kReadShare, 100);
  MergeSortedKeys(
      keys, middle, in_b,
      [&](PackedKey key) {
        writing.Step();
        if (mobile.IsMobileKey(keys, key)) WriteKeyLine(out[0], keys, key);
      },
      [&](PackedKey key) {
        writing.Step();
        if (mobile.IsMobileKey(keys, key)) WriteKeyLine(out[1], keys, key);
      },
      [&](PackedKey) { writing.Step(); });
  write_mobile_lines(out[0], tail);
  writing.Done();
  outcome.listed = {rest_path, common_path};
  return out.Finish(outcome);
}

ToolOutcome CompareIntoThreeFiles(const std::string& file_a, const std::string& file_b, const std::string& folder,
                                  const CarrierRules& rules, Progress& progress) {
  const std::string common_path = folder + "文件交集.txt";
  const std::string only_a_path = folder + NameWithoutExtension(file_a) + "去除交集.txt";
  const std::string only_b_path = folder + NameWithoutExtension(file_b) + "去除交集.txt";
  // Both files' own entries would go to one file name and the second would overwrite the first.
  if (only_a_path == only_b_path) {
    ToolOutcome refused;
    refused.same_names = true;
    return refused;
  }
  OpenedInputs in;
  if (Status opened = OpenInputs(in, file_a, file_b, {common_path, only_a_path, only_b_path}); !opened.ok())
    return ToolOutcome::Failure(opened);
  // Sorting what a file gave takes about as long as reading it.
  ReadProgress read(progress, in.a.Length() + in.b.Length(), in.a.Length() + in.b.Length());

  const MobileEntries mobile(rules);
  TextKeys keys;
  // Each file's mobile entries, sorted and without repeats before the next file is read, so that at
  // most one file's repeats are held at a time.
  auto read_mobile = [&](LineReader& reader, LargeVector<PackedKey>& sorted) {
    TV_RETURN_IF_ERROR(ReserveForFile(sorted, reader.path(), reader.Length()));
    TV_RETURN_IF_ERROR(ReadEntries(reader, read, [&](std::string_view entry) {
      PackedKey key;
      if (mobile.KeyIfMobile(entry, keys, key)) sorted.push_back(key);
    }));
    ReadProgress::Between sorting(read, reader.Length());
    SortWithoutRepeats(keys, sorted, sorting);
    return Status::Ok();
  };
  LargeVector<PackedKey> in_a, in_b;
  if (Status a_read = read_mobile(in.a, in_a); !a_read.ok()) return ToolOutcome::Failure(a_read);
  if (Status b_read = read_mobile(in.b, in_b); !b_read.ok()) return ToolOutcome::Failure(b_read);

  ToolOutcome outcome;
  ToolOutputs out;
  if (Status created = out.Create({common_path, only_a_path, only_b_path}); !created.ok())
    return ToolOutcome::Failure(created);
  KeyProgress writing(progress, in_a.size() + in_b.size(), kReadShare, 100);
  MergeSortedKeys(
      keys, in_a, in_b,
      [&](PackedKey key) {
        writing.Step();
        WriteKeyLine(out[0], keys, key);
      },
      [&](PackedKey key) {
        writing.Step();
        WriteKeyLine(out[1], keys, key);
      },
      [&](PackedKey key) {
        writing.Step();
        WriteKeyLine(out[2], keys, key);
      });
  writing.Done();
  outcome.listed = {common_path, only_a_path, only_b_path};
  return out.Finish(outcome);
}
