#include "lists/number_list.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "lists/segment_bitmaps.h"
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

void NumberList::TakeCountsOf(const LargeVector<Key>& sorted, LargeVector<Key>& keys, LargeVector<uint32_t>& counts,
                              Progress& progress) const {
  keys.clear();
  counts.clear();
  const size_t step = std::max<size_t>(sorted.size() / 100, 1);
  size_t walked = 0, next = step;
  ForEachRun(sorted, [&](Key key, size_t count) {
    keys.push_back(key);
    counts.push_back(static_cast<uint32_t>(count));
    if ((walked += count) >= next) {
      progress.SetPos(static_cast<int>(walked * 100 / sorted.size()));
      next = walked + step;
    }
  });
  count_keys_.swap(keys);
  counts_.swap(counts);
  distinct_ = static_cast<int>(count_keys_.size());
  counts_fresh_ = true;
}

bool NumberList::EntriesAscendOnce() const {
  for (size_t i = 1; i < entries_.size(); ++i) {
    if (!keys_.Less(entries_[i - 1], entries_[i])) return false;
  }
  return true;
}

void NumberList::EnsureCounts() const {
  if (counts_fresh_) return;
  if (EntriesAscendOnce()) {
    // Each text once, in order, as after a removal of repeats: the entries are the counted texts.
    LargeVector<Key> keys(entries_);
    LargeVector<uint32_t> ones(entries_.size(), 1);
    count_keys_.swap(keys);
    counts_.swap(ones);
    distinct_ = static_cast<int>(count_keys_.size());
    counts_fresh_ = true;
    return;
  }
  LargeVector<Key> sorted(entries_);
  keys_.Sort(sorted);
  const size_t distinct = CountRuns(sorted);
  LargeVector<Key> keys;
  keys.reserve(distinct);
  LargeVector<uint32_t> counts;
  counts.reserve(distinct);
  NullProgress unseen;
  TakeCountsOf(sorted, keys, counts, unseen);
}

void NumberList::ReportTexts(size_t texts, Progress& progress) {
  // After each text the bar would show its share; only the changes are shown.
  int shown = -1;
  for (size_t p = 1; p <= texts; ++p) {
    const int percent = static_cast<int>(p * 100 / texts);
    if (percent != shown) progress.SetPos(shown = percent);
    // Straight to the next text that changes the percentage.
    p = std::max(p, (static_cast<size_t>(percent + 1) * texts + 99) / 100 - 1);
  }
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
  const Key key = keys_.KeyFor(text);
  AppendGrowingFast(entries_, key);
  counts_fresh_ = false;
}

void NumberList::AppendEntryOf(const NumberList& other, int index) {
  const Key key = other.entries_[static_cast<size_t>(index)];
  if (IsPackedDigits(key)) {
    AppendGrowingFast(entries_, key);
    counts_fresh_ = false;
  } else {
    DigitBuffer digits;
    AppendAny(other.EntryView(index, digits));
  }
}

void NumberList::RemoveAt(int index) {
  const Key key = entries_[static_cast<size_t>(index)];
  entries_.erase(entries_.begin() + index);
  if (counts_fresh_) DropOccurrence(key);
}

void NumberList::AppendBatch(const Key* keys, size_t count) {
  if (count == 0) return;
  entries_.insert(entries_.end(), keys, keys + count);
  counts_fresh_ = false;
}

void NumberList::RemoveFirst(int count) {
  const size_t n = std::min(static_cast<size_t>(std::max(count, 0)), entries_.size());
  if (n == 0) return;
  entries_.erase(entries_.begin(), entries_.begin() + static_cast<std::ptrdiff_t>(n));
  counts_fresh_ = false;
}

void NumberList::Truncate(int size) noexcept {
  if (size < 0 || static_cast<size_t>(size) >= entries_.size()) return;
  entries_.resize(static_cast<size_t>(size));
  counts_fresh_ = false;
}

