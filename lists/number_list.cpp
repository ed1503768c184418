#include "lists/number_list.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <map>

namespace {

constexpr int kMaxPackedDigits = 15;

// Packs a text of 1 to 15 ASCII digits: digit i (from 0) goes into bits 59-4i .. 56-4i as value + 1, so
// unused positions stay 0 and integer order equals byte-wise text order.
bool PackDigits(std::string_view text, uint64_t& key) {
  if (text.empty() || text.size() > kMaxPackedDigits) return false;
  uint64_t packed = 0;
  int shift = 56;
  for (char c : text) {
    unsigned digit = static_cast<unsigned char>(c) - '0';
    if (digit > 9) return false;
    packed |= static_cast<uint64_t>(digit + 1) << shift;
    shift -= 4;
  }
  key = packed;
  return true;
}

size_t UnpackDigits(uint64_t key, char* out) {
  size_t n = 0;
  for (int shift = 56; shift >= 0; shift -= 4) {
    unsigned nibble = (key >> shift) & 0xF;
    if (nibble == 0) break;
    out[n++] = static_cast<char>('0' + nibble - 1);
  }
  return n;
}

// Least-significant-digit radix sort by bytes, skipping the bytes in which all keys agree (for mobile
// numbers that is most of them).
void RadixSort(LargeVector<uint64_t>& keys) {
  const size_t n = keys.size();
  if (n < 2) return;
  std::array<std::array<size_t, 256>, 8> histograms{};
  for (uint64_t key : keys) {
    for (int b = 0; b < 8; ++b) ++histograms[b][(key >> (8 * b)) & 0xFF];
  }
  LargeVector<uint64_t> buffer(n);
  for (int b = 0; b < 8; ++b) {
    auto& h = histograms[b];
    if (h[(keys[0] >> (8 * b)) & 0xFF] == n) continue;
    size_t offset = 0;
    for (size_t& slot : h) {
      size_t count = slot;
      slot = offset;
      offset += count;
    }
    for (uint64_t key : keys) buffer[h[(key >> (8 * b)) & 0xFF]++] = key;
    keys.swap(buffer);
  }
}

}  // namespace

NumberList::Key NumberList::KeyFor(std::string_view text) {
  Key key;
  if (PackDigits(text, key)) return key;
  auto it = text_ids_.find(text);
  if (it != text_ids_.end()) return kTextTag | it->second;
  uint32_t id = static_cast<uint32_t>(texts_.size());
  texts_.emplace_back(text);
  text_ids_.emplace(texts_.back(), id);
  return kTextTag | id;
}

bool NumberList::FindKey(std::string_view text, Key& key) const {
  if (PackDigits(text, key)) return true;
  auto it = text_ids_.find(text);
  if (it == text_ids_.end()) return false;
  key = kTextTag | it->second;
  return true;
}

std::string NumberList::TextOf(Key key) const {
  if (IsText(key)) return texts_[static_cast<size_t>(key & ~kTextTag)];
  char digits[16];
  return std::string(digits, UnpackDigits(key, digits));
}

std::string_view NumberList::ViewOf(Key key, char (&digits)[16]) const {
  if (IsText(key)) return texts_[static_cast<size_t>(key & ~kTextTag)];
  return std::string_view(digits, UnpackDigits(key, digits));
}

bool NumberList::KeyLess(Key a, Key b) const {
  if (!IsText(a) && !IsText(b)) return a < b;
  char da[16], db[16];
  std::string_view va = ViewOf(a, da), vb = ViewOf(b, db);
  // Byte-wise with unsigned bytes: the order of the multibyte comparison for GBK text.
  int c = std::memcmp(va.data(), vb.data(), std::min(va.size(), vb.size()));
  return c != 0 ? c < 0 : va.size() < vb.size();
}

void NumberList::SortKeys(LargeVector<Key>& keys) const {
  auto texts_begin = std::partition(keys.begin(), keys.end(), [](Key k) { return !IsText(k); });
  std::vector<Key> texts(texts_begin, keys.end());
  keys.erase(texts_begin, keys.end());
  RadixSort(keys);
  if (texts.empty()) return;
  std::sort(texts.begin(), texts.end(), [this](Key a, Key b) { return KeyLess(a, b); });
  LargeVector<Key> merged;
  merged.reserve(keys.size() + texts.size());
  std::merge(keys.begin(), keys.end(), texts.begin(), texts.end(), std::back_inserter(merged),
             [this](Key a, Key b) { return KeyLess(a, b); });
  keys.swap(merged);
}

void NumberList::CountSortedKeys(const LargeVector<Key>& sorted) const {
  size_t unique = 0;
  for (size_t i = 0; i < sorted.size(); ++i) unique += i == 0 || sorted[i] != sorted[i - 1];
  LargeVector<Key>().swap(count_keys_);
  LargeVector<uint32_t>().swap(counts_);
  count_keys_.reserve(unique);
  counts_.reserve(unique);
  // Equal keys stand next to each other.
  for (size_t i = 0; i < sorted.size();) {
    size_t j = i + 1;
    while (j < sorted.size() && sorted[j] == sorted[i]) ++j;
    count_keys_.push_back(sorted[i]);
    counts_.push_back(static_cast<uint32_t>(j - i));
    i = j;
  }
  distinct_ = static_cast<int>(unique);
  counts_state_ = CountsState::kFresh;
}

