#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "lists/number_list.h"

// Entries sorted into groups by a text label, for work that writes one file per group. Each entry is
// given its group in one pass (one hash lookup per entry, none while the label stays the same); then the
// entry indices are bucketed by group with a counting sort, so that the entries of a group can be taken
// together, in their order, with no further comparison, however scattered the group is.
//
// Groups are numbered in the order of their first entries. A label is any text, the empty one included.
// Not shared between threads.
class EntryGroups {
 public:
  // Entry number entry_count() belongs to the group labelled `label`; the label is copied the first
  // time it is seen. Only before Bucket.
  void Add(std::string_view label);
  // Entry number entry_count() belongs to no group. Only before Bucket.
  void Skip();
  // Buckets the entries added so far; from then on Members answers and nothing more can be added.
  void Bucket();

  // The entries added, grouped or not.
  size_t entry_count() const { return entry_count_; }
  // The entries that belong to a group.
  size_t grouped_count() const { return members_.size(); }
  uint32_t group_count() const { return static_cast<uint32_t>(labels_.size()); }
  const std::string& Label(uint32_t group) const { return labels_[group]; }
  // The indices of the group's entries, ascending. Only after Bucket.
  std::span<const uint32_t> Members(uint32_t group) const {
    return std::span<const uint32_t>(members_).subspan(starts_[group], starts_[group + 1] - starts_[group]);
  }
  // Every group, in ascending byte order of the labels.
  std::vector<uint32_t> InLabelOrder() const;

 private:
  static constexpr uint32_t kNoGroup = UINT32_MAX;

  std::vector<uint32_t> group_of_;  // per entry until Bucket
  std::deque<std::string> labels_;  // stable addresses: ids_ views point into it
  std::unordered_map<std::string_view, uint32_t> ids_;
  uint32_t last_ = kNoGroup;
  size_t entry_count_ = 0;
  std::vector<uint32_t> members_;  // entry indices, group after group
  std::vector<size_t> starts_;     // group g's members are members_[starts_[g] .. starts_[g + 1])
};

// The label of an entry (given its text and index), or nothing to leave it out of every group. The view
// needs to stay valid only until the next call.
using EntryLabeler = std::function<std::optional<std::string_view>(std::string_view text, int index)>;

// Groups every entry of `list` by its label, and buckets them.
EntryGroups GroupEntries(const NumberList& list, const EntryLabeler& label_of);
