/*
 * Keeps the region of each segment, with a region's text stored once however many segments share
 * it. Segments of 7 digits beginning with 1 go to pages of slots, allocated when first written;
 * other segments go to a map. Both hold the region's index plus one, which Store writes and Lookup
 * takes back.
 */
#include "regions/region_table.h"

// The search reads text_, not the moved-from parameter, so text_ must be declared before
// separator_.
Region::Region(std::string text) : text_(std::move(text)), separator_(text_.find("::")) {}

bool RegionTable::PageAndSlot(std::string_view segment, int& page, int& slot) {
  if (segment.size() != 7 || segment[0] != '1') return false;
  int value = 0;
  for (size_t i = 1; i < 7; ++i) {
    // A character below "0" wraps to a large unsigned value, so the one comparison refuses both
    // sides.
    unsigned digit = static_cast<unsigned char>(segment[i]) - '0';
    if (digit > 9) return false;
    value = value * 10 + static_cast<int>(digit);
  }
  // The leading 1 is left out: "1380000" gives 380000, which is then divided into page and slot.
  page = value / kSlots;
  slot = value % kSlots;
  return true;
}

uint32_t RegionTable::RegionIndex(std::string_view text) {
  // Records of one region mostly come in runs: the last one is checked before the hash.
  if (!regions_.empty() && regions_.back().text() == text) return static_cast<uint32_t>(regions_.size() - 1);
  auto it = region_ids_.find(text);
  if (it != region_ids_.end()) return it->second;
  uint32_t index = static_cast<uint32_t>(regions_.size());
  regions_.emplace_back(std::string(text));
  region_ids_.emplace(regions_.back().text(), index);
  return index;
}

void RegionTable::Store(std::string_view segment, std::string_view text, bool from_user) {
  const uint32_t id = RegionIndex(text) + 1;
  if (from_user) regions_[id - 1].MarkFromUser();
  int page, slot;
  if (PageAndSlot(segment, page, slot)) {
    Page& slots = pages_[static_cast<size_t>(page)];
    if (!slots) slots = std::make_unique<uint32_t[]>(kSlots);  // zeroed: no segment held
    uint32_t& held = slots[static_cast<size_t>(slot)];
    // Counted before the slot is overwritten, so replacing a segment's region leaves the size as
    // it was.
    size_ += held == 0;
    held = id;
    return;
  }
  auto [it, added] = other_segments_.try_emplace(std::string(segment), id);
  if (!added) it->second = id;
  size_ += added;
}

const Region* RegionTable::Lookup(std::string_view segment) const {
  int page, slot;
  if (PageAndSlot(segment, page, slot)) {
    const Page& slots = pages_[static_cast<size_t>(page)];
    uint32_t id = slots ? slots[static_cast<size_t>(slot)] : 0;
    return id == 0 ? nullptr : &regions_[id - 1];
  }
  auto it = other_segments_.find(segment);
  return it == other_segments_.end() ? nullptr : &regions_[it->second - 1];
}

// Pointers that Lookup returned earlier are invalid after this.
void RegionTable::Clear() {
  for (Page& page : pages_) page.reset();
  other_segments_.clear();
  region_ids_.clear();
  regions_.clear();
  size_ = 0;
}