void NumberList::EnsureCounts() const {
  if (counts_state_ != CountsState::kStale) return;
  LargeVector<Key> sorted(entries_);
  SortKeys(sorted);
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
                             [this](Key a, Key b) { return KeyLess(a, b); });
  if (it == count_keys_.end() || *it != key) return -1;
  return it - count_keys_.begin();
}

void NumberList::DropOccurrence(Key key) {
  long at = FindCount(key);
  if (at < 0 || counts_[static_cast<size_t>(at)] == 0) return;
  if (--counts_[static_cast<size_t>(at)] == 0) --distinct_;
}

void NumberList::Append(std::string_view text) {
  Key key = KeyFor(text);
  entries_.push_back(key);
  if (counts_state_ == CountsState::kFresh) {
    counts_state_ = CountsState::kStale;
  } else if (counts_state_ == CountsState::kDiverged) {
    // Rare: an append between a removal from the counts and the rebuild. Keep the counts exact.
    long at = FindCount(key);
    if (at >= 0) {
      if (counts_[static_cast<size_t>(at)]++ == 0) ++distinct_;
    } else {
      auto pos = std::lower_bound(count_keys_.begin(), count_keys_.end(), key,
                                  [this](Key a, Key b) { return KeyLess(a, b); });
      counts_.insert(counts_.begin() + (pos - count_keys_.begin()), 1);
      count_keys_.insert(pos, key);
      ++distinct_;
    }
  }
}

void NumberList::AppendEntryOf(const NumberList& other, int index) {
  Key key = other.entries_[static_cast<size_t>(index)];
  if (IsText(key)) {
    Append(other.texts_[static_cast<size_t>(key & ~kTextTag)]);
  } else if (counts_state_ == CountsState::kDiverged) {
    Append(other.EntryAt(index));
  } else {
    entries_.push_back(key);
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
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (!marked[i]) {
      entries_[kept++] = entries_[i];
    } else if (counts_state_ == CountsState::kDiverged) {
      DropOccurrence(entries_[i]);
    }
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
  if (!FindKey(text, key)) return;
  long at = FindCount(key);
  if (at < 0 || counts_[static_cast<size_t>(at)] == 0) return;
  DropOccurrence(key);
  counts_state_ = CountsState::kDiverged;
}

void NumberList::Clear() {
  LargeVector<Key>().swap(entries_);
  texts_.clear();
  text_ids_.clear();
  LargeVector<Key>().swap(count_keys_);
  LargeVector<uint32_t>().swap(counts_);
  distinct_ = 0;
  counts_state_ = CountsState::kFresh;
}

void NumberList::AppendEntryTo(int index, std::string& out) const {
  char digits[16];
  out += ViewOf(entries_[static_cast<size_t>(index)], digits);
}

void NumberList::CopyEntry(int index, char* buffer, int size) const {
  if (size <= 0) return;
  char digits[16];
  std::string_view text = ViewOf(entries_[static_cast<size_t>(index)], digits);
  size_t n = std::min(text.size(), static_cast<size_t>(size - 1));
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
}

int NumberList::OccurrenceCount(std::string_view text) const {
  EnsureCounts();
  Key key;
  if (!FindKey(text, key)) return 0;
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
    SortKeys(entries_);
    CountSortedKeys(entries_);
    ReportPerText(progress);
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
  if (counts_state_ == CountsState::kStale) {
    SortKeys(entries_);
    entries_.erase(std::unique(entries_.begin(), entries_.end()), entries_.end());
  } else {
    entries_.clear();
    for (size_t i = 0; i < count_keys_.size(); ++i) {
      if (counts_[i] > 0) entries_.push_back(count_keys_[i]);
    }
  }
  count_keys_ = entries_;
  counts_.assign(entries_.size(), 1);
  distinct_ = static_cast<int>(entries_.size());
  counts_state_ = CountsState::kFresh;
  ReportPerText(progress);
}

bool NumberList::CountsMatchEntries() const {
  EnsureCounts();
  std::map<std::string, uint32_t> expected;
  for (Key key : entries_) ++expected[TextOf(key)];
  std::map<std::string, uint32_t> actual;
  std::vector<std::string> order;
  for (size_t i = 0; i < count_keys_.size(); ++i) {
    if (counts_[i] == 0) continue;
    actual[TextOf(count_keys_[i])] = counts_[i];
    order.push_back(TextOf(count_keys_[i]));
  }
  return expected == actual &&
         std::is_sorted(order.begin(), order.end(),
                        [](const std::string& a, const std::string& b) {
                          return std::lexicographical_compare(
                              a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
                                return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
                              });
                        }) &&
         static_cast<int>(order.size()) == distinct_;
}
