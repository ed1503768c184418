#pragma once

#include <atomic>
#include <map>
#include <string>
#include <string_view>

// The process-wide table from a 7-byte number segment to its region, "province::city". A loader thread
// fills it at start-up and then sets the loaded flag as its very last action; there is no lock. Readers
// on the user-interface thread call WaitUntilLoaded before their first look at the table in an
// operation. The flag is published with release and read with acquire, so a reader that sees it set
// also sees every pair the loader stored.
class RegionTable {
 public:
  static RegionTable& Instance();

  // Loader side.
  void MarkLoading() { loaded_.store(false, std::memory_order_release); }
  void Store(const std::string& segment, const std::string& region) { pairs_[segment] = region; }
  void MarkLoaded() { loaded_.store(true, std::memory_order_release); }

  // Reader side.
  bool loaded() const { return loaded_.load(std::memory_order_acquire); }
  // Returns once the loaded flag is set, testing it every 10 ms.
  void WaitUntilLoaded() const;
  // The region of `segment`, or null when the table does not hold it.
  const std::string* Lookup(std::string_view segment) const;
  const std::map<std::string, std::string, std::less<>>& pairs() const { return pairs_; }
  // Empties the table; only after WaitUntilLoaded (the window's destroy handling).
  void Clear() { pairs_.clear(); }

 private:
  std::map<std::string, std::string, std::less<>> pairs_;
  std::atomic<bool> loaded_{false};
};

// Reads every "*.dll" region data file of `folder` (GBK path ending in "/") into `table`, files in the
// order the folder lists them, lines in file order; a segment read again takes its later value. A line is
// a record when its first four blank-separated fields are there, the second is 7 bytes beginning "1" and
// no field is longer than 255 bytes; everything else is skipped. A missing folder or an unreadable file
// is skipped too. Does not touch the loaded flag.
void LoadRegionFiles(const std::string& folder, RegionTable& table);

// Clears the loaded flag and starts the loader thread, which reads the region data files of the folder
// "addrdat" beside the program and then sets the flag. The caller does not keep the thread.
void StartRegionLoader();
