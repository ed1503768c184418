#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/files.h"
#include "framework/progress.h"
#include "framework/status.h"
#include "lists/key_lines.h"
#include "lists/large_allocator.h"
#include "lists/list_file.h"
#include "lists/packed_key.h"
#include "lists/text_keys.h"
#include "rules/carrier_rules.h"

// What the comparisons and merges share: their output files, the test of which entries are mobile
// numbers (on keys), the check that no output is one of the inputs, and the progress by bytes read.

// How a comparison or merge ended: what the handler shows and lists.
struct ToolOutcome {
  // A failure: an input that cannot be opened or read (nothing written), an output that is an input or
  // cannot be created or written (the earlier results of the same names stay as they were).
  Status status;
  // The outputs to show in the result file list, each inserted at its top in this order.
  std::vector<std::string> listed;
  // Two-file comparison of an A of 1 to 4 lines: only output 1 is written, and the message names it.
  std::string only_output;
  // Three-file comparison refused: A and B have the same name, their outputs would collide.
  bool same_names = false;

  static ToolOutcome Failure(Status status) { return {std::move(status), {}, {}, false}; }
};

// The output files of a run. Each is written into a temporary file beside its name; only when every
// one of them is complete do they take their names, together: the files of an earlier run under those
// names are moved aside (each to a temporary name beside it), the new files take the names without
// replacing anything, and only then are the earlier files removed. When anything fails on the way, the
// new files go and the earlier ones are put back: a failed run leaves the results of an earlier run of
// the same names byte for byte as they were. (A process killed between the two steps leaves an earlier
// file whole under its temporary name beside its own.) Two outputs that are one file (hard links of
// each other, or names a case-blind file system takes for one) are then two files again, each with its
// own contents, or, when the file system cannot tell the names apart, the run fails as a whole.
class ToolOutputs {
 public:
  ToolOutputs() = default;
  // Whatever was not committed goes, and earlier files moved aside come back.
  ~ToolOutputs() { RollBack(Status::Ok()); }
  ToolOutputs(const ToolOutputs&) = delete;
  ToolOutputs& operator=(const ToolOutputs&) = delete;

  // Starts the files, in order, as outputs 0, 1, ...; the first failure names its file (a name that
  // holds a folder or anything else that is not a regular file is kCreateFailed) and nothing is kept.
  Status Create(const std::vector<std::string>& paths);
  // Starts one more file, the next output; on a failure nothing is added and the others stay.
  Status Add(const std::string& path);
  // An output this run does not make: a file of that name left by an earlier run is removed together
  // with the others' taking their names, and kept when the run fails. Anything but a regular file stays.
  Status Withdraw(const std::string& path);

  FileWriter& operator[](size_t index) { return outputs_[index].file; }
  size_t size() const { return outputs_.size(); }
  void WriteLine(size_t index, std::string_view line) { WriteEntry(outputs_[index].file, line); }
  // Completes every file and gives each its name (see above); the first failure, with everything as it
  // was before the run.
  Status Commit();
  // `done`, once Commit succeeded; else the failure.
  ToolOutcome Finish(ToolOutcome done);

  static void WriteEntry(FileWriter& out, std::string_view entry);

 private:
  struct Output {
    std::string path;
    FileWriter file;  // not open for a withdrawn output
    bool withdrawn = false;
    bool existed = false;           // a regular file had the name when the output was started
    std::optional<FilePath> aside;  // where that file is while the outputs take their names
    bool named = false;             // the new file has the name
  };
  Status Start(const std::string& path, bool withdrawn);
  Status MoveAside(Output& output);
  Status RollBack(Status failure);

  std::deque<Output> outputs_;  // a deque: writers handed out stay where they are as outputs are added
};

