#include "export/grouped_export.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <numeric>

#include "export/working_files.h"
#include "framework/files.h"
#include "lists/large_allocator.h"

namespace {

constexpr size_t kCopyBlock = size_t{1} << 20;

// Copies the leftover `path` into `out`, which starts a new file, and ends it with a line end when it
// stops in mid-line, so that the next entry keeps a line of its own.
Status TakeIn(const std::string& path, FileWriter& out) {
  BlockReader in;
  TV_RETURN_IF_ERROR(in.Open(path));
  // No list this machine held writes a file larger than its memory: such a file is no leftover of ours,
  // and copying it (a sparse file of 200 GB) would fill the disk first.
  TV_RETURN_IF_ERROR(CheckFitsInMemory(path, in.Length()));
  auto block = std::make_unique<char[]>(kCopyBlock);
  char last = '\n';
  while (size_t n = in.Read(block.get(), kCopyBlock)) {
    out.Write(std::string_view(block.get(), n));
    last = block[n - 1];
  }
  TV_RETURN_IF_ERROR(in.status());
  if (last != '\n') out.WriteLineEnd();
  return Status::Ok();
}

// Creates the working file of the group labelled `label`: `used` receives its name, and `leftover` the
// file of the group's name that it takes in (empty when none).
Status CreateGroupFile(const GroupFileOptions& options, const std::string& label, FileWriter& out,
                       std::string& used, std::string& leftover) {
  const std::string wanted = options.prefix + label;
  leftover.clear();
  // A file the run reads is no leftover to take in: the group takes a free name beside it.
  bool is_input = false;
  if (!options.never_write.empty()) {
    Status clash = CheckOutputsAreNotInputs({wanted}, options.never_write);
    is_input = clash.code() == Status::Code::kOutputIsInput;
    if (!is_input) TV_RETURN_IF_ERROR(clash);
  }
  TV_RETURN_IF_ERROR(CreateWorkingFile(out, wanted, used));
  if (used == wanted || is_input) return Status::Ok();
  // The name is taken. By a file: a leftover to take in. Not knowing is a failure, not "no leftover":
  // its lines would be left out of the group's file.
  PathKind kind = PathKind::kMissing;
  TV_RETURN_IF_ERROR(CurrentFileSystem().Kind(wanted, &kind));
  if (kind != PathKind::kRegularFile) return Status::Ok();
  leftover = wanted;
  return TakeIn(wanted, out);
}

// Calls take(group, text) for every entry of a group that `wanted` accepts, in list order: one pass over
// the list, reading it front to back.
template <typename Wanted, typename Take>
void ForEachGroupedEntry(const NumberList& list, const EntryGroups& groups, Wanted wanted, Take take,
                         const std::function<void(size_t scanned)>& scanning = nullptr) {
  std::string text;
  for (int i = 0; i < list.Size(); ++i) {
    if (scanning && i % 65536 == 0) scanning(static_cast<size_t>(i));
    const uint32_t group = groups.GroupOf(static_cast<size_t>(i));
    if (group == EntryGroups::kNoGroup || !wanted(group)) continue;
    text.clear();
    list.AppendEntryTo(i, text);
    take(group, std::string_view(text));
  }
}

// Writes the files of the groups one after the other, stopping at the first that fails, and moves the
// bar with the entries written. Remembers what it made, to put in place or to take back.
class GroupFileWriter {
 public:
  GroupFileWriter(const EntryGroups& groups, const GroupFileOptions& options, Progress& progress, int from,
                  int to)
      : groups_(groups), options_(options), progress_(progress), from_(from), to_(to) {}

  // Creates the file of `group`; false (and the failure noted) when it cannot be.
  bool Open(uint32_t group) {
    std::string path, leftover;
    status_ = CreateGroupFile(options_, groups_.Label(group), out_, path, leftover);
    if (out_.is_open()) created_.push_back(path);
    if (!status_.ok()) return false;
    working_.push_back(std::move(path));
    leftovers_.push_back(std::move(leftover));
    return true;
  }
  void Write(std::string_view bytes) { out_.Write(bytes); }
  // Closes the file of `group`; false (and the failure noted) when a write or the close failed.
  bool Close(uint32_t group) {
    status_ = out_.Close();
    if (!status_.ok()) return false;
    done_ += groups_.Size(group);
    progress_.SetPos(from_ + static_cast<int>(static_cast<int64_t>(done_) * (to_ - from_) /
                                              static_cast<int64_t>(groups_.grouped_count())));
    return true;
  }

  // Every group is written: each file that took in a leftover replaces it. A replacement that fails
  // leaves the complete new file under its working name and the leftover as it was.
  void Commit(std::vector<std::string>& working) {
    for (size_t g = 0; g < working_.size(); ++g) {
      if (!leftovers_[g].empty() && RenameReplacing(working_[g], leftovers_[g]).ok()) working_[g] = leftovers_[g];
    }
    working = std::move(working_);
  }
  // A group failed: the files of the run go again, so that no entry is left in a file, and the leftovers
  // they took in stay as they were.
  Status TakeBack() {
    out_.Close();
    for (const std::string& path : created_) RemoveFile(path);
    return status_;
  }

  // `scanned` of the list's `entries` have been read to gather a batch of `batch_entries` entries: the
  // bar moves while a batch is gathered, not only when its files are written.
  void Gathering(size_t scanned, size_t entries, size_t batch_entries) {
    const size_t gathered = entries == 0 ? 0 : batch_entries * scanned / entries;
    progress_.SetPos(from_ + static_cast<int>(static_cast<int64_t>(done_ + gathered) * (to_ - from_) /
                                              static_cast<int64_t>(std::max<size_t>(groups_.grouped_count(), 1))));
  }

