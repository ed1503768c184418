#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "framework/files.h"
#include "framework/progress.h"
#include "framework/status.h"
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

// The output files of a run: each written into a temporary file beside its target, one entry per line,
// each followed by CR LF. Only when every one of them is complete do they replace their targets, so
// that a run that fails leaves the results of an earlier run of the same names as they were.
class ToolOutputs {
 public:
  // Starts the files in order; a failure names the first that cannot be started (none is kept).
  Status Create(const std::vector<std::string>& paths);
  FileWriter& operator[](size_t index) { return files_[index]; }
  void WriteLine(size_t index, std::string_view line) { WriteEntry(files_[index], line); }
  // Completes every file, then renames each over its target: the status of the first failure, after
  // which none that is not yet renamed replaces its target.
  Status Commit();
  // `done`, once Commit succeeded; else the failure.
  ToolOutcome Finish(ToolOutcome done);

  static void WriteEntry(FileWriter& out, std::string_view entry);

 private:
  std::vector<FileWriter> files_;
};

// Writes the text of `key` followed by CR LF.
void WriteKey(FileWriter& out, const TextKeys& keys, PackedKey key);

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

// Moves a progress bar by the bytes read over all inputs of a tool: (bytes of the files already read +
// position in the current one) * 100 / total, set only when the percentage changes.
class ReadProgress {
 public:
  ReadProgress(Progress& bar, int64_t total_bytes) : bar_(bar), total_(total_bytes) {}
  void AfterLine(const LineReader& reader) {
    if (done_ + reader.Position() >= next_) Show(done_ + reader.Position());
  }
  void FileDone(const LineReader& reader) { done_ += reader.Position(); }

 private:
  void Show(int64_t bytes);

  Progress& bar_;
  int64_t total_;
  int64_t done_ = 0;
  int64_t next_ = 0;  // the byte count at which the percentage next changes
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
// together (for the progress).
struct ToolInputs {
  Status Identify(const std::vector<std::string>& paths);
  std::vector<FileIdentity> identities;
  int64_t total_bytes = 0;
};