// CarrierRules::IsMobileNumber for entries that are already trimmed (the list-file rule trims the same
// characters), answered from the key for digit texts: their verdict depends only on their length and
// first two digits, worked out once per tool run.
class MobileEntries {
 public:
  explicit MobileEntries(const CarrierRules& rules);
  const CarrierRules& rules() const { return rules_; }
  bool IsMobile(std::string_view entry) const;
  bool IsMobileKey(const TextKeys& keys, PackedKey key) const;
  // The key of `entry` in `keys` when it is a mobile number; false (and nothing stored) otherwise.
  bool KeyIfMobile(std::string_view entry, TextKeys& keys, PackedKey& key) const;

 private:
  bool IsMobilePacked(PackedKey key) const {
    return PackedLength(key) == 11 && mobile_beginning_[static_cast<size_t>(PackedPrefixValue(key, 2))];
  }
  const CarrierRules& rules_;
  std::array<bool, 100> mobile_beginning_{};
};

// The part of a tool's bar that reading its inputs takes; sorting and writing what was read take the
// rest, so that the bar still moves while the outputs are written.
inline constexpr int kReadShare = 70;

// Moves a progress bar by the bytes read over all inputs of a tool: (bytes of the files already read +
// position in the current one) * kReadShare / total, set only when the percentage changes.
class ReadProgress {
 public:
  // `work_between` counts work done between the reads (a sort of what a file gave) in bytes' worth.
  ReadProgress(Progress& bar, int64_t total_bytes, int64_t work_between = 0)
      : bar_(bar), total_(total_bytes + work_between) {}
  void AfterLine(const LineReader& reader) {
    if (done_ + reader.Position() >= next_) Show(done_ + reader.Position());
  }
  void FileDone(const LineReader& reader) { done_ += reader.Position(); }

  // Work between two reads worth `work` bytes: its positions 0 to 100 move the bar through them.
  class Between : public Progress {
   public:
    Between(ReadProgress& read, int64_t work) : read_(read), start_(read.done_), work_(work) {}
    ~Between() override { read_.done_ = start_ + work_; }
    void SetPos(int percent) override { read_.Show(start_ + work_ * percent / 100); }

   private:
    ReadProgress& read_;
    int64_t start_, work_;
  };

 private:
  void Show(int64_t bytes);

  Progress& bar_;
  int64_t total_;
  int64_t done_ = 0;
  int64_t next_ = 0;  // the byte count at which the percentage next changes
};

// Moves a progress bar from `from` to `to` with the keys a tool has written (or passed over), one Step()
// each.
class KeyProgress {
 public:
  KeyProgress(Progress& bar, size_t keys, int from, int to)
      : bar_(bar), keys_(std::max<size_t>(keys, 1)), from_(from), to_(to) {}
  void Step() {
    if (++done_ % 4096 == 0) bar_.SetPos(from_ + static_cast<int>(static_cast<uint64_t>(to_ - from_) * done_ / keys_));
  }
  void Done() { bar_.SetPos(to_); }

 private:
  Progress& bar_;
  size_t keys_;
  int from_, to_;
  size_t done_ = 0;
};

// Reads a file to its end, handing `take` each line trimmed by the list-file rule (empty ones too) and
// moving the progress after each line. A failure means what was taken is not the whole file.
template <typename Take>
Status ReadEntries(LineReader& reader, ReadProgress& progress, Take take) {
  std::string_view line;
  while (reader.ReadLine(line)) {
    take(TrimListLine(line));
    progress.AfterLine(reader);
  }
  progress.FileDone(reader);
  return reader.status();
}

// Room for the keys of a file of `bytes` without growing, once the bytes are known to fit in memory.
inline Status ReserveForFile(LargeVector<PackedKey>& keys, const std::string& path, int64_t bytes) {
  TV_RETURN_IF_ERROR(CheckFitsInMemory(path, bytes));
  keys.reserve(keys.size() + MostNumbersInFile(bytes));
  return Status::Ok();
}

// The inputs of a run as files: who they are (to keep outputs off them) and how many bytes they hold
// together (for the progress). Identify fails with kTooLarge, naming the file with which the inputs
// together hold more than this machine's memory, before anything is read.
struct ToolInputs {
  Status Identify(const std::vector<std::string>& paths);
  std::vector<FileIdentity> identities;
  int64_t total_bytes = 0;
};
