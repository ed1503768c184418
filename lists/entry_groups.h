#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lists/large_allocator.h"
#include "lists/number_list.h"

// Entries sorted into groups by a text label, for work that writes one file per group: each entry is
// given its group in one pass, one lookup in a flat hash table per entry (none while the label stays the
// same), and the groups are then taken by number, not by text. Groups are numbered in the order of their
// first entries; a label is any text, the empty one included. While every entry so far is in the first
// group (a whole list exported into one file), nothing is stored per entry. Not shared between threads.
class EntryGroups {
 public:
  static constexpr uint32_t kNoGroup = UINT32_MAX;

  // Entry number entry_count() belongs to the group labelled `label`; the label is copied the first
  // time it is seen.
  void Add(std::string_view label);
  // The next `count` entries all belong to the group labelled `label` (none for a count of 0).
  void AddRun(std::string_view label, size_t count);
  // Entry number entry_count() belongs to no group.
  void Skip();

  // The entries added, grouped or not.
  size_t entry_count() const { return entries_; }
  // The entries that belong to a group.
  size_t grouped_count() const { return grouped_; }
  uint32_t group_count() const { return static_cast<uint32_t>(labels_.size()); }
  const std::string& Label(uint32_t group) const { return labels_[group]; }
  // The number of entries in the group.
  size_t Size(uint32_t group) const { return sizes_[group]; }
  // The group of entry `index`, or kNoGroup.
  uint32_t GroupOf(size_t index) const { return group_of_.empty() ? 0 : group_of_[index]; }
  // Every group, in ascending byte order of the labels.
  std::vector<uint32_t> InLabelOrder() const;

 private:
  // Open addressing: a slot holds a label's hash and its group + 1 (0: empty); at most half are used.
  struct Slot {
    uint64_t hash = 0;
    uint32_t group_plus_one = 0;
  };
  uint32_t Find(std::string_view label);  // adds the group when the label is new
  void Grow();
  // Entry number entries_ belongs to `group` (or kNoGroup).
  void Record(uint32_t group);

  LargeVector<uint32_t> group_of_;  // per entry; empty while all entries are in group 0
  size_t entries_ = 0;
  std::vector<size_t> sizes_;       // per group
  std::vector<std::string> labels_;
  std::vector<Slot> slots_;
  uint32_t last_ = kNoGroup;
  size_t grouped_ = 0;
};

// The label of an entry (given its text and index), or nothing to leave it out of every group. The view
// needs to stay valid only until the next call.
using EntryLabeler = std::function<std::optional<std::string_view>(std::string_view text, int index)>;

// Groups every entry of `list` by its label; the bar moves with the entries labelled.
EntryGroups GroupEntries(const NumberList& list, const EntryLabeler& label_of, Progress& progress);
inline EntryGroups GroupEntries(const NumberList& list, const EntryLabeler& label_of) {
  NullProgress none;
  return GroupEntries(list, label_of, none);
}
