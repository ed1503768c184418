/*
 * Turns a stream of labels into group numbers and counts. Add and AddRun get a number from Find,
 * which probes the hash table and creates unseen groups, then update the totals; Record keeps the
 * number per entry once one falls outside group 0. GroupEntries drives this over a whole list.
 */
#include "lists/entry_groups.h"

#include <algorithm>

namespace {

// FNV-1a: labels are a few bytes long, and this needs no more than a multiply per byte.
uint64_t HashOf(std::string_view label) {
  uint64_t hash = 14695981039346656037ull;
  for (char c : label) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  return hash;
}

}  // namespace

uint32_t EntryGroups::Find(std::string_view label) {
  // Growing before the probe keeps an empty slot in the table, which is what ends the loop below.
  // With 64 slots, the first Find after 32 labels doubles them to 128.
  if (2 * (labels_.size() + 1) > slots_.size()) Grow();
  const uint64_t hash = HashOf(label);
  const size_t mask = slots_.size() - 1;
  for (size_t at = hash & mask;; at = (at + 1) & mask) {
    Slot& slot = slots_[at];
    if (slot.group_plus_one == 0) {
      labels_.emplace_back(label);
      sizes_.push_back(0);
      slot = {hash, static_cast<uint32_t>(labels_.size())};
      return slot.group_plus_one - 1;
    }
    if (slot.hash == hash && labels_[slot.group_plus_one - 1] == label) return slot.group_plus_one - 1;
  }
}

void EntryGroups::Grow() {
  std::vector<Slot> old = std::move(slots_);
  // Sizes start at 64 and double, so they stay powers of two and size - 1 works as a mask.
  slots_.assign(std::max<size_t>(64, 2 * old.size()), Slot());
  const size_t mask = slots_.size() - 1;
  for (const Slot& slot : old) {
    if (slot.group_plus_one == 0) continue;
    // Labels are distinct, so the first empty slot will do, with no text compared; group numbers
    // do not change.
    size_t at = slot.hash & mask;
    while (slots_[at].group_plus_one != 0) at = (at + 1) & mask;
    slots_[at] = slot;
  }
}

void EntryGroups::Add(std::string_view label) {
  // kNoGroup is tested first because it is no index into labels_. Skip leaves last_ alone, so a
  // repeated label still avoids the lookup after skipped entries.
  if (last_ == kNoGroup || labels_[last_] != label) last_ = Find(label);
  Record(last_);
  ++sizes_[last_];
  ++grouped_;
}

void EntryGroups::AddRun(std::string_view label, size_t count) {
  if (count == 0) return;
  last_ = Find(label);
  if (group_of_.empty() && last_ == 0) {
    entries_ += count;
  } else {
    for (size_t i = 0; i < count; ++i) Record(last_);
  }
  sizes_[last_] += count;
  grouped_ += count;
}

void EntryGroups::Skip() { Record(kNoGroup); }

void EntryGroups::Record(uint32_t group) {
  if (group_of_.empty() && group == 0) {
    ++entries_;
    return;
  }
  // The first entry outside group 0: the entries before it are written out now.
  if (group_of_.empty()) group_of_.assign(entries_, 0);
  // For labels x, x, x, y the array becomes 0, 0, 0 and then gains 1.
  AppendGrowingFast(group_of_, group);
  ++entries_;
}

std::vector<uint32_t> EntryGroups::InLabelOrder() const {
  std::vector<uint32_t> order(labels_.size());
  for (uint32_t g = 0; g < order.size(); ++g) order[g] = g;
  // std::string compares its bytes as unsigned: the multibyte order of GBK labels.
  std::sort(order.begin(), order.end(), [this](uint32_t a, uint32_t b) { return labels_[a] < labels_[b]; });
  return order;
}

EntryGroups GroupEntries(const NumberList& list, const EntryLabeler& label_of, Progress& progress) {
  EntryGroups groups;
  std::string text;
  const int64_t n = list.Size();
  for (int i = 0; i < list.Size(); ++i) {
    if (i % 4096 == 0) progress.SetPos(static_cast<int>(100 * i / n));
    // AppendEntryTo adds to the buffer, so the previous entry must go first.
    text.clear();
    list.AppendEntryTo(i, text);
    if (std::optional<std::string_view> label = label_of(text, i)) {
      groups.Add(*label);
    } else {
      groups.Skip();
    }
  }
  return groups;
}
