#pragma once

#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "framework/progress.h"
#include "lists/large_allocator.h"
#include "lists/packed_key.h"
#include "lists/text_keys.h"

// One of the workbench's two lists: entries in display order, and the occurrence count of every text,
// kept in byte-wise text order (138 < 1380 < 139 < 14). Entries are any non-empty GBK texts; nothing is
// validated on the way in.
//
// Representation: an entry is an 8-byte key of the list's TextKeys (a digit text packed into the key,
// any other text stored once; see lists/text_keys.h). The occurrence counts are a sorted array of keys with
// their counts, derived from the entries when first needed after a change (a radix sort, no comparison sort
// for digit texts), so appending stays a plain array append. The counts may also be changed on their own
// (RemoveOneOccurrence); the entries then follow the counts at the next RebuildFromCounts.
//
// No locking: user-interface thread only.
class NumberList {
 public:
  using Key = PackedKey;

  void Append(std::string_view text) {
    // The common case inline: a digit text while the counts wait to be derived.
    Key key;
    if (counts_state_ != CountsState::kDiverged && PackDigits(text, key)) {
      AppendGrowingFast(entries_, key);
      counts_state_ = CountsState::kStale;
      return;
    }
    AppendAny(text);
  }
  // Makes room for `more` further entries, so that appending them never copies the list to grow.
  void Reserve(size_t more) { entries_.reserve(entries_.size() + more); }
  // Appends entry `index` of `other` (a copy of its text).
  void AppendEntryOf(const NumberList& other, int index);
  // Removes the entry at `index` (later entries move down) and one occurrence of its text.
  void RemoveAt(int index);
  // Removes every entry whose index is marked (marked.size() == Size()), keeping the order of the rest,
  // and one occurrence of each removed text; one pass, however many are removed.
  void RemoveMarked(const std::vector<bool>& marked);
  // Asks take(index, key) for every entry from the last to the first and moves each entry it accepts to
  // the end of `destination` at once, so the moved entries arrive in the order they were asked; the
  // entries below `index` are untouched when it is asked (EntryView answers for them). The rest
  // keep their order, and both lists' counts follow. One pass, however many move. `destination` is
  // another list.
  template <typename Take>
  void MoveWhere(NumberList& destination, Take take);
  // Removes the first `count` entries and one occurrence of each of their texts, in one step.
  void RemoveFirst(int count);
  // Lowers the count of `text` by one (erasing it at zero), leaving the entries as they are until the
  // next RebuildFromCounts. Nothing happens for a text that has no count.
  void RemoveOneOccurrence(std::string_view text);
  void Clear();

  int Size() const { return static_cast<int>(entries_.size()); }
  std::string EntryAt(int index) const;
  // The text of entry `index` without a copy: digits are unpacked into `digits`, which must outlive the
  // view; other texts are viewed where the list keeps them (valid until the list is cleared).
  std::string_view EntryView(int index, DigitBuffer& digits) const {
    return keys_.View(entries_[static_cast<size_t>(index)], digits);
  }
  // Appends the text of entry `index` to `out`.
  void AppendEntryTo(int index, std::string& out) const;
  // Copies entry `index` into a display buffer of `size` bytes (at most size - 1 bytes and a zero).
  void CopyEntry(int index, char* buffer, int size) const;
  int OccurrenceCount(std::string_view text) const;
  // The number of distinct texts (keys of the occurrence counts).
  int KeyCount() const;
  // For each entry in list order: the occurrence count of its text if the entry is the first copy of
  // that text in the list, else 0.
  std::vector<int> FirstCopyCounts() const;
  // Calls visit(text, count) for every text with a count, in ascending text order.
  template <typename Visit>
  void ForEachCount(Visit visit) const;

  // Empties the entries and appends every text as often as its count, in text order. Progress: after
  // the copies of each of the k texts, p grows by 100 and the bar shows p / k. When the entries have
  // changed since the counts were last derived, they are sorted first: the sort takes the bar to
  // kSortShare, counting the sorted texts to kCountedAt, and the texts take it on from there.
  void RebuildFromCounts(Progress& progress);
  // The same, but each text once, and every count becomes 1.
  void MakeUnique(Progress& progress);
  static constexpr int kSortShare = 80;
  static constexpr int kCountedAt = 90;
  // Puts the entries into a random order. Step 1 copies the entries to a temporary array (the bar goes
  // from 0 to 10), step 2 swaps element i with element `choose(i)` (0 <= choose(i) <= i) for i from 1 to
  // n - 1 (the bar goes on to 90: these swaps, all over the array, are most of the time), step 3
  // refills the entries from it (the bar goes to 100). Counts are not touched.
  template <typename Choose>
  void Shuffle(Choose choose, Progress& progress);