 private:
  const EntryGroups& groups_;
  const GroupFileOptions& options_;
  Progress& progress_;
  const int from_, to_;
  size_t done_ = 0;
  FileWriter out_;  // one for all groups: its buffer is allocated once
  Status status_;
  std::vector<std::string> working_;    // per group written: its working file
  std::vector<std::string> leftovers_;  // per group written: the leftover it took in, or empty
  std::vector<std::string> created_;    // every working file made, the one that failed included
};

// What each group's file receives: its entries and their line ends, in bytes.
std::vector<size_t> GroupBytes(const NumberList& list, const EntryGroups& groups,
                               const std::function<void(size_t scanned)>& scanning) {
  std::vector<size_t> bytes(groups.group_count(), 0);
  ForEachGroupedEntry(
      list, groups, [](uint32_t) { return true; },
      [&bytes](uint32_t group, std::string_view text) { bytes[group] += text.size() + 2; },
      scanning);
  return bytes;
}

// A group too large to gather: its entries go from the list straight into its file.
bool WriteStraight(const NumberList& list, const EntryGroups& groups, uint32_t group,
                   GroupFileWriter& files) {
  if (!files.Open(group)) return false;
  ForEachGroupedEntry(
      list, groups, [group](uint32_t g) { return g == group; },
      [&files](uint32_t, std::string_view text) {
        files.Write(text);
        files.Write("\r\n");
      },
      [&](size_t scanned) { files.Gathering(scanned, static_cast<size_t>(list.Size()), groups.Size(group)); });
  return files.Close(group);
}

// Groups first .. end - 1, whose texts fit `batch`: gathered group after group by one pass over the list
// (a counting sort of their bytes), then each written with one call.
bool WriteGathered(const NumberList& list, const EntryGroups& groups, uint32_t first, uint32_t end,
                   const std::vector<size_t>& bytes, LargeVector<char>& batch, GroupFileWriter& files) {
  std::vector<size_t> cursor(end - first, 0);
  for (uint32_t g = first + 1; g < end; ++g) cursor[g - first] = cursor[g - first - 1] + bytes[g - 1];
  size_t batch_entries = 0;
  for (uint32_t g = first; g < end; ++g) batch_entries += groups.Size(g);
  ForEachGroupedEntry(
      list, groups, [first, end](uint32_t group) { return group >= first && group < end; },
      [&](uint32_t group, std::string_view text) {
        char* at = batch.data() + cursor[group - first];
        std::memcpy(at, text.data(), text.size());
        std::memcpy(at + text.size(), "\r\n", 2);
        cursor[group - first] += text.size() + 2;
      },
      [&](size_t scanned) { files.Gathering(scanned, static_cast<size_t>(list.Size()), batch_entries); });
  size_t at = 0;
  for (uint32_t g = first; g < end; ++g) {
    if (!files.Open(g)) return false;
    files.Write(std::string_view(batch.data() + at, bytes[g]));
    at += bytes[g];
    if (!files.Close(g)) return false;
  }
  return true;
}

}  // namespace

// Each group's file is written once, start to end. Reading the list at random, group by group, would
// miss the processor's cache on nearly every entry of a large list; instead the entries' texts are
// bucketed by group (a counting sort of their bytes) in batches of at most options.batch_bytes, each
// gathered by one pass over the list, read front to back.
Status WriteGroupFiles(const NumberList& list, const EntryGroups& groups, const GroupFileOptions& options,
                       Progress& progress, std::vector<std::string>& working, int from, int to) {
  working.clear();
  for (uint32_t g = 0; g < groups.group_count(); ++g) {
    const std::string& label = groups.Label(g);
    if (!NamesAFileOfTheFolder(label)) return Status(Status::Code::kBadFileName, options.prefix + label, label);
  }
  // Measuring the groups is a pass over the list of its own: it takes the first part of the bar.
  const int measured = from + (to - from) / 15;
  const int64_t entries = std::max(list.Size(), 1);
  const std::vector<size_t> bytes = GroupBytes(list, groups, [&](size_t scanned) {
    progress.SetPos(from + static_cast<int>((measured - from) * static_cast<int64_t>(scanned) / entries));
  });
  // Huge pages where the system has them: the writes of a batch go to thousands of places at once, too
  // many for the processor's table of 4 KiB pages.
  LargeVector<char> batch(
      std::min(options.batch_bytes, std::accumulate(bytes.begin(), bytes.end(), size_t{0})));
  GroupFileWriter files(groups, options, progress, measured, to);
  const uint32_t count = groups.group_count();
  for (uint32_t first = 0, end; first < count; first = end) {
    size_t size = bytes[first];
    for (end = first + 1; end < count && size + bytes[end] <= options.batch_bytes; ++end) size += bytes[end];
    const bool ok = size > options.batch_bytes ? WriteStraight(list, groups, first, files)
                                               : WriteGathered(list, groups, first, end, bytes, batch, files);
    if (!ok) return files.TakeBack();
  }
  files.Commit(working);
  return Status::Ok();
}

Status GroupedExportPass(NumberList& list, const std::string& prefix, const EntryLabeler& label_of,
                         Progress& progress) {
  // Labelling the entries (a region lookup each, for the export by region) is a pass of its own.
  ProgressSpan labelling(progress, 0, kLabellingShare);
  const EntryGroups groups = GroupEntries(list, label_of, labelling);
  std::vector<std::string> working;
  TV_RETURN_IF_ERROR(WriteGroupFiles(list, groups, {prefix, {}}, progress, working, kLabellingShare, 100));
  list.Clear();
  for (uint32_t g : groups.InLabelOrder()) RenameToFinalName(working[g], static_cast<int>(groups.Size(g)));
  return Status::Ok();
}
