#pragma once

#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "framework/progress.h"
#include "lists/key_lines.h"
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
// for digit texts), so appending stays a plain array append.
//
// A failed allocation: every operation that changes the list has the memory it needs before it changes
// anything, or gives back what it did, so that std::bad_alloc leaves the list (its entries, their order
// and their counts) as it was. An operation that needs no memory says so.
//
// No locking: user-interface thread only.
class NumberList {
 public:
  using Key = PackedKey;

  void Append(std::string_view text) {
    // The common case inline: a digit text.
    Key key;
    if (PackDigits(text, key)) return AppendPacked(key);
    AppendAny(text);
  }
  // Appends the digit text that PackDigits packed into `key`, as Append would.
  void AppendPacked(Key key) {
    AppendGrowingFast(entries_, key);
    counts_fresh_ = false;
  }
  // Makes room for `more` further entries, so that appending them never copies the list to grow.
  void Reserve(size_t more) { entries_.reserve(entries_.size() + more); }
  // Has another core make that room ready while this one appends (see RoomPrefault).
  RoomPrefault PrefaultRoom() const { return RoomPrefault(entries_); }
  // Gives the pages of the room beyond the entries back to the system (see ReleaseUnused). Needs no
  // memory.
  void ReleaseUnusedRoom() { ReleaseUnused(entries_); }
  // Appends entry `index` of `other` (a copy of its text).
  void AppendEntryOf(const NumberList& other, int index);
  // Removes the entry at `index` (later entries move down) and one occurrence of its text. Needs no memory.
  void RemoveAt(int index);
  // Removes every entry whose index is marked (marked.size() == Size()), keeping the order of the rest,
  // and one occurrence of each removed text; one pass, however many are removed. Needs no memory.
  template <typename Marks>
  void RemoveMarked(const Marks& marked);
  // Removes the first `count` entries and one occurrence of each of their texts, in one step. Needs no
  // memory.
  void RemoveFirst(int count);
  // Removes the entries from `size` on: takes back what was appended since the list held `size` entries.
  // Needs no memory, so it serves whatever made the appends fail.
  void Truncate(int size) noexcept;
  // Asks take(index, key) for every entry from the last to the first and moves each entry it accepts to
  // the end of `destination` at once, so the moved entries arrive in the order they were asked; the
  // entries of this list are untouched while it is asked (EntryView answers for them). The rest keep
  // their order, and both lists' counts follow. One pass, however many move. `destination` is another
  // list; when an allocation fails, neither list has changed.
  template <typename Take>
  void MoveWhere(NumberList& destination, Take take);
  void Clear() noexcept;

  int Size() const { return static_cast<int>(entries_.size()); }
  std::string EntryAt(int index) const;
  // The text of entry `index` without a copy: digits are unpacked into `digits`, which must outlive the
  // view; other texts are viewed where the list keeps them (valid until the list is cleared).
  std::string_view EntryView(int index, DigitBuffer& digits) const {
    return keys_.View(entries_[static_cast<size_t>(index)], digits);
  }
  // Appends the text of entry `index` to `out`.
  void AppendEntryTo(int index, std::string& out) const;
  // Writes the text of entry `index` and CR LF to `out`.
  void WriteEntryLine(int index, FileWriter& out) const {
    WriteKeyLine(out, keys_, entries_[static_cast<size_t>(index)]);
  }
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
  // the copies of each of the k texts, p grows by 100 and the bar shows p / k.
  void RebuildFromCounts(Progress& progress);
  // The same, but each text once, and every count becomes 1. Needs no memory when the counts have to be
  // derived first (they are left to be derived from the entries when next asked for).
  void MakeUnique(Progress& progress);
  // For every entry of `texts`, removes one occurrence of its text (a text this list does not hold is
  // passed over), then rebuilds the list from its counts as RebuildFromCounts does: what filtering a
  // list against a file's lines does, in one step.
  void RemoveOneOccurrenceOfEach(const NumberList& texts, Progress& progress);
  // Puts the entries into a random order. Step 1 copies the entries to a temporary array (the bar goes
  // from 0 to 10), step 2 swaps element i with element `choose(i)` (0 <= choose(i) <= i) for i from 1 to
  // n - 1 (the bar goes on to 90: these swaps, all over the array, are most of the time), step 3
  // refills the entries from it (the bar goes to 100). Counts are not touched.
  template <typename Choose>
  void Shuffle(Choose choose, Progress& progress);

  // True when the counts describe exactly the multiset of the entries (tests check the invariant).
  bool CountsMatchEntries() const;

