#pragma once

#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "framework/file_system.h"

struct inflate_state;

// Reading back the parts of an xlsx package the library wrote, to see that they hold what was put
// into them (see CheckWrittenWorkbook).

// What a part holds, looked at a chunk at a time as it is inflated: its bytes, its cell start tags,
// and whether it ends as a worksheet ends.
class PartScan {
 public:
  void Take(std::string_view data);

  int64_t cells() const { return cells_; }
  uint64_t bytes() const { return bytes_; }
  bool ends_as_sheet() const;

 private:
  int64_t cells_ = 0;
  uint64_t bytes_ = 0;
  std::string tail_;  // the last bytes so far, as many as the end tag has
};

// Inflates the raw deflate data of one part, fed a piece at a time, into a PartScan, and works out the
// CRC of what it inflates (ISA-L: three times as fast as zlib).
class PartInflater {
 public:
  PartInflater();
  ~PartInflater();
  PartInflater(const PartInflater&) = delete;
  PartInflater& operator=(const PartInflater&) = delete;

  // Inflates what it can of `packed`; `*used` tells how much of it was taken. False when the data is
  // no deflate stream.
  bool Feed(std::string_view packed, PartScan& scan, size_t* used);
  // Whether the stream has ended (what follows it is no longer the part's).
  bool finished() const;
  uint32_t crc() const;
  // Once finished: the length of the stream, which ended in what was fed last (ISA-L reads a few
  // bytes ahead of the stream's end; they are not counted).
  uint64_t packed_size() const;

 private:
  std::unique_ptr<inflate_state> state_;
  std::unique_ptr<char[]> inflated_;
  uint64_t fed_ = 0;  // bytes taken by the inflater, those read ahead included
};

// CRC-32 as zip has it, continued from `crc` over `bytes`.
uint32_t ZipCrc(uint32_t crc, std::string_view bytes);

bool IsWorksheetPart(std::string_view name);

// A part read as the package was written.
struct FollowedPart {
  uint64_t size = 0;         // inflated
  uint64_t packed_size = 0;  // as stored
  uint32_t crc = 0;
  PartScan scan;
};

// Reads the package the library is writing while it writes it, on a second core, and inflates its
// parts (the worksheets by far the largest) as their bytes arrive: the check once the library is done
// then has nothing left to inflate. Only a help to that check: whatever it cannot follow (a read that
// fails, a layout it does not expect) is left to it.
//
// Reads whole chunks only while the package grows, and what is left once the library is done: the
// file-system calls it makes depend on the package alone, never on timing.
class PackageFollower {
 public:
  PackageFollower() = default;
  ~PackageFollower();
  PackageFollower(const PackageFollower&) = delete;
  PackageFollower& operator=(const PackageFollower&) = delete;

  // Opens `path`, the file the library is about to write, and starts following it. Nothing is
  // followed when it cannot be opened.
  void Start(const FilePath& path);
  // Tells it the library is done, and waits while it reads the rest of the package.
  void Finish();
  // The parts followed to their end, by name.
  const std::map<std::string, FollowedPart>& parts() const { return parts_; }

 private:
  void Follow();
  // Reads the next chunk when the file holds it whole, or anything left once the library is done.
  // False when nothing more will come.
  bool ReadMore(std::string& pending);

  std::unique_ptr<SequentialFile> file_;
  int64_t read_ = 0;  // bytes of the file read so far
  std::map<std::string, FollowedPart> parts_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool library_done_ = false;
  std::thread thread_;
};
