#include "lists/entry_groups.h"

#include <algorithm>

void EntryGroups::Add(std::string_view label) {
  ++entry_count_;
  if (last_ != kNoGroup && labels_[last_] == label) {
    group_of_.push_back(last_);
    return;
  }
  auto it = ids_.find(label);
  if (it == ids_.end()) {
    labels_.emplace_back(label);
    it = ids_.emplace(labels_.back(), static_cast<uint32_t>(labels_.size() - 1)).first;
  }
  last_ = it->second;
  group_of_.push_back(last_);
}

void EntryGroups::Skip() {
  ++entry_count_;
  group_of_.push_back(kNoGroup);
}

void EntryGroups::Bucket() {
  const size_t groups = labels_.size();
  starts_.assign(groups + 1, 0);
  for (uint32_t group : group_of_) {
    if (group != kNoGroup) ++starts_[group + 1];
  }
  for (size_t g = 1; g <= groups; ++g) starts_[g] += starts_[g - 1];
  members_.resize(starts_[groups]);
  std::vector<size_t> next(starts_.begin(), starts_.end() - 1);
  for (size_t i = 0; i < group_of_.size(); ++i) {
    if (group_of_[i] != kNoGroup) members_[next[group_of_[i]]++] = static_cast<uint32_t>(i);
  }
  std::vector<uint32_t>().swap(group_of_);
}

std::vector<uint32_t> EntryGroups::InLabelOrder() const {
  std::vector<uint32_t> order(labels_.size());
  for (uint32_t g = 0; g < order.size(); ++g) order[g] = g;
  // std::string compares its bytes as unsigned: the multibyte order of GBK labels.
  std::sort(order.begin(), order.end(), [this](uint32_t a, uint32_t b) { return labels_[a] < labels_[b]; });
  return order;
}

EntryGroups GroupEntries(const NumberList& list, const EntryLabeler& label_of) {
  EntryGroups groups;
  std::string text;
  for (int i = 0; i < list.Size(); ++i) {
    text.clear();
    list.AppendEntryTo(i, text);
    if (std::optional<std::string_view> label = label_of(text, i)) {
      groups.Add(*label);
    } else {
      groups.Skip();
    }
  }
  groups.Bucket();
  return groups;
}