void NumberList::Clear() noexcept {
  LargeVector<Key>().swap(entries_);
  keys_.Clear();
  LargeVector<Key>().swap(count_keys_);
  LargeVector<uint32_t>().swap(counts_);
  distinct_ = 0;
  counts_fresh_ = true;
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

void NumberList::RebuildFrom(LargeVector<uint32_t>& counts) noexcept {
  size_t n = 0;
  for (size_t i = 0; i < count_keys_.size(); ++i) {
    std::fill_n(entries_.begin() + static_cast<std::ptrdiff_t>(n), counts[i], count_keys_[i]);
    n += counts[i];
  }
  entries_.resize(n);
  counts_.swap(counts);
  size_t kept = 0;
  for (size_t i = 0; i < count_keys_.size(); ++i) {
    if (counts_[i] == 0) continue;
    count_keys_[kept] = count_keys_[i];
    counts_[kept++] = counts_[i];
  }
  count_keys_.resize(kept);
  counts_.resize(kept);
  distinct_ = static_cast<int>(kept);
  counts_fresh_ = true;
}

void NumberList::RebuildFromCounts(Progress& progress) {
  if (!counts_fresh_) {
    // Sorting the entries themselves gives the rebuilt list: every copy of a text next to the others.
    // The counts get room for as many texts as there are entries first, so that nothing allocates once
    // the entries have moved; pages that no text fills are never touched.
    LargeVector<Key> keys;
    keys.reserve(entries_.size());
    LargeVector<uint32_t> counts;
    counts.reserve(entries_.size());
    // The bar moves inside each phase: sorting up to kSortShare, counting up to kCountedAt, the texts on.
    ProgressSpan sorting(progress, 0, kSortShare), counting(progress, kSortShare, kCountedAt),
        texts(progress, kCountedAt, 100);
    keys_.Sort(entries_, sorting);
    TakeCountsOf(entries_, keys, counts, counting);
    ReportPerText(texts);
    return;
  }
  // Fresh counts add up to the entries there are: they are rewritten in place.
  RebuildFrom(counts_);
  ReportPerText(progress);
}

void NumberList::MakeUnique(Progress& progress) {
  if (!counts_fresh_) {
    // Sorting the entries and keeping the first of each run gives the list; its counts, all one, are
    // left to be derived when asked for (a walk over the entries then, no sort), since hardly anything
    // asks.
    ProgressSpan sorting(progress, 0, kSortShare), texts(progress, kCountedAt, 100);
    if (!SortDistinctInSegmentBitmaps(entries_)) {
      keys_.Sort(entries_, sorting);
      entries_.erase(std::unique(entries_.begin(), entries_.end()), entries_.end());
    }
    ReportTexts(entries_.size(), texts);
    return;
  }
  // In place: one entry per text counted, fewer than the entries there are.
  size_t kept = 0;
  for (size_t i = 0; i < count_keys_.size(); ++i) {
    if (counts_[i] > 0) count_keys_[kept++] = count_keys_[i];
  }
  count_keys_.resize(kept);
  entries_.assign(count_keys_.begin(), count_keys_.end());
  counts_.assign(count_keys_.size(), 1);
  distinct_ = static_cast<int>(count_keys_.size());
  ReportPerText(progress);
}

void NumberList::RemoveOneOccurrenceOfEach(const NumberList& texts, Progress& progress) {
  EnsureCounts();
  // The lowered counts are made aside; they add up to no more than the entries there are, which are
  // then rewritten in place.
  LargeVector<uint32_t> counts(counts_);
  texts.ForEachCount([&](std::string_view text, int count) {
    Key key;
    if (!keys_.FindKey(text, key)) return;
    const long at = FindCount(key);
    if (at < 0) return;
    uint32_t& left = counts[static_cast<size_t>(at)];
    left -= std::min(left, static_cast<uint32_t>(count));
  });
  RebuildFrom(counts);
  ReportPerText(progress);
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
