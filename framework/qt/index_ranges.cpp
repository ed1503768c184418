/*
 * Keeps a set of integers as a sorted map from the first index of a range to its last. Add merges
 * ranges that overlap or touch and Remove cuts them, so equal sets have equal maps and a lookup
 * needs to examine one range only.
 */
#include "framework/qt/index_ranges.h"

#include <algorithm>
#include <climits>
#include <iterator>

bool IndexRanges::Contains(int index) const {
  auto it = ranges_.upper_bound(index);
  if (it == ranges_.begin()) return false;
  --it;
  return index <= it->second;
}

// With 1-3 and 7-9 held, adding 4-6 absorbs 1-3, then 7-9, and stores 1-9. The neighbour tests use
// 64 bits, since INT_MAX + 1 would overflow an int.
void IndexRanges::Add(int first, int last) {
  if (first > last) return;
  auto it = ranges_.upper_bound(first);
  if (it != ranges_.begin()) {
    auto before = std::prev(it);
    if (static_cast<long long>(before->second) + 1 >= first) {
      first = before->first;
      last = std::max(last, before->second);
      ranges_.erase(before);
    }
  }
  while (it != ranges_.end() && static_cast<long long>(it->first) <= static_cast<long long>(last) + 1) {
    last = std::max(last, it->second);
    it = ranges_.erase(it);
  }
  ranges_[first] = last;
}

void IndexRanges::Remove(int first, int last) {
  if (first > last) return;
  auto it = ranges_.upper_bound(first);
  if (it != ranges_.begin() && std::prev(it)->second >= first) --it;
  while (it != ranges_.end() && it->first <= last) {
    int range_first = it->first;
    int range_last = it->second;
    it = ranges_.erase(it);
    if (range_first < first) ranges_[range_first] = first - 1;
    // Removing 4-5 from 1-9 leaves 1-3 and 6-9. A range that reaches past `last` is the final one
    // affected.
    if (range_last > last) {
      ranges_[last + 1] = range_last;
      break;
    }
  }
}

void IndexRanges::Toggle(int index) {
  if (Contains(index)) {
    Remove(index, index);
  } else {
    Add(index, index);
  }
}

void IndexRanges::Truncate(int count) { Remove(std::max(count, 0), INT_MAX); }

std::vector<int> IndexRanges::ToVector() const {
  std::vector<int> out;
  for (const auto& [first, last] : ranges_) {
    // The 64-bit counter lets the loop end even when `last` is INT_MAX.
    for (long long i = first; i <= last; ++i) out.push_back(static_cast<int>(i));
  }
  return out;
}
