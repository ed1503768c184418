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

// Clears the loaded flag and starts the loader thread, which the caller does not keep.
void StartRegionLoader();
