#pragma once

#include <map>
#include <vector>

// A set of item indexes kept as disjoint ranges, so that selecting all items of a list of millions is one
// entry and asking whether an item is selected is a lookup, however the selection was made.
class IndexRanges {
 public:
  bool Contains(int index) const;
  // Adds or removes the indexes first..last (inclusive).
  void Add(int first, int last);
  void Remove(int first, int last);
  void Toggle(int index);
  void Clear() { ranges_.clear(); }
  // Drops every index at or beyond `count`.
  void Truncate(int count);
  bool empty() const { return ranges_.empty(); }
  // Every index in ascending order.
  std::vector<int> ToVector() const;
  bool operator==(const IndexRanges& other) const { return ranges_ == other.ranges_; }

 private:
  std::map<int, int> ranges_;  // first -> last; disjoint and never touching
};
