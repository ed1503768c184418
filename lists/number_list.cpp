#include "lists/number_list.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "lists/sorted_runs.h"

namespace {

// Byte-wise text order of two texts, with unsigned bytes.
bool TextBefore(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
  });
}

}  // namespace

std::string NumberList::EntryAt(int index) const {
  DigitBuffer digits;
  return std::string(EntryView(index, digits));
}

void NumberList::CountSortedKeys(const LargeVector<Key>& sorted, Progress& progress) const {
  const size_t unique = CountRuns(sorted);
  progress.SetPos(50);
  LargeVector<Key>().swap(count_keys_);
  LargeVector<uint32_t>().swap(counts_);
  count_keys_.reserve(unique);
  counts_.reserve(unique);
  const size_t step = std::max<size_t>(unique / 50, 1);
  ForEachRun(sorted, [&](Key key, size_t count) {
    count_keys_.push_back(key);
    counts_.push_back(static_cast<uint32_t>(count));
    if (count_keys_.size() % step == 0) progress.SetPos(50 + static_cast<int>(50 * count_keys_.size() / unique));
  });
  distinct_ = static_cast<int>(unique);
  counts_state_ = CountsState::kFresh;
}

void NumberList::EnsureCounts() const {
  if (counts_state_ != CountsState::kStale) return;
  LargeVector<Key> sorted(entries_);
  keys_.Sort(sorted);
  CountSortedKeys(sorted);
}

void NumberList::ReportPerText(Progress& progress) const {
  const int64_t k = distinct_;
  int64_t p = 0;
  for (uint32_t count : counts_) {
    if (count == 0) continue;
    p += 100;
    progress.SetPos(static_cast<int>(p / k));
  }
}

long NumberList::FindCount(Key key) const {
  auto it = std::lower_bound(count_keys_.begin(), count_keys_.end(), key,
                             [this](Key a, Key b) { return keys_.Less(a, b); });
  if (it == count_keys_.end() || *it != key) return -1;
  return it - count_keys_.begin();
}

void NumberList::DropOccurrence(Key key) {
  long at = FindCount(key);
  if (at < 0 || counts_[static_cast<size_t>(at)] == 0) return;
  if (--counts_[static_cast<size_t>(at)] == 0) --distinct_;
}

void NumberList::AppendAny(std::string_view text) {
  Key key = keys_.KeyFor(text);
  AppendGrowingFast(entries_, key);
  if (counts_state_ == CountsState::kFresh) {
    counts_state_ = CountsState::kStale;
  } else if (counts_state_ == CountsState::kDiverged) {
    // Rare: an append between a removal from the counts and the rebuild. Keep the counts exact.
    long at = FindCount(key);
    if (at >= 0) {
      if (counts_[static_cast<size_t>(at)]++ == 0) ++distinct_;
    } else {
      auto pos = std::lower_bound(count_keys_.begin(), count_keys_.end(), key,
                                  [this](Key a, Key b) { return keys_.Less(a, b); });
      counts_.insert(counts_.begin() + (pos - count_keys_.begin()), 1);
      count_keys_.insert(pos, key);
      ++distinct_;
    }
  }
}

void NumberList::AppendEntryOf(const NumberList& other, int index) {
  Key key = other.entries_[static_cast<size_t>(index)];
  if (!IsPackedDigits(key) || counts_state_ == CountsState::kDiverged) {
    DigitBuffer digits;
    Append(other.EntryView(index, digits));
  } else {
    AppendGrowingFast(entries_, key);
    counts_state_ = CountsState::kStale;
  }
}

void NumberList::RemoveAt(int index) {
  Key key = entries_[static_cast<size_t>(index)];
  entries_.erase(entries_.begin() + index);
  if (counts_state_ != CountsState::kStale) DropOccurrence(key);
}

void NumberList::RemoveMarked(const std::vector<bool>& marked) {
  size_t kept = 0;
  if (counts_state_ == CountsState::kDiverged) {
    for (size_t i = 0; i < entries_.size(); ++i) {
      if (!marked[i]) {
        entries_[kept++] = entries_[i];
      } else {
        DropOccurrence(entries_[i]);
      }
    }
  } else {
    // Every entry is written to the next free place and kept only when unmarked: no branch to mispredict.
    for (size_t i = 0; i < entries_.size(); ++i) {
      entries_[kept] = entries_[i];
      kept += !marked[i];
    }
    if (counts_state_ == CountsState::kFresh) counts_state_ = CountsState::kStale;
  }
  entries_.resize(kept);
}

void NumberList::TakeOver(NumberList& origin, size_t index) {
  const Key key = origin.entries_[index];
  if (IsPackedDigits(key) && counts_state_ != CountsState::kDiverged) {
    AppendGrowingFast(entries_, key);
    counts_state_ = CountsState::kStale;
  } else {
    AppendEntryOf(origin, static_cast<int>(index));
  }
  if (origin.counts_state_ == CountsState::kDiverged) origin.DropOccurrence(key);
  origin.entries_[index] = kRemoved;
}

void NumberList::AppendBatch(const Key* keys, size_t count) {
  if (count == 0) return;
  entries_.insert(entries_.end(), keys, keys + count);
  counts_state_ = CountsState::kStale;
}

