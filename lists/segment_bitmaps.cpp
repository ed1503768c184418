#include "lists/segment_bitmaps.h"

#include <algorithm>
#include <array>
#include <bit>
#include <utility>
#include <vector>

#include "framework/second_core.h"

namespace {

constexpr int kSuffixes = 10000;                   // the last four digits of a number
constexpr size_t kWordsPerSegment = (kSuffixes + 63) / 64;
constexpr PackedKey kLowestNibbles = 0xFFFF;        // past the eleventh digit: empty in an 11-digit key

bool IsElevenDigits(PackedKey key) {
  return IsPackedDigits(key) && (key & kLowestNibbles) == 0 && ((key >> 16) & 0xF) != 0;
}

// A packed key holds its first seven digits in bits 59-32 and its last four in bits 31-16.
uint32_t SegmentOf(PackedKey key) { return static_cast<uint32_t>(key >> 32); }
unsigned SuffixNibblesOf(PackedKey key) { return static_cast<unsigned>(key >> 16) & 0xFFFF; }

int SuffixValue(unsigned nibbles) {
  return static_cast<int>(((nibbles >> 12) - 1) * 1000 + (((nibbles >> 8) & 0xF) - 1) * 100 +
                          (((nibbles >> 4) & 0xF) - 1) * 10 + ((nibbles & 0xF) - 1));
}

// The last four digits 0000-9999 as the nibbles a packed key holds them in.
const std::array<uint16_t, kSuffixes>& SuffixNibbles() {
  static const std::array<uint16_t, kSuffixes> table = [] {
    std::array<uint16_t, kSuffixes> t{};
    for (int v = 0; v < kSuffixes; ++v) {
      t[static_cast<size_t>(v)] = static_cast<uint16_t>((v / 1000 + 1) << 12 | (v / 100 % 10 + 1) << 8 |
                                                        (v / 10 % 10 + 1) << 4 | (v % 10 + 1));
    }
    return t;
  }();
  return table;
}

// The segments met so far, each with the number of its bitmap: open addressing, at most half full. A
// lookup is asked for every key, and stays a multiplication and, as a rule, a single load.
class SegmentIndex {
 public:
  // Whether `segment` was met, and then its bitmap number.
  bool Find(uint32_t segment, uint32_t& bitmap) const {
    for (size_t at = HomeSlot(segment);; at = (at + 1) & mask_) {
      const Slot& slot = slots_[at];
      if (slot.segment == segment) {
        bitmap = slot.bitmap;
        return true;
      }
      if (slot.segment == 0) return false;  // no segment is 0: a key's first digit nibble is never 0
    }
  }
  // Adds a segment not met before, with the next bitmap number, which it returns.
  [[gnu::noinline]] uint32_t Add(uint32_t segment) {
    if (2 * (segments_.size() + 1) > slots_.size()) Grow();
    const auto bitmap = static_cast<uint32_t>(segments_.size());
    Place({segment, bitmap});
    segments_.push_back(segment);
    return bitmap;
  }
  size_t size() const { return segments_.size(); }
  uint32_t SegmentOfBitmap(uint32_t bitmap) const { return segments_[bitmap]; }
  // Bitmap numbers in ascending order of their segments, with the segments.
  std::vector<std::pair<uint32_t, uint32_t>> InOrder() const {
    std::vector<std::pair<uint32_t, uint32_t>> order;
    order.reserve(segments_.size());
    for (uint32_t i = 0; i < segments_.size(); ++i) order.emplace_back(segments_[i], i);
    std::sort(order.begin(), order.end());
    return order;
  }

 private:
  struct Slot {
    uint32_t segment = 0;
    uint32_t bitmap = 0;
  };
  // Fibonacci hashing: the top bits of the product, as many as the table has slots.
  size_t HomeSlot(uint32_t segment) const { return uint64_t{segment * 0x9E3779B1u} >> shift_; }
  void Place(Slot slot) {
    size_t at = HomeSlot(slot.segment);
    while (slots_[at].segment != 0) at = (at + 1) & mask_;
    slots_[at] = slot;
  }
  void Grow() {
    std::vector<Slot> old = std::exchange(slots_, std::vector<Slot>(std::max<size_t>(1024, 2 * slots_.size())));
    mask_ = slots_.size() - 1;
    shift_ = 32 - std::countr_zero(slots_.size());
    for (const Slot& slot : old) {
      if (slot.segment != 0) Place(slot);
    }
  }

