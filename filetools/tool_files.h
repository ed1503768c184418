#pragma once

#include <sys/types.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "framework/files.h"
#include "framework/progress.h"
#include "lists/large_allocator.h"
#include "lists/list_file.h"
#include "lists/packed_key.h"
#include "lists/text_keys.h"

// What the comparisons and merges share: their output files, the test of which entries are mobile
// numbers (on keys), the check that no output is one of the inputs, and the progress by bytes read.

// How a comparison or merge ended: what the handler shows and lists.
struct ToolOutcome {
  enum Status {
    kDone,
    kOpenFailed,     // an input file cannot be opened: nothing created
    kCreateFailed,   // an output cannot be created: those before it stay, empty
    kShortFile,      // two-file comparison: A has 1 to 4 lines, only output 1 is written
    kSameNames,      // three-file comparison: A and B have the same name, their outputs would collide
    kOutputIsInput,  // an output is one of the inputs (`failed_path`): nothing created
    kReadFailed,     // reading the input `failed_path` failed part-way; treated like one not opened
    kWriteFailed,    // writing an output failed (a full disk); `failed_path` names it
  };
  Status status = kDone;
  // The outputs to show in the result file list, each inserted at its top in this order.
  std::vector<std::string> listed;
  // The file the message names: output 1 for kShortFile, else the file that failed or clashed.
  std::string failed_path;

  static ToolOutcome Failure(Status status, std::string path = {}) { return {status, {}, std::move(path)}; }
};

// Output files of the file tools: created empty (replacing a file of the same name), one entry per line,
// each followed by CR LF.
class ToolOutputs {
 public:
  // Creates the files in order; false at the first that cannot be created (`failed` names it), the ones
  // created before it staying empty.
  bool Create(const std::vector<std::string>& paths, std::string* failed);
  FileWriter& operator[](size_t index) { return files_[index]; }
  void WriteLine(size_t index, std::string_view line) { WriteEntry(files_[index], line); }
  // Closes every file; false when a write or a close failed (`failed` names the first such file).
  bool CloseAll(std::string* failed);
  // Closes every file: `done` when everything was written, else kWriteFailed naming the first file
  // that failed.
  ToolOutcome Finish(ToolOutcome done);

  static void WriteEntry(FileWriter& out, std::string_view entry);

 private:
  std::vector<std::string> paths_;
  std::vector<FileWriter> files_;
};

// Writes the text of `key` followed by CR LF.
void WriteKey(FileWriter& out, const TextKeys& keys, PackedKey key);

// IsMobileNumber for entries that are already trimmed (the list-file rule trims the same characters),
// answered from the key for digit texts: their verdict depends only on their length and first two
// digits, which are worked out once per tool run from the current prefix lists.
class MobileEntries {
 public:
  MobileEntries();
  bool IsMobile(std::string_view entry) const;
  bool IsMobileKey(const TextKeys& keys, PackedKey key) const;
  // The key of `entry` in `keys` when it is a mobile number; false (and nothing stored) otherwise.
  bool KeyIfMobile(std::string_view entry, TextKeys& keys, PackedKey& key) const;

 private:
  bool IsMobilePacked(PackedKey key) const {
    return PackedLength(key) == 11 && mobile_beginning_[static_cast<size_t>(PackedPrefixValue(key, 2))];
  }
  std::array<bool, 100> mobile_beginning_{};
};

// Which file a path names: the device and inode of an existing file, else the path made absolute and
// normal (with the links of its existing folders resolved). The size counts for the progress.
struct FileIdentity {
  bool exists = false;
  dev_t device = 0;
  ino_t inode = 0;
  int64_t size = 0;
  std::string normal_path;

  bool SameFileAs(const FileIdentity& other) const;
};
FileIdentity IdentifyFile(const std::string& gbk_path);

// The first of `outputs` that names the same file as one of the inputs, or "" when none does. Every
// output of a tool is checked before anything is created: creating it would empty an input before it
// is read.
std::string OutputThatIsAnInput(const std::vector<std::string>& outputs,
                                const std::vector<FileIdentity>& inputs);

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
// moving the progress after each line. False on a read error: what was taken is not the whole file.
template <typename Take>
bool ReadEntries(LineReader& reader, ReadProgress& progress, Take take) {
  std::string_view line;
  while (reader.ReadLine(line)) {
    take(TrimListLine(line));
    progress.AfterLine(reader);
  }
  progress.FileDone(reader);
  return !reader.failed();
}

// Room for the keys of a file of `bytes` without growing.
inline void ReserveForFile(LargeVector<PackedKey>& keys, int64_t bytes) {
  keys.reserve(keys.size() + MostNumbersInFile(bytes));
}