  // True when the counts describe exactly the multiset of the entries (tests check the invariant).
  bool CountsMatchEntries() const;

 private:
  enum class CountsState {
    kStale,     // must be derived from the entries before use
    kFresh,     // describe the entries exactly
    kDiverged,  // changed on their own; the entries follow at the next rebuild
  };

  void AppendAny(std::string_view text);
  // Derives the counts from keys that stand in ascending order.
  void CountSortedKeys(const LargeVector<Key>& sorted, Progress& progress) const;
  void CountSortedKeys(const LargeVector<Key>& sorted) const {
    NullProgress none;
    CountSortedKeys(sorted, none);
  }
  void EnsureCounts() const;
  void ReportPerText(Progress& progress) const;
  // Index of `key` in the counts, or -1.
  long FindCount(Key key) const;
  void DropOccurrence(Key key);
  // Appends entry `index` of `origin` and leaves kRemoved in its place.
  void TakeOver(NumberList& origin, size_t index);
  // Closes the gaps TakeOver left.
  void DropRemoved();
  // Appends `count` packed keys (counts not diverged).
  void AppendBatch(const Key* keys, size_t count);

  // No key is 0: a packed key holds at least one digit, a stored text's key carries its tag.
  static constexpr Key kRemoved = 0;

  LargeVector<Key> entries_;
  TextKeys keys_;

  mutable CountsState counts_state_ = CountsState::kFresh;
  mutable LargeVector<Key> count_keys_;   // ascending text order
  mutable LargeVector<uint32_t> counts_;  // 0 marks a key erased since the last rebuild
  mutable int distinct_ = 0;
};

template <typename Visit>
void NumberList::ForEachCount(Visit visit) const {
  EnsureCounts();
  DigitBuffer digits;
  for (size_t i = 0; i < count_keys_.size(); ++i) {
    if (counts_[i] > 0) visit(keys_.View(count_keys_[i], digits), static_cast<int>(counts_[i]));
  }
}

template <typename Take>
void NumberList::MoveWhere(NumberList& destination, Take take) {
  // Room for the most that can move: pages are only touched as entries arrive, and the destination is
  // never copied to grow.
  destination.entries_.reserve(destination.entries_.size() + entries_.size());
  // Digit entries of lists whose counts wait to be derived move without a branch on the answer (which
  // is as good as random): each is written to a batch that only advances when it moves. Anything else
  // goes one by one, after the batch so far.
  const bool batched =
      counts_state_ != CountsState::kDiverged && destination.counts_state_ != CountsState::kDiverged;
  Key batch[256];
  size_t in_batch = 0;
  auto flush = [&] {
    destination.AppendBatch(batch, in_batch);
    in_batch = 0;
  };
  bool moved = false;
  for (size_t i = entries_.size(); i-- > 0;) {
    const Key key = entries_[i];
    const bool taken = take(static_cast<int>(i), key);
    moved |= taken;
    if (batched && IsPackedDigits(key)) {
      batch[in_batch] = key;
      in_batch += taken;
      entries_[i] = taken ? kRemoved : key;
      if (in_batch == std::size(batch)) flush();
    } else if (taken) {
      flush();
      destination.TakeOver(*this, i);
    }
  }
  flush();
  if (moved) DropRemoved();
}

template <typename Choose>
void NumberList::Shuffle(Choose choose, Progress& progress) {
  const size_t n = entries_.size();
  LargeVector<Key> temp;
  temp.reserve(n);
  auto at = [n](size_t i, int from, int to) {
    return from + static_cast<int>((to - from) * static_cast<int64_t>(i) / static_cast<int64_t>(n));
  };
  for (size_t i = 0; i < n; ++i) {
    temp.push_back(entries_[i]);
    progress.SetPos(at(i, 0, 10));
  }
  constexpr size_t kSwapsPerReport = 1 << 16;
  for (size_t i = 1; i < n; ++i) {
    std::swap(temp[i], temp[static_cast<size_t>(choose(i))]);
    if (i % kSwapsPerReport == 0) progress.SetPos(at(i, 10, 90));
  }
  for (size_t i = 0; i < n; ++i) {
    entries_[i] = temp[i];
    progress.SetPos(at(i, 90, 100));
  }
}