  std::vector<Slot> slots_ = std::vector<Slot>(1);  // one empty slot, so that a lookup finds nothing
  size_t mask_ = 0;
  int shift_ = 32;
  std::vector<uint32_t> segments_;
};

// The bitmaps of the segments of some keys.
class SegmentBitmaps {
 public:
  explicit SegmentBitmaps(size_t most_segments) : most_segments_(most_segments) {}

  // Sets the bit of each key of [begin, end): false when a key is no 11-digit number or the segments
  // grow too many.
  bool Add(const PackedKey* begin, const PackedKey* end) {
    for (const PackedKey* key = begin; key != end; ++key) {
      if (!IsElevenDigits(*key)) return false;
      uint64_t* words = BitmapOf(SegmentOf(*key));
      if (!words) return false;
      const int suffix = SuffixValue(SuffixNibblesOf(*key));
      words[suffix / 64] |= uint64_t{1} << (suffix % 64);
    }
    return true;
  }
  // Sets every bit `other` has: false when the segments grow too many.
  bool Add(const SegmentBitmaps& other) {
    for (uint32_t bitmap = 0; bitmap < other.index_.size(); ++bitmap) {
      uint64_t* words = BitmapOf(other.index_.SegmentOfBitmap(bitmap));
      if (!words) return false;
      const uint64_t* theirs = other.bits_.data() + size_t{bitmap} * kWordsPerSegment;
      for (size_t w = 0; w < kWordsPerSegment; ++w) words[w] |= theirs[w];
    }
    return true;
  }
  // Writes the numbers whose bits are set over the start of `keys`, in ascending order, and drops the
  // rest of `keys`. There must be no more of them than `keys` holds; nothing is allocated but a list of
  // the segments, made before anything is written.
  void WriteInOrder(LargeVector<PackedKey>& keys) const {
    const std::vector<std::pair<uint32_t, uint32_t>> in_order = index_.InOrder();
    const std::array<uint16_t, kSuffixes>& nibbles = SuffixNibbles();
    size_t kept = 0;
    for (const auto& [segment, bitmap] : in_order) {
      const uint64_t* words = bits_.data() + size_t{bitmap} * kWordsPerSegment;
      const PackedKey high = PackedKey{segment} << 32;
      for (size_t w = 0; w < kWordsPerSegment; ++w) {
        for (uint64_t word = words[w]; word != 0; word &= word - 1) {
          const size_t suffix = w * 64 + static_cast<size_t>(std::countr_zero(word));
          keys[kept++] = high | PackedKey{nibbles[suffix]} << 16;
        }
      }
    }
    keys.resize(kept);
  }

 private:
  // The words of the bitmap of `segment`, made when it is new; null when that would be one too many.
  uint64_t* BitmapOf(uint32_t segment) {
    uint32_t bitmap;
    if (!index_.Find(segment, bitmap)) [[unlikely]] {
      if (index_.size() >= most_segments_) return nullptr;
      bits_.resize(bits_.size() + kWordsPerSegment, 0);  // first: a failed allocation leaves the index as it was
      bitmap = index_.Add(segment);
    }
    return bits_.data() + size_t{bitmap} * kWordsPerSegment;
  }

  size_t most_segments_;
  SegmentIndex index_;
  LargeVector<uint64_t> bits_;  // a large allocator: the allocation-failure tests reach it
};

// From this many keys on, each half of them sets its bits on a core of its own.
constexpr size_t kOnTwoCores = size_t{1} << 18;

}  // namespace

bool SortDistinctInSegmentBitmaps(LargeVector<PackedKey>& keys) {
  if (keys.empty()) return false;
  // Bitmaps are worth it while they take no more room than the keys themselves, or than a cache holds.
  constexpr size_t kAlwaysAffordable = size_t{1} << 20;
  const size_t most_segments =
      std::max(keys.size() * sizeof(PackedKey), kAlwaysAffordable) / (kWordsPerSegment * sizeof(uint64_t));
  const PackedKey* const begin = keys.data();
  const PackedKey* const end = begin + keys.size();
  SegmentBitmaps bitmaps(most_segments);
  if (keys.size() < kOnTwoCores) {
    if (!bitmaps.Add(begin, end)) return false;
  } else {
    // The second half's bitmaps are made apart and added in: the same bits as one core sets.
    const PackedKey* const middle = begin + keys.size() / 2;
    SegmentBitmaps second_half(most_segments);
    std::future<bool> second = OnSecondCore([&] { return second_half.Add(middle, end); });
    const bool first_added = bitmaps.Add(begin, middle);
    const bool second_added = second.get();
    if (!first_added || !second_added || !bitmaps.Add(second_half)) return false;
  }
  // Everything is allocated: the keys are rewritten in place, never more of them than there were.
  bitmaps.WriteInOrder(keys);
  return true;
}