 private:
  void AppendAny(std::string_view text);
  // Derives the counts from the entries, if they are not fresh.
  void EnsureCounts() const;
  // Counts the runs of `sorted` into `keys` and `counts`, which have room for sorted.size() texts, and
  // makes them the list's counts. Needs no memory.
  void TakeCountsOf(const LargeVector<Key>& sorted, LargeVector<Key>& keys, LargeVector<uint32_t>& counts,
                    Progress& progress) const;
  // Rewrites the entries in text order as `counts` (one per key of the counts, adding up to no more than
  // the entries there are) describe them, and makes `counts` the list's, dropping the keys counted 0.
  // Needs no memory.
  void RebuildFrom(LargeVector<uint32_t>& counts) noexcept;
  void ReportPerText(Progress& progress) const;
  // What ReportPerText shows for `texts` texts counted once each.
  static void ReportTexts(size_t texts, Progress& progress);
  // Whether every entry is greater than the one before: each text once, in text order.
  bool EntriesAscendOnce() const;
  // Index of `key` in the counts, or -1.
  long FindCount(Key key) const;
  void DropOccurrence(Key key);
  // Appends `count` packed keys for which there is room.
  void AppendBatch(const Key* keys, size_t count);

  LargeVector<Key> entries_;
  TextKeys keys_;

  // The counts, derived from the entries when asked for after a change.
  mutable bool counts_fresh_ = true;
  // How the bar is shared by a rebuild or a duplicate removal that sorts: the sort, the counting, the texts.
  static constexpr int kSortShare = 80;
  static constexpr int kCountedAt = 90;
  mutable LargeVector<Key> count_keys_;   // ascending text order
  mutable LargeVector<uint32_t> counts_;  // 0 marks a key whose last entry was removed since
  mutable int distinct_ = 0;
};

// Appends to a list that count only once committed: an import, a paste or an extraction that fails half
// way, by a Status or by an exception such as a failed allocation, leaves the list as it found it. Only
// appends may happen to the list meanwhile. Taking them back needs no memory.
class AppendTransaction {
 public:
  explicit AppendTransaction(NumberList& list) : list_(list), size_before_(list.Size()) {}
  ~AppendTransaction() {
    if (!committed_) list_.Truncate(size_before_);
  }
  AppendTransaction(const AppendTransaction&) = delete;
  AppendTransaction& operator=(const AppendTransaction&) = delete;

  // The appends stay.
  void Commit() { committed_ = true; }

 private:
  NumberList& list_;
  int size_before_;
  bool committed_ = false;
};

template <typename Visit>
void NumberList::ForEachCount(Visit visit) const {
  EnsureCounts();
  DigitBuffer digits;
  for (size_t i = 0; i < count_keys_.size(); ++i) {
    if (counts_[i] > 0) visit(keys_.View(count_keys_[i], digits), static_cast<int>(counts_[i]));
  }
}

template <typename Marks>
void NumberList::RemoveMarked(const Marks& marked) {
  // Every entry is written to the next free place and kept only when unmarked: which entries go is as
  // good as random, and a branch on it would be mispredicted about as often as it is taken.
  size_t kept = 0;
  for (size_t i = 0; i < entries_.size(); ++i) {
    entries_[kept] = entries_[i];
    kept += !marked[i];
  }
  entries_.resize(kept);
  counts_fresh_ = false;
}

template <typename Take>
void NumberList::MoveWhere(NumberList& destination, Take take) {
  // Room for the most that can move and a mark per entry, before anything moves: pages are only touched
  // as entries arrive, and the destination is never copied to grow. Only a text the destination has to
  // store may still need memory; should it fail, the destination gives back what it took, and this list
  // was never touched.
  destination.Reserve(entries_.size());
  std::vector<bool, LargeAllocator<bool>> moved(entries_.size());
  const int destination_size = destination.Size();
  try {
    // Digit entries move without a branch on the answer (which is as good as random): each is written to
    // a batch that only advances when it moves. A stored text goes on its own, after the batch so far.
    Key batch[256];
    size_t in_batch = 0;
    auto flush = [&] {
      destination.AppendBatch(batch, in_batch);
      in_batch = 0;
    };
    bool any = false;
    for (size_t i = entries_.size(); i-- > 0;) {
      const Key key = entries_[i];
      const bool taken = take(static_cast<int>(i), key);
      moved[i] = taken;
      any |= taken;
      if (IsPackedDigits(key)) {
        batch[in_batch] = key;
        in_batch += taken;
        if (in_batch == std::size(batch)) flush();
      } else if (taken) {
        flush();
        destination.AppendEntryOf(*this, static_cast<int>(i));
      }
    }
    flush();
    if (any) RemoveMarked(moved);
  } catch (...) {
    destination.Truncate(destination_size);
    throw;
  }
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