void NumberList::DropRemoved() {
  // Written to the next free place and kept only when not removed: which entries moved is as good as
  // random, and a branch on it would be mispredicted about as often as it is taken.
  size_t kept = 0;
  for (size_t i = 0; i < entries_.size(); ++i) {
    entries_[kept] = entries_[i];
    kept += entries_[i] != kRemoved;
  }
  entries_.resize(kept);
  if (counts_state_ == CountsState::kFresh) counts_state_ = CountsState::kStale;
}

void NumberList::RemoveFirst(int count) {
  std::vector<bool> marked(entries_.size(), false);
  std::fill(marked.begin(), marked.begin() + std::min<size_t>(static_cast<size_t>(count), marked.size()),
            true);
  RemoveMarked(marked);
}

void NumberList::RemoveOneOccurrence(std::string_view text) {
  EnsureCounts();
  Key key;
  if (!keys_.FindKey(text, key)) return;
  long at = FindCount(key);
  if (at < 0 || counts_[static_cast<size_t>(at)] == 0) return;
  DropOccurrence(key);
  counts_state_ = CountsState::kDiverged;
}

void NumberList::Clear() {
  LargeVector<Key>().swap(entries_);
  keys_.Clear();
  LargeVector<Key>().swap(count_keys_);
  LargeVector<uint32_t>().swap(counts_);
  distinct_ = 0;
  counts_state_ = CountsState::kFresh;
}

void NumberList::AppendEntryTo(int index, std::string& out) const {
  DigitBuffer digits;
  out += EntryView(index, digits);
}

void NumberList::CopyEntry(int index, char* buffer, int size) const {
  if (size <= 0) return;
  DigitBuffer digits;
  std::string_view text = EntryView(index, digits);
  size_t n = std::min(text.size(), static_cast<size_t>(size - 1));
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
}

int NumberList::OccurrenceCount(std::string_view text) const {
  EnsureCounts();
  Key key;
  if (!keys_.FindKey(text, key)) return 0;
  long at = FindCount(key);
  return at < 0 ? 0 : static_cast<int>(counts_[static_cast<size_t>(at)]);
}

std::vector<int> NumberList::FirstCopyCounts() const {
  EnsureCounts();
  std::vector<int> result(entries_.size(), 0);
  std::vector<bool> seen(count_keys_.size(), false);
  for (size_t i = 0; i < entries_.size(); ++i) {
    long at = FindCount(entries_[i]);
    if (at < 0 || seen[static_cast<size_t>(at)]) continue;
    seen[static_cast<size_t>(at)] = true;
    result[i] = static_cast<int>(counts_[static_cast<size_t>(at)]);
  }
  return result;
}

int NumberList::KeyCount() const {
  EnsureCounts();
  return distinct_;
}

void NumberList::RebuildFromCounts(Progress& progress) {
  if (counts_state_ == CountsState::kStale) {
    // Sorting the entries themselves gives the rebuilt list: every copy of a text next to the others.
    ProgressSpan sorting(progress, 0, kSortShare), counting(progress, kSortShare, kCountedAt),
        texts(progress, kCountedAt, 100);
    keys_.Sort(entries_, sorting);
    CountSortedKeys(entries_, counting);
    ReportPerText(texts);
    return;
  }
  size_t total = 0;
  for (uint32_t c : counts_) total += c;
  entries_.clear();
  entries_.reserve(total);
  size_t kept = 0;
  for (size_t i = 0; i < count_keys_.size(); ++i) {
    if (counts_[i] == 0) continue;
    entries_.insert(entries_.end(), counts_[i], count_keys_[i]);
    count_keys_[kept] = count_keys_[i];
    counts_[kept++] = counts_[i];
  }
  count_keys_.resize(kept);
  counts_.resize(kept);
  counts_state_ = CountsState::kFresh;
  ReportPerText(progress);
}

void NumberList::MakeUnique(Progress& progress) {
  ProgressSpan sorting(progress, 0, kSortShare), counting(progress, kCountedAt, 100);
  Progress* texts = &progress;
  if (counts_state_ == CountsState::kStale) {
    keys_.Sort(entries_, sorting);
    entries_.erase(std::unique(entries_.begin(), entries_.end()), entries_.end());
    progress.SetPos((kSortShare + kCountedAt) / 2);
    texts = &counting;
  } else {
    entries_.clear();
    for (size_t i = 0; i < count_keys_.size(); ++i) {
      if (counts_[i] > 0) entries_.push_back(count_keys_[i]);
    }
  }
  count_keys_ = entries_;
  if (texts == &counting) progress.SetPos(kCountedAt);
  counts_.assign(entries_.size(), 1);
  distinct_ = static_cast<int>(entries_.size());
  counts_state_ = CountsState::kFresh;
  ReportPerText(*texts);
}

bool NumberList::CountsMatchEntries() const {
  EnsureCounts();
  DigitBuffer digits;
  std::map<std::string, uint32_t> expected;
  for (Key key : entries_) ++expected[std::string(keys_.View(key, digits))];
  std::map<std::string, uint32_t> actual;
  std::vector<std::string> order;
  for (size_t i = 0; i < count_keys_.size(); ++i) {
    if (counts_[i] == 0) continue;
    std::string text(keys_.View(count_keys_[i], digits));
    actual[text] = counts_[i];
    order.push_back(std::move(text));
  }
  return expected == actual && std::is_sorted(order.begin(), order.end(), TextBefore) &&
         static_cast<int>(order.size()) == distinct_;
}
