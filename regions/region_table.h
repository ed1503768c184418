#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

// A region as the region data names it: the text "province::city" and its two parts.
class Region {
 public:
  explicit Region(std::string text);

  const std::string& text() const { return text_; }
  // Whether the text holds "::"; without it neither part exists.
  bool has_parts() const { return separator_ != std::string::npos; }
  // Whether a region file of the user's own names it (the segment picker lists such regions even when
  // the region list file does not).
  bool from_user() const { return from_user_; }
  void MarkFromUser() { from_user_ = true; }
  // The text before the first "::" (the whole text when there is none).
  std::string_view province() const { return std::string_view(text_).substr(0, separator_); }
  // The text after the first "::" (empty when there is none).
  std::string_view city() const {
    return has_parts() ? std::string_view(text_).substr(separator_ + 2) : std::string_view();
  }

 private:
  std::string text_;
  size_t separator_;
  bool from_user_ = false;
};

// The table from a 7-byte number segment to its region. The program's own is filled by the region
// loader (regions/region_loader.h), which hands it out only once it is complete; a table is read by any
// number of threads at once once nothing writes to it any more.
//
// Representation: each distinct region text is kept once. A segment of "1" and six digits (all real
// ones) indexes a page of 10,000 slots per 3-digit beginning, so a lookup is two array reads and
// allocates nothing; any other 7-byte segment sits in a small ordered side table. About 40 KB per
// beginning in use, 1.4 MB for today's 35.
class RegionTable {
 public:
  RegionTable() = default;
  RegionTable(const RegionTable&) = delete;
  RegionTable& operator=(const RegionTable&) = delete;

  // Gives `segment` the region `text`; a segment stored again takes the later text. `from_user` marks a
  // record of the user's own region files.
  void Store(std::string_view segment, std::string_view text, bool from_user = false);

  // The region of `segment`, or null when the table does not hold it. Allocates nothing; the region
  // lives until Clear.
  const Region* Lookup(std::string_view segment) const;
  // The number of segments held.
  size_t size() const { return size_; }
  // Calls visit(segment, region) for every pair, in ascending byte order of the segments. The segment
  // view is valid only during the call.
  template <typename Visit>
  void ForEach(Visit visit) const;
  // Calls visit(region) for every distinct region, in the order they were first stored.
  template <typename Visit>
  void ForEachRegion(Visit visit) const {
    for (const Region& region : regions_) visit(region);
  }
  // Empties the table.
  void Clear();

 private:
  static constexpr int kPages = 100;  // the two digits after the leading "1"
  static constexpr int kSlots = 10000;
  using Page = std::unique_ptr<uint32_t[]>;  // region index + 1 per segment; 0 when not held

  // The page and slot of a segment "1" + six digits; false for any other segment.
  static bool PageAndSlot(std::string_view segment, int& page, int& slot);
  uint32_t RegionIndex(std::string_view text);

  std::array<Page, kPages> pages_;
  std::map<std::string, uint32_t, std::less<>> other_segments_;
  std::deque<Region> regions_;  // stable addresses: region_ids_ views point into it
  std::unordered_map<std::string_view, uint32_t> region_ids_;
  size_t size_ = 0;
};

template <typename Visit>
void RegionTable::ForEach(Visit visit) const {
  auto other = other_segments_.begin();
  char digits[7] = {'1'};
  for (int page = 0; page < kPages; ++page) {
    if (!pages_[page]) continue;
    for (int slot = 0; slot < kSlots; ++slot) {
      uint32_t id = pages_[page][slot];
      if (id == 0) continue;
      digits[1] = static_cast<char>('0' + page / 10);
      digits[2] = static_cast<char>('0' + page % 10);
      for (int i = 6, rest = slot; i >= 3; --i, rest /= 10) digits[i] = static_cast<char>('0' + rest % 10);
      const std::string_view segment(digits, sizeof digits);
      for (; other != other_segments_.end() && std::string_view(other->first) < segment; ++other) {
        visit(std::string_view(other->first), regions_[other->second - 1]);
      }
      visit(segment, regions_[id - 1]);
    }
  }
  for (; other != other_segments_.end(); ++other)
    visit(std::string_view(other->first), regions_[other->second - 1]);
}
